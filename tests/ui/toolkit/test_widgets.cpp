#include <QCoreApplication>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui_screen.h"
#include "ui/toolkit/bar.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/checkbox.h"
#include "ui/toolkit/dropdown.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/overlay.h"
#include "ui/toolkit/scroll.h"
#include "ui/toolkit/slider.h"
#include "ui/toolkit/spinner.h"
#include "ui/toolkit/switch.h"

namespace {

int g_changes = 0;
void count_change(Event*) { ++g_changes; }

using WidgetTest = ScreenTest;

TEST_F(WidgetTest, SliderFollowsThePointerAndReportsEveryChange) {
  Slider* s = new Slider(screen);
  obj_set_size(s, 200, 8);
  obj_set_pos(s, 100, 100);
  s->set_range(-100, 100);
  s->set_mode(BAR_MODE_SYMMETRICAL);
  s->add_event_cb(count_change, EVENT_VALUE_CHANGED, nullptr);
  layout();
  EXPECT_EQ(obj_geometry(s), QRect(100, 100, 200, 8));
  EXPECT_GT(s->ext_draw_size(), 0);  // the knob may reach past the 8-px track
  g_changes = 0;
  press(QPoint(250, 104));  // three quarters along
  EXPECT_EQ(s->value(), 50);
  EXPECT_EQ(g_changes, 1);
  move(QPoint(120, 104));
  EXPECT_EQ(s->value(), -80);
  move(QPoint(20, 104));  // clamped
  EXPECT_EQ(s->value(), -100);
  move(QPoint(20, 160));
  EXPECT_EQ(g_changes, 3);
  release(QPoint(20, 160));
  // Symmetrical: lit from 0 to the value.
  EXPECT_EQ(s->knob_rect().left() + s->knob_rect().width() / 2, 0 + s->ext_draw_size());  // centred on the start
  s->set_value(30);
  EXPECT_EQ(g_changes, 3);  // the program's own change sends nothing
  // A slider that is not clickable only shows (the top bar's mini faders).
  s->set_clickable(false);
  click(QPoint(150, 104));
  EXPECT_EQ(s->value(), 30);
}

TEST_F(WidgetTest, BarRangesModesAndOrientation) {
  Bar* h = new Bar(screen);
  obj_set_size(h, 200, 10);
  Bar* v = new Bar(screen);
  obj_set_size(v, 10, 100);
  obj_set_pos(v, 300, 0);
  layout();
  h->set_value(25);
  EXPECT_TRUE(h->horizontal());
  h->set_range(10, 5);  // ignored
  EXPECT_EQ(h->max_value(), 100);
  h->set_range(0, 20);  // the value is clamped into the new range
  EXPECT_EQ(h->value(), 20);
  v->set_range(0, 120);
  v->set_value(60);
  EXPECT_FALSE(v->horizontal());
  // Vertical bars fill from the bottom: half lit = the lower 50 px.
  EXPECT_EQ(pixel565(QPoint(305, 75)), 0x24BE);
  EXPECT_NE(pixel565(QPoint(305, 25)), 0x24BE);
  v->set_mode(BAR_MODE_RANGE);
  v->set_start_value(30);
  EXPECT_NE(pixel565(QPoint(305, 90)), 0x24BE);
  EXPECT_EQ(pixel565(QPoint(305, 60)), 0x24BE);
}

TEST_F(WidgetTest, SwitchAndCheckboxToggleOnClick) {
  Switch* sw = new Switch(screen);
  obj_set_pos(sw, 100, 100);
  Checkbox* cb = new Checkbox(screen, "Phantom power");
  obj_set_pos(cb, 100, 200);
  sw->add_event_cb(count_change, EVENT_VALUE_CHANGED, nullptr);
  cb->add_event_cb(count_change, EVENT_VALUE_CHANGED, nullptr);
  layout();
  EXPECT_EQ(obj_geometry(sw).size(), QSize(56, 30));
  EXPECT_GT(obj_geometry(cb).width(), obj_geometry(cb).height() * 3);
  g_changes = 0;
  const int off_x = sw->knob_rect().x();
  click(centre(sw));
  EXPECT_TRUE(sw->checked());
  step(50);
  const int mid_x = sw->knob_rect().x();
  step(60);
  const int on_x = sw->knob_rect().x();
  EXPECT_GT(mid_x, off_x);
  EXPECT_GT(on_x, mid_x);
  EXPECT_EQ(on_x, 56 - 3 - 24);  // at the right end, inside the knob padding
  click(centre(cb));
  EXPECT_TRUE(cb->checked());
  click(centre(cb));
  EXPECT_FALSE(cb->checked());
  EXPECT_EQ(g_changes, 3);
}

TEST_F(WidgetTest, DropDownOpensOnTheTopLayerPicksAndCloses) {
  ASSERT_TRUE(overlay_create(screen));
  DropDown* dd = new DropDown(screen);
  obj_set_pos(dd, 100, 100);
  dd->set_options("48 kHz\n96 kHz\n192 kHz");
  dd->add_event_cb(count_change, EVENT_VALUE_CHANGED, nullptr);
  layout();
  EXPECT_EQ(dd->selected_text(), "48 kHz");
  g_changes = 0;
  click(centre(dd));
  ASSERT_TRUE(dd->is_open());
  Box* list = dd->list();
  EXPECT_EQ(list->parentWidget(), overlay_top_layer());
  EXPECT_EQ(obj_child_count(list), 3);
  layout();
  const QRect field = obj_coords(dd);
  EXPECT_EQ(obj_coords(list).top(), field.bottom() + 1 + 4);  // below the field
  click(centre(obj_child(list, 2)));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(dd->is_open());
  EXPECT_EQ(dd->selected(), 2);
  EXPECT_EQ(dd->text(), "192 kHz");
  EXPECT_EQ(g_changes, 1);
  // A press elsewhere closes it without a change; the page below does not get it.
  Box* page_button = new Box(screen);
  obj_set_size(page_button, 100, 100);
  obj_set_pos(page_button, 600, 600);
  page_button->add_event_cb(count_change, EVENT_CLICKED, nullptr);
  layout();
  click(centre(dd));
  ASSERT_TRUE(dd->is_open());
  click(centre(page_button));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(dd->is_open());
  EXPECT_EQ(dd->selected(), 2);
  EXPECT_EQ(g_changes, 1);
  // Near the bottom of the screen the list opens upwards.
  obj_set_pos(dd, 100, 740);
  layout();
  click(centre(dd));
  ASSERT_TRUE(dd->is_open());
  layout();
  EXPECT_EQ(obj_coords(dd->list()).bottom(), obj_coords(dd).top() - 1 - 4);
}

TEST_F(WidgetTest, ListRowsClickAndTheListScrolls) {
  List* list = new List(screen);
  obj_set_pos(list, 100, 100);
  list->add_text("Inputs");
  std::vector<Box*> rows;
  for (int i = 0; i < 12; ++i) rows.push_back(list->add_button(QImage(), ("Channel " + std::to_string(i + 1)).c_str()));
  rows[3]->add_event_cb(count_change, EVENT_CLICKED, nullptr);
  layout();
  EXPECT_EQ(List::button_text(rows[3]), "Channel 4");
  EXPECT_EQ(obj_geometry(rows[3]).width(), obj_geometry(list).width() - 2 * (4 + 1));
  g_changes = 0;
  click(centre(rows[3]));
  EXPECT_EQ(g_changes, 1);
  drag(QPoint(200, 350), QPoint(0, -120), 20, 20);
  EXPECT_GT(scroll_y(list), 80);
  EXPECT_EQ(g_changes, 1);
}

TEST_F(WidgetTest, SpinnerTurnsOncePerSecondWithASixtyDegreeArcAtRest) {
  Spinner* sp = new Spinner(screen);
  obj_set_pos(sp, 100, 100);
  layout();
  EXPECT_EQ(sp->arc_start(), 0);
  EXPECT_EQ(sp->arc_end(), 60);
  // Values move on the animation timer's ticks (15 ms), hence the tolerances.
  step(250);
  EXPECT_GT(sp->arc_end() - sp->arc_start(), 80);  // the trailing end lags: stretched
  step(250);
  EXPECT_NEAR(sp->arc_start(), 180, 6);  // half way at half time
  EXPECT_NEAR(sp->arc_end(), 240, 6);    // the leading end moves evenly
  step(250);
  EXPECT_LT(sp->arc_end() - sp->arc_start(), 40);  // the trailing end catches up: shrunk
  step(250);
  EXPECT_NEAR(sp->arc_start() % 360, 0, 6);
  EXPECT_NEAR(sp->arc_end() % 360, 60, 6);
  delete sp;
  EXPECT_EQ(anim_count(), 0);
}

TEST_F(WidgetTest, LabelsWrapCutAndClip) {
  const char* text = "A rather long channel name";
  Label* wrap = new Label(screen, text);
  Label* dot = new Label(screen, text);
  Button* button = new Button(screen, "Enter");
  obj_set_width(wrap, 80);
  obj_set_width(dot, 80);
  dot->set_long_mode(LONG_MODE_DOT);
  obj_set_pos(dot, 0, 200);
  obj_set_pos(button, 0, 400);
  layout();
  EXPECT_GT(obj_geometry(wrap).height(), obj_geometry(dot).height());
  EXPECT_EQ(obj_geometry(dot).height(), QFontMetrics(dot->style_font()).height());
  EXPECT_TRUE(button->clickable());
  EXPECT_FALSE(wrap->clickable());
  EXPECT_EQ(obj_geometry(button).height(), QFontMetrics(button->style_font()).height() + 2 * (10 + 1));
}

}  // namespace
