// EQ graph on screen: one timer run (recomputation of six points) plus the repaint of a
// 1280-px-wide graph into its RGB565 frame, as the widget does it.
#include <QApplication>
#include <QImage>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/base/timer.h"
#include "ui/widgets/eq_graph.h"

namespace {

EqGraph* six_point_graph(QWidget* host) {
  EqGraph* g = eq_graph_create(host, nullptr, 0, nullptr, 0);
  g->resize(1280, 330);
  eq_graph_add_highpass(g, 30, 20);
  eq_graph_add_lowpass(g, 14000, 31);
  eq_graph_add_band(g, 50, 4, 1);
  eq_graph_add_band(g, 223.6, -5, 2);
  eq_graph_add_band(g, 1000, 3, 1);
  eq_graph_add_band(g, 4472.1, -3, 0.7);
  return g;
}

void BM_EqGraphRecomputeAndPaint(benchmark::State& state) {
  QWidget host;
  host.resize(1280, 330);
  EqGraph* g = six_point_graph(&host);
  host.show();
  QImage target(1280, 330, QImage::Format_RGB16);
  int step = 0;
  for (auto _ : state) {
    // Every point changes, then the timer's work: responses, sum, and the repaint.
    for (int i = 0; i < eq_graph_band_count(g); ++i) eq_point_set_gain(eq_graph_band(g, i), (step % 7) - 3 + i);
    eq_point_set_frequency(eq_graph_highpass(g), 30 + step % 5);
    eq_point_set_frequency(eq_graph_lowpass(g), 14000 - step % 5);
    ++step;
    timer_ready(g->timer);
    timer_handler();
    g->render(&target);
  }
}
BENCHMARK(BM_EqGraphRecomputeAndPaint)->Unit(benchmark::kMicrosecond);

// The timer run alone: six responses and the sum.
void BM_EqGraphRecompute(benchmark::State& state) {
  QWidget host;
  host.resize(1280, 330);
  EqGraph* g = six_point_graph(&host);
  host.show();
  int step = 0;
  for (auto _ : state) {
    for (int i = 0; i < eq_graph_band_count(g); ++i) eq_point_set_gain(eq_graph_band(g, i), (step % 7) - 3 + i);
    eq_point_set_frequency(eq_graph_highpass(g), 30 + step % 5);
    eq_point_set_frequency(eq_graph_lowpass(g), 14000 - step % 5);
    ++step;
    timer_ready(g->timer);
    timer_handler();
  }
}
BENCHMARK(BM_EqGraphRecompute)->Unit(benchmark::kMicrosecond);

// The repaint alone (a point being dragged: its response drawn too, and the info box).
void BM_EqGraphPaint(benchmark::State& state) {
  QWidget host;
  host.resize(1280, 330);
  EqGraph* g = six_point_graph(&host);
  host.show();
  timer_ready(g->timer);
  timer_handler();
  g->selected = eq_graph_band(g, 2);
  g->dragging = true;
  QImage target(1280, 330, QImage::Format_RGB16);
  for (auto _ : state) g->render(&target);
}
BENCHMARK(BM_EqGraphPaint)->Unit(benchmark::kMicrosecond);

}  // namespace
