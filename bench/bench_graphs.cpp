// EQ curve recomputation: what the graph's 100 ms timer does after a change, on a graph
// as wide as the screen (1280 px) with six points (high-pass, low-pass, four bands).
#include <benchmark/benchmark.h>

#include <vector>

#include "core/view/dynamics_curve.h"
#include "core/view/eq_response.h"

namespace {

struct SixPoints {
  EqLayout layout;
  std::vector<EqColumn> columns;
  EqPoint points[6];
  EqPoint* list[6];
  std::vector<int16_t> heights;

  SixPoints() {
    // Label sizes of the 14 px scale font.
    layout = eq_layout({1280, 330, 2, 2, 2, 2, 27, 17, 4}, -12, 12);
    columns.resize(static_cast<size_t>(layout.plot_w));
    eq_columns_compute(columns.data(), layout.plot_w);
    const struct {
      int kind;
      double f, gain, q;
      int shape;
    } defs[6] = {
        {EQ_POINT_HIGHPASS, 30, 0, 0, 20},   {EQ_POINT_LOWPASS, 14000, 0, 0, 31}, {EQ_POINT_BAND, 50, 4, 1, 0},
        {EQ_POINT_BAND, 223.6, -5, 2, 0},    {EQ_POINT_BAND, 1000, 3, 1, 0},      {EQ_POINT_BAND, 4472.1, -3, 0.7, 0},
    };
    for (int i = 0; i < 6; ++i) {
      EqPoint& p = points[i];
      p = EqPoint{};
      p.kind = defs[i].kind;
      p.frequency = defs[i].f;
      p.frequency100 = static_cast<int32_t>(defs[i].f * 100);
      p.gain = defs[i].gain;
      p.q = defs[i].q;
      p.shape = defs[i].shape;
      p.dirty = true;
      list[i] = &p;
    }
    heights.resize(static_cast<size_t>(layout.plot_w));
  }
  void recompute() {
    eq_points_update(list, 6, columns.data(), layout.plot_w);
    eq_curve_heights(list, 6, layout.plot_w, -12, 12, layout.plot_h, heights.data());
  }
};

// Every point changed (a preset recall or a layout).
void BM_EqRecomputeSixPoints(benchmark::State& state) {
  SixPoints g;
  for (auto _ : state) {
    for (EqPoint& p : g.points) p.dirty = true;
    g.recompute();
    benchmark::DoNotOptimize(g.heights.data());
  }
  state.SetLabel("plot_w " + std::to_string(g.layout.plot_w));
}
BENCHMARK(BM_EqRecomputeSixPoints)->Unit(benchmark::kMicrosecond);

// One point dragged: its response and the sum.
void BM_EqRecomputeOneDragged(benchmark::State& state) {
  SixPoints g;
  g.recompute();
  for (auto _ : state) {
    g.points[4].dirty = true;
    g.recompute();
    benchmark::DoNotOptimize(g.heights.data());
  }
}
BENCHMARK(BM_EqRecomputeOneDragged)->Unit(benchmark::kMicrosecond);

// A new size: the per-column sine and cosine.
void BM_EqColumns(benchmark::State& state) {
  SixPoints g;
  for (auto _ : state) {
    eq_columns_compute(g.columns.data(), g.layout.plot_w);
    benchmark::DoNotOptimize(g.columns.data());
  }
}
BENCHMARK(BM_EqColumns)->Unit(benchmark::kMicrosecond);

}  // namespace
