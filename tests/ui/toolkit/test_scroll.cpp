#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui_screen.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/scroll.h"

namespace {

std::vector<std::string> g_scroll_log;

void on_scroll(Event* e) {
  if (e->code == EVENT_SCROLL_BEGIN) g_scroll_log.push_back("begin");
  if (e->code == EVENT_SCROLL_END) g_scroll_log.push_back("end");
}

class ScrollTest : public ScreenTest {
 protected:
  // A 600-px row of ten 150-px strips: 1500 px of content, offsets 0..900.
  void SetUp() override {
    ScreenTest::SetUp();
    row = new Box(screen);
    obj_set_size(row, 600, 200);
    obj_set_pos(row, 100, 100);
    row->set_flex_flow(FLEX_FLOW_ROW);
    row->add_event_cb(on_scroll, EVENT_ALL, nullptr);
    for (int i = 0; i < 10; ++i) {
      Box* c = new Box(row);
      obj_set_size(c, 150, pct(100));
      c->set_bg_color(i % 2 ? 0x4208 : 0x630C);
      c->set_bg_opa(OPA_COVER);
      cells.push_back(c);
    }
    layout();
    g_scroll_log.clear();
  }
  QWidget* bar() { return row->scroll.bar_h; }
  Box* row = nullptr;
  std::vector<Box*> cells;
};

TEST_F(ScrollTest, DraggingMovesTheContentWithinItsEnds) {
  EXPECT_EQ(scroll_left(row), 0);
  EXPECT_EQ(scroll_right(row), 900);
  drag(QPoint(600, 200), QPoint(-300, 0), 60, 20);
  // The content followed the finger from the moment the drag counted as a scroll.
  EXPECT_EQ(scroll_x(row), 295);
  EXPECT_EQ(obj_geometry(cells[0]).left(), -295);
  EXPECT_EQ(scroll_left(row), 295);
  EXPECT_EQ(scroll_right(row), 605);
  step(3000);  // the slow release throws it on a bit
  EXPECT_GT(scroll_x(row), 295);
  EXPECT_LT(scroll_x(row), 340);
  EXPECT_EQ(g_scroll_log, (std::vector<std::string>{"begin", "end"}));
  // Beyond the end it stops at the end, both ways.
  drag(QPoint(650, 200), QPoint(-600, 0), 20, 20);
  drag(QPoint(650, 200), QPoint(-600, 0), 20, 20);
  step(3000);
  EXPECT_EQ(scroll_x(row), 900);
  EXPECT_EQ(scroll_right(row), 0);
  drag(QPoint(150, 200), QPoint(550, 0), 20, 20);
  drag(QPoint(150, 200), QPoint(550, 0), 20, 20);
  step(3000);
  EXPECT_EQ(scroll_x(row), 0);
  // Vertical drags do not move a row that only overflows sideways.
  drag(QPoint(400, 150), QPoint(0, 100), 10);
  EXPECT_EQ(scroll_x(row), 0);
  EXPECT_EQ(scroll_y(row), 0);
}

TEST_F(ScrollTest, AThrowContinuesAfterAFastReleaseAndSlowsToAStop) {
  drag(QPoint(600, 200), QPoint(-100, 0), 5, 10);  // 20 px per 10 ms
  const int32_t at_release = scroll_x(row);
  step(30);
  const int32_t a = scroll_x(row);
  step(30);
  const int32_t b = scroll_x(row);
  EXPECT_GT(a, at_release);
  EXPECT_GT(b - a, 0);
  EXPECT_LT(b - a, a - at_release);  // slowing down
  EXPECT_EQ(g_scroll_log, (std::vector<std::string>{"begin"}));
  step(3000);
  const int32_t stopped = scroll_x(row);
  step(500);
  EXPECT_EQ(scroll_x(row), stopped);
  EXPECT_EQ(g_scroll_log, (std::vector<std::string>{"begin", "end"}));
  // A press holds the content still.
  drag(QPoint(600, 200), QPoint(-100, 0), 5, 10);
  step(30);
  press(QPoint(300, 200));
  const int32_t held = scroll_x(row);
  step(300);
  EXPECT_EQ(scroll_x(row), held);
  release(QPoint(300, 200));
}

TEST_F(ScrollTest, ScrollIntoViewAnimatesWithEaseOutWithin400Ms) {
  scroll_to_view(cells[9], true);
  EXPECT_EQ(g_scroll_log, (std::vector<std::string>{"begin"}));
  step(100);
  const int32_t early = scroll_x(row);
  EXPECT_GT(early, 400);  // ease-out: far more than a quarter of the way after a quarter of the time
  EXPECT_LT(early, 900);
  step(300);
  EXPECT_EQ(scroll_x(row), 900);
  EXPECT_EQ(obj_geometry(cells[9]).right(), 599);
  EXPECT_EQ(g_scroll_log, (std::vector<std::string>{"begin", "end"}));
  // Back to the first strip; a short way takes the shortest time.
  scroll_to_view(cells[0], false);
  EXPECT_EQ(scroll_x(row), 0);
  scroll_to(row, 40, 0, true);
  step(199);
  EXPECT_NE(scroll_x(row), 40);
  step(1);
  EXPECT_EQ(scroll_x(row), 40);
  // Already in view: nothing moves.
  g_scroll_log.clear();
  scroll_to_view(cells[1], true);
  EXPECT_TRUE(g_scroll_log.empty());
}

TEST_F(ScrollTest, ScrollBarModes) {
  // AUTO (the default): shown while the content overflows, along the bottom.
  ASSERT_NE(bar(), nullptr);
  EXPECT_TRUE(bar()->isVisible());
  EXPECT_EQ(bar()->geometry(), QRect(0, 200 - SCROLLBAR_INSET - SCROLLBAR_WIDTH, 600, SCROLLBAR_WIDTH));
  EXPECT_EQ(row->scroll.bar_v == nullptr || !row->scroll.bar_v->isVisible(), true);
  EXPECT_EQ(obj_child_count(row), 10);  // the bar is not one of the row's children
  scroll_set_bar_mode(row, SCROLLBAR_MODE_OFF);
  EXPECT_FALSE(bar()->isVisible());
  scroll_set_bar_mode(row, SCROLLBAR_MODE_ACTIVE);
  EXPECT_FALSE(bar()->isVisible());
  drag(QPoint(600, 200), QPoint(-100, 0), 10, 20, false);
  EXPECT_TRUE(bar()->isVisible());
  release(QPoint(500, 200));
  step(1000);
  EXPECT_FALSE(bar()->isVisible());
  // Content that fits: AUTO shows nothing, ON shows a full-length bar.
  for (int i = 9; i >= 3; --i) delete cells[i];
  layout();
  scroll_set_bar_mode(row, SCROLLBAR_MODE_AUTO);
  EXPECT_FALSE(bar()->isVisible());
  EXPECT_EQ(scroll_x(row), 0);  // the offset came back into range
  scroll_set_bar_mode(row, SCROLLBAR_MODE_ON);
  EXPECT_TRUE(bar()->isVisible());
}

TEST_F(ScrollTest, ColumnsScrollVerticallyAndFloatingChildrenStayPut) {
  Box* col = new Box(screen);
  obj_set_size(col, 300, 300);
  obj_set_pos(col, 800, 100);
  col->set_flex_flow(FLEX_FLOW_COLUMN);
  scroll_set_dir(col, DIR_VER);
  for (int i = 0; i < 6; ++i) obj_set_size(new Box(col), pct(100), 100);
  Box* badge = new Box(col);
  obj_set_size(badge, 40, 40);
  obj_set_floating(badge, true);
  obj_align(badge, ALIGN_TOP_RIGHT, 0, 0);
  layout();
  drag(QPoint(950, 350), QPoint(0, -150), 30, 20);
  EXPECT_EQ(scroll_y(col), 145);
  EXPECT_EQ(scroll_bottom(col), 155);
  scroll_stop(col);
  EXPECT_EQ(obj_geometry(badge).topLeft(), QPoint(260, 0));
  layout();  // a later layout pass keeps the offset
  EXPECT_EQ(obj_geometry(obj_child(col, 0)).top(), -145);
}

}  // namespace
