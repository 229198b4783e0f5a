/*
 * Replays presses, holds, slides and drags on boxes, a plain widget and a scrolling row, and
 * checks which events come out, in what order and when. on_box is attached to the boxes and writes
 * each event it knows through note into the shared g_log, stamped against g_t0. start() clears
 * both just before a press, so a test builds and lays out its widgets first and then calls
 * start(). names() strips the times for the checks that care about order alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/clock.h"
#include "support/ui_screen.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/pressable.h"
#include "ui/toolkit/scroll.h"
#include "ui/toolkit/slider.h"

namespace {

struct Record {
  std::string what;
  uint32_t at;  // ms since the press
};
std::vector<Record> g_log;
uint32_t g_t0 = 0;

void note(const char* what) { g_log.push_back({what, tick_elapsed(g_t0)}); }

// Attached with EVENT_ALL, so events without a case arrive here too. EVENT_PRESSING is one: it
// recurs during a hold and would swamp the exact lists compared below.
void on_box(Event* e) {
  switch (e->code) {
    case EVENT_PRESSED: note("pressed"); break;
    case EVENT_PRESS_LOST: note("press_lost"); break;
    case EVENT_RELEASED: note("released"); break;
    case EVENT_SHORT_CLICKED: note("short_clicked"); break;
    case EVENT_CLICKED: note("clicked"); break;
    case EVENT_LONG_PRESSED: note("long_pressed"); break;
    case EVENT_LONG_PRESSED_REPEAT: note("repeat"); break;
    default: break;
  }
}

std::vector<std::string> names() {
  std::vector<std::string> out;
  for (const Record& r : g_log) out.push_back(r.what);
  return out;
}

class PressableTest : public ScreenTest {
 protected:
  Box* target() {
    Box* b = new Box(screen);
    obj_set_size(b, 200, 100);
    obj_set_pos(b, 100, 100);
    b->add_event_cb(on_box, EVENT_ALL, nullptr);
    // The callers aim at centre(b) straight away, so the geometry has to be settled before the box
    // is handed back.
    layout();
    return b;
  }
  void start() {
    g_log.clear();
    g_t0 = tick_ms();
  }
};

TEST_F(PressableTest, ShortClickLongPressAndRepeatUnderTheFakeClock) {
  Box* b = target();
  // The holds sit on both sides of each limit: 399 and 400 ms for the long press, 499 and 500 ms
  // for the first repeat. At 735 ms the repeats of 500, 600 and 700 ms have come, hence three. A
  // long press costs the short_clicked but not the clicked.
  struct Case {
    uint32_t hold_ms;
    std::vector<std::string> events;
  } table[] = {
      {0, {"pressed", "released", "short_clicked", "clicked"}},
      {399, {"pressed", "released", "short_clicked", "clicked"}},
      {400, {"pressed", "long_pressed", "released", "clicked"}},
      {499, {"pressed", "long_pressed", "released", "clicked"}},
      {500, {"pressed", "long_pressed", "repeat", "released", "clicked"}},
      {735, {"pressed", "long_pressed", "repeat", "repeat", "repeat", "released", "clicked"}},
  };
  for (const Case& c : table) {
    start();
    press(centre(b));
    step(c.hold_ms, 1);
    release(centre(b));
    EXPECT_EQ(names(), c.events) << "held " << c.hold_ms << " ms";
  }
  // The times: long press at 400 ms, then every 100 ms.
  start();
  press(centre(b));
  step(720, 10);
  release(centre(b));
  // An assert, because the lines below index up to g_log[3] and must not run on a shorter log.
  ASSERT_GE(g_log.size(), 4u);
  EXPECT_EQ(g_log[1].what, "long_pressed");
  EXPECT_EQ(g_log[1].at, 400u);
  EXPECT_EQ(g_log[2].at, 500u);
  EXPECT_EQ(g_log[3].at, 600u);
  EXPECT_EQ(b->pressed(), false);
}

TEST_F(PressableTest, PressingComesWithMovesAndWhileHeldAndPressStaysWhenSlidingOff) {
  Box* b = target();
  // Static so that the lambda can count without a capture, and set to zero because the value
  // outlives one run of the test.
  static int pressing = 0;
  pressing = 0;
  b->add_event_cb([](Event*) { ++pressing; }, EVENT_PRESSING, nullptr);
  start();
  press(centre(b));
  EXPECT_TRUE(b->pressed());
  move(centre(b) + QPoint(2, 0));
  EXPECT_EQ(pressing, 1);
  step(90, 1);  // polled every 30 ms while held still
  // One from the move plus the polls at 30, 60 and 90 ms.
  EXPECT_EQ(pressing, 4);
  // Slid far off the box (the screen does not scroll): still pressed, and the release clicks.
  move(QPoint(900, 600));
  EXPECT_TRUE(b->pressed());
  release(QPoint(900, 600));
  EXPECT_EQ(names(), (std::vector<std::string>{"pressed", "released", "short_clicked", "clicked"}));
}

// However a box stops taking presses, the one it has ends without a click.
TEST_F(PressableTest, ABoxThatStopsTakingInputLosesThePress) {
  struct Case {
    const char* how;
    void (*stop)(Box* box);
  } cases[] = {
      {"hidden", [](Box* box) { box->set_hidden(true); }},
      {"disabled", [](Box* box) { box->set_disabled(true); }},
      {"no longer clickable", [](Box* box) { box->set_clickable(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Box* b = target();
    start();
    press(centre(b));
    step(50);
    c.stop(b);
    // Runs well past the 400 ms long press and the repeats after it, so a timer that survived the
    // lost press would show up in the log.
    step(600);
    release(centre(b));
    EXPECT_EQ(names(), (std::vector<std::string>{"pressed", "press_lost"}));
    EXPECT_FALSE(b->pressed());
    // The next round puts its box at the same place, so this one has to go first.
    delete b;
  }
}

TEST_F(PressableTest, AHandlerTableOnAPlainWidget) {
  QWidget* w = new QWidget(screen);
  w->setGeometry(500, 500, 100, 100);
  w->show();
  static std::vector<std::string> log;
  log.clear();
  // The entries go by position, and a null one means that event has no handler. The lambdas
  // capture nothing and reach the log because it is static.
  static const PressHandlers handlers = {
      [](QWidget*, void* u) { log.push_back(std::string(static_cast<const char*>(u)) + " pressed"); },
      nullptr,
      nullptr,
      [](QWidget*, void*) { log.push_back("released"); },
      [](QWidget*, void*) { log.push_back("short"); },
      [](QWidget*, void*) { log.push_back("clicked"); },
      [](QWidget*, void*) { log.push_back("long"); },
      nullptr,
  };
  Pressable* p = new Pressable(w, &handlers, (void*)"w");
  press(QPoint(550, 550));
  EXPECT_TRUE(p->is_pressed());
  // Past the long press at 400 ms, so "short" must be missing from the log.
  step(450);
  release(QPoint(550, 550));
  EXPECT_EQ(log, (std::vector<std::string>{"w pressed", "long", "released", "clicked"}));
  EXPECT_EQ(p->parent(), w);  // dies with the widget
}

TEST_F(PressableTest, ADragHandsThePressToTheScrollingRowButNotASlidersDrag) {
  Box* row = new Box(screen);
  obj_set_size(row, 600, 120);
  obj_set_pos(row, 100, 300);
  row->set_flex_flow(FLEX_FLOW_ROW);
  std::vector<Box*> cells;
  // Ten cells of 150 px make 1500 px in a row 600 px wide, which leaves plenty to scroll.
  for (int i = 0; i < 10; ++i) {
    Box* c = new Box(row);
    obj_set_size(c, 150, pct(100));
    c->add_event_cb(on_box, EVENT_ALL, nullptr);
    cells.push_back(c);
  }
  Slider* slider = new Slider(cells[0]);
  obj_set_size(slider, 120, 10);
  obj_align(slider, ALIGN_CENTER, 0, 0);
  layout();

  // A short wobble under the scroll limit is still a click.
  start();
  drag(centre(cells[1]), QPoint(-9, 0), 3);
  EXPECT_EQ(names(), (std::vector<std::string>{"pressed", "released", "short_clicked", "clicked"}));
  EXPECT_EQ(scroll_x(row), 0);

  // A longer drag scrolls the row; the cell loses its press and does not click.
  start();
  drag(centre(cells[1]), QPoint(-200, 0), 40, 10);
  // Unlike a box that is hidden or disabled, a cell that loses its press to scrolling still hears
  // the release; only the clicks are dropped.
  EXPECT_EQ(names(), (std::vector<std::string>{"pressed", "press_lost", "released"}));
  EXPECT_FALSE(cells[1]->pressed());
  EXPECT_EQ(scroll_x(row), 195);  // the first 10 px only decided that it is a scroll

  // The release threw the content on a little.
  step(2000);
  EXPECT_GT(scroll_x(row), 195);
  EXPECT_LT(scroll_x(row), 300);

  // A drag on the slider moves the slider, not the row.
  scroll_to(row, 0, 0, false);
  const int32_t x = scroll_x(row);
  const QPoint s = centre(slider);
  drag(s + QPoint(-50, 0), QPoint(100, 0), 20);
  EXPECT_EQ(scroll_x(row), x);
  // The drag ends 50 px right of the centre, 110 px along a slider of 120 px or about 92 per cent,
  // so 80 leaves some slack.
  EXPECT_GT(slider->value(), 80);
}

}  // namespace
