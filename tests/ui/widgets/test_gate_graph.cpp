// The gate envelope graph: its setters change the values and points at once, but the
// picture follows through the 100 ms redraw timer, so a burst of changes (a drag, whose
// owner resets the envelope and writes the level on every pointer move) repaints at most
// once per 100 ms of the fake clock.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

#include "core/base/timer.h"
#include "support/fake_clock.h"
#include "ui/widgets/gate_graph.h"

namespace {

class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

class GateGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_unique<QWidget>();
    host->resize(500, 400);
    graph = gate_graph_create(host.get(), nullptr, 0, nullptr, 0);
    graph->resize(400, 300);
    graph->show();
    host->show();
    settle();
    graph->installEventFilter(&counter);
  }
  void TearDown() override {
    host.reset();
    timer_delete_all();
  }
  // One pass of the main loop: the timers, then what Qt has to paint.
  void pass(uint32_t ms) {
    clock.advance(ms);
    timer_handler();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  void settle() {
    for (int i = 0; i < 30; ++i) pass(10);
  }

  FakeClock clock;
  std::unique_ptr<QWidget> host;
  GateGraph* graph = nullptr;
  PaintCounter counter;
};

TEST_F(GateGraphTest, SetterBurstRedrawsThroughThePause) {
  // 40 loop passes 5 ms apart (200 ms), each moving the level and snapping the envelope
  // back as the gate popup does on every drag step.
  for (int i = 0; i < 40; ++i) {
    const double level = -50 + 0.5 * i;
    gate_graph_set_level(graph, level);
    gate_graph_set_x1(graph, 80);
    gate_graph_set_hold(graph, 2300);
    gate_graph_set_fall(graph, 1500);
    // The values and points are there at once.
    ASSERT_DOUBLE_EQ(gate_graph_level(graph), level);
    ASSERT_EQ(graph->points.p[1].y, gate_points(graph->layout, graph->range, graph->shape).p[1].y);
    pass(5);
  }
  // At most one redraw per 100 ms (the first one may come at once).
  EXPECT_GE(counter.paints, 1);
  EXPECT_LE(counter.paints, 3);

  // The last change is drawn once the pause is over, and then the timer rests.
  const int before = counter.paints;
  for (int i = 0; i < 25; ++i) pass(5);
  EXPECT_EQ(counter.paints, before + 1);
  EXPECT_FALSE(graph->pending);
  EXPECT_TRUE(timer_is_paused(graph->timer));
}

}  // namespace
