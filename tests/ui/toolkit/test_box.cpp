/*
 * Drives real Box, Label and Image widgets on a test screen and checks what comes out: style
 * values, painted pixels in 565 form, and the order of events. A typical test builds boxes with
 * plain_box, calls layout() so that sizes and positions are settled, then clicks or changes a
 * state and probes the result. Event tests hang log_event on the widgets and compare the shared
 * g_events list with the exact expected sequence, so a missing, extra or reordered event fails
 * them.
 */
#include <QFont>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui_screen.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/label.h"

namespace {

// Outlives the single test, so tests clear it after set-up and just before the action they
// measure; otherwise entries from building, layout or an earlier test would join the comparison.
std::vector<std::string> g_events;

const char* event_name(uint8_t code) {
  static const char* names[] = {"all", "pressed", "pressing", "press_lost", "short_clicked", "long_pressed",
                                "long_pressed_repeat", "clicked", "released", "scroll_begin", "scroll_end", "scroll",
                                "value_changed", "size_changed", "draw", "delete"};
  // The table has 16 entries, so code 15 gives "delete" and 16 or more gives "custom". A new name
  // in the table needs this bound moved with it.
  return code < 16 ? names[code] : "custom";
}

// Records "who:event"; the chatty ones (pressing, draw, size) are left out.
void log_event(Event* e) {
  if (e->code == EVENT_PRESSING || e->code == EVENT_DRAW_MAIN_BEGIN || e->code == EVENT_SIZE_CHANGED) return;
  // The user data must point to a zero-terminated string that lives as long as the handler; string
  // literals do. Null would be undefined behaviour here.
  g_events.push_back(std::string(static_cast<const char*>(e->user_data)) + ":" + event_name(e->code));
}

// Gives a box a fixed place and a fully opaque background, so a probe inside it reads exactly bg
// and nothing from behind. The position is relative to the parent.
Box* plain_box(QWidget* parent, QRect r, uint16_t bg) {
  Box* b = new Box(parent);
  obj_set_size(b, r.width(), r.height());
  obj_set_pos(b, r.x(), r.y());
  b->set_bg_color(bg);
  b->set_bg_opa(OPA_COVER);
  return b;
}

using BoxTest = ScreenTest;

TEST_F(BoxTest, StatesPickTheirStyleValues) {
  Box* b = plain_box(screen, QRect(100, 100, 120, 80), 0x4208);
  b->set_bg_color(0xF800, STATE_CHECKED);
  b->set_bg_color(0x07E0, STATE_PRESSED);
  b->set_bg_color(0x8410, STATE_DISABLED);
  // Unlike b, c has a value for checked and pressed together but none for disabled, which is why
  // the two differ in the last two rows of the table.
  Box* c = plain_box(screen, QRect(300, 100, 120, 80), 0x4208);
  c->set_bg_color(0xF800, STATE_CHECKED);
  c->set_bg_color(0x07E0, STATE_PRESSED);
  c->set_bg_color(0x001F, STATE_CHECKED | STATE_PRESSED);
  layout();
  struct Case {
    uint16_t states;
    uint16_t b_bg, c_bg;
  } table[] = {
      {STATE_DEFAULT, 0x4208, 0x4208},
      {STATE_CHECKED, 0xF800, 0xF800},
      {STATE_PRESSED, 0x07E0, 0x07E0},
      // Pressed outranks checked; a value for exactly both outranks either.
      {STATE_CHECKED | STATE_PRESSED, 0x07E0, 0x001F},
      // Disabled outranks everything.
      {STATE_DISABLED | STATE_CHECKED | STATE_PRESSED, 0x8410, 0x001F},
  };
  for (const Case& t : table) {
    for (Box* x : {b, c}) {
      // Clears all 16 state bits first, since add_state only adds and the states of the previous
      // row would otherwise stay set.
      x->clear_state(0xFFFF);
      x->add_state(t.states);
    }
    EXPECT_EQ(b->style_prop(STYLE_BG_COLOR), t.b_bg) << t.states;
    // The line before checks the style lookup and this one the painted result, so a lookup that is
    // right but not repainted still fails.
    EXPECT_EQ(pixel565(centre(b)), t.b_bg) << t.states;
    EXPECT_EQ(pixel565(centre(c)), t.c_bg) << t.states;
  }
}

TEST_F(BoxTest, CheckableTogglesOnReleaseBeforeTheHandlersRun) {
  Box* b = plain_box(screen, QRect(100, 100, 120, 80), 0x4208);
  b->set_checkable(true);
  bool checked_seen_in_click = false;
  static bool* seen = nullptr;
  // A lambda passed as a plain function pointer cannot capture, so it reaches the local flag
  // through this static pointer. The pointer is valid just while this test runs.
  seen = &checked_seen_in_click;
  b->add_event_cb(log_event, EVENT_ALL, (void*)"b");
  b->add_event_cb([](Event* e) { *seen = e->target->checked(); }, EVENT_CLICKED, nullptr);
  layout();
  g_events.clear();
  click(centre(b));
  EXPECT_TRUE(b->checked());
  EXPECT_TRUE(checked_seen_in_click);
  // The toggle's value_changed comes between pressed and released, so handlers for released and
  // clicked already see the new checked state.
  EXPECT_EQ(g_events, (std::vector<std::string>{"b:pressed", "b:value_changed", "b:released", "b:short_clicked",
                                                "b:clicked"}));
  click(centre(b));
  EXPECT_FALSE(b->checked());
  EXPECT_FALSE(checked_seen_in_click);
  // set_checked is the program's own change: no event.
  g_events.clear();
  b->set_checked(true);
  EXPECT_TRUE(g_events.empty());
}

TEST_F(BoxTest, PressesOnBoxesThatTakeNoInputReachWhatLiesBelow) {
  Box* below = plain_box(screen, QRect(100, 100, 300, 200), 0x4208);
  Box* above = plain_box(screen, QRect(200, 150, 300, 200), 0x630C);  // overlaps, drawn on top
  Box* parent = plain_box(screen, QRect(700, 100, 300, 200), 0x4208);
  Box* child = plain_box(parent, QRect(0, 0, 100, 100), 0x8410);
  below->add_event_cb(log_event, EVENT_CLICKED, (void*)"below");
  above->add_event_cb(log_event, EVENT_CLICKED, (void*)"above");
  parent->add_event_cb(log_event, EVENT_CLICKED, (void*)"parent");
  child->add_event_cb(log_event, EVENT_CLICKED, (void*)"child");
  layout();
  // Lies in both boxes: below covers x 100 to 399 and y 100 to 299, above covers x 200 to 499 and
  // y 150 to 349. The child's centre, near (750, 150), is clear of both.
  const QPoint overlap(250, 200);
  struct Case {
    bool above_clickable, above_disabled, child_clickable;
    const char* overlap_gets;
    const char* child_spot_gets;
  } table[] = {
      {true, false, true, "above:clicked", "child:clicked"},
      {false, false, false, "below:clicked", "parent:clicked"},
      {true, true, true, "below:clicked", "child:clicked"},
  };
  // The rows set the same three flags again, so no row depends on the one before. In the third,
  // above is clickable but disabled, and the press still goes through to below.
  for (const Case& t : table) {
    above->set_clickable(t.above_clickable);
    above->set_disabled(t.above_disabled);
    child->set_clickable(t.child_clickable);
    g_events.clear();
    click(overlap);
    click(centre(child));
    // Two clicks must give exactly two entries, which also proves that a click on the child does
    // not reach its parent as well.
    EXPECT_EQ(g_events, (std::vector<std::string>{t.overlap_gets, t.child_spot_gets}));
  }
}

TEST_F(BoxTest, TextStylesInheritFromParentBoxes) {
  Box* panel = plain_box(screen, QRect(50, 50, 400, 200), 0x0000);
  panel->set_text_color(0xF800);
  panel->set_flex_flow(FLEX_FLOW_COLUMN);
  Label* inherits = new Label(panel, "inherits");
  Label* own = new Label(panel, "own");
  own->set_text_color(0x07E0);
  EXPECT_EQ(inherits->style_prop(STYLE_TEXT_COLOR), 0xF800);
  EXPECT_EQ(own->style_prop(STYLE_TEXT_COLOR), 0x07E0);
  // Values of other parts and non-text values are not inherited.
  panel->set_bg_color(0x1234);
  EXPECT_NE(inherits->style_prop(STYLE_BG_COLOR), 0x1234);

  layout();
  const QSize small = obj_geometry(inherits).size();
  // Starts from the inherited font and changes nothing but the pixel size, so the growth measured
  // below comes from the size alone.
  QFont big = inherits->style_font();
  big.setPixelSize(40);
  panel->set_text_font(big);
  layout();
  EXPECT_EQ(inherits->style_font().pixelSize(), 40);
  EXPECT_GT(obj_geometry(inherits).height(), small.height());
  EXPECT_GT(obj_geometry(inherits).width(), small.width());
}

TEST_F(BoxTest, BorderSidesRadiusAndPaddingPaint) {
  Box* b = plain_box(screen, QRect(100, 100, 200, 100), 0x2104);
  b->set_border_width(6);
  b->set_border_color(0xFFFF);
  // The box covers x 100 to 299 and y 100 to 199, so a 6 px border would fill y 194 to 199 at the
  // bottom and x 294 to 299 at the right. The probes sit inside those bands.
  b->set_border_side(BORDER_SIDE_BOTTOM | BORDER_SIDE_LEFT);
  Box* round = plain_box(screen, QRect(400, 100, 200, 100), 0xF800);
  round->set_radius(RADIUS_CIRCLE);
  layout();
  EXPECT_EQ(pixel565(QPoint(150, 197)), 0xFFFF);  // bottom side
  EXPECT_EQ(pixel565(QPoint(102, 150)), 0xFFFF);  // left side
  EXPECT_EQ(pixel565(QPoint(150, 102)), 0x2104);  // no top side
  EXPECT_EQ(pixel565(QPoint(297, 150)), 0x2104);  // no right side
  EXPECT_EQ(pixel565(QPoint(401, 101)), color_to_565(qRgb(0x10, 0x10, 0x12)));  // corner cut away
  EXPECT_EQ(pixel565(QPoint(500, 150)), 0xF800);
  // The content box is inside padding and border.
  b->set_pad_all(10);
  b->set_border_side(BORDER_SIDE_FULL);
  // Relative to the box itself: padding 10 plus border 6 gives the offset 16, and 200 - 2 * 16 =
  // 168 by 100 - 2 * 16 = 68 is left.
  EXPECT_EQ(b->content_rect(), QRect(16, 16, 168, 68));
}

TEST_F(BoxTest, ShadowsReachOutsideAndFollowTheState) {
  Box* panel = plain_box(screen, QRect(100, 100, 500, 300), 0x0000);
  Box* knob = plain_box(panel, QRect(200, 125, 100, 50), 0x001F);
  knob->set_shadow_color(0xF800, STATE_CHECKED);
  knob->set_shadow_width(12, STATE_CHECKED);
  knob->set_shadow_spread(5, STATE_CHECKED);
  knob->set_shadow_opa(OPA_COVER, STATE_CHECKED);
  layout();
  // The knob's left edge is at x 300 on the screen. This point is 4 px outside it, within the
  // spread of 5, while far_left is 40 px away and beyond the reach of the shadow.
  const QPoint just_left(100 + 200 - 4, 100 + 150);
  const QPoint far_left(100 + 200 - 40, 100 + 150);
  EXPECT_EQ(pixel565(just_left), 0x0000);
  knob->set_checked(true);
  const QRgb glow = pixel(just_left);
  // Bounds instead of an exact colour, because a blurred edge mixes the red with the black panel.
  EXPECT_GT(qRed(glow), 150);
  EXPECT_LT(qBlue(glow), 40);
  EXPECT_EQ(pixel565(far_left), 0x0000);
  EXPECT_EQ(pixel565(centre(knob)), 0x001F);  // not under the box
  // Moving the box takes its shadow along.
  obj_set_pos(knob, 350, 125);
  layout();
  EXPECT_EQ(pixel565(just_left), 0x0000);
  knob->set_checked(false);
  EXPECT_EQ(pixel565(QPoint(100 + 350 - 4, 100 + 150)), 0x0000);
}

TEST_F(BoxTest, OpacityCoversChildrenAndImagesRecolour) {
  Box* panel = plain_box(screen, QRect(100, 100, 300, 200), 0xFFFF);
  Box* child = plain_box(panel, QRect(50, 50, 100, 100), 0x001F);
  QImage icon(40, 40, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  QPainter p(&icon);
  // A black square in the middle of a transparent icon. Black shows that recolouring replaces the
  // colour, since tinting by multiplication would leave it black.
  p.fillRect(10, 10, 20, 20, Qt::black);
  p.end();
  Image* img = new Image(screen);
  obj_set_pos(img, 600, 100);
  img->set_src(icon);
  img->set_img_recolor(0x07E0);
  img->set_img_recolor_opa(OPA_COVER);
  layout();
  EXPECT_EQ(obj_geometry(img).size(), QSize(40, 40));
  EXPECT_EQ(pixel565(QPoint(620, 120)), 0x07E0);                              // recoloured
  EXPECT_EQ(pixel565(QPoint(602, 102)), color_to_565(qRgb(0x10, 0x10, 0x12)));  // alpha kept
  EXPECT_EQ(pixel565(centre(child)), 0x001F);
  panel->set_opa(OPA_TRANSP);
  EXPECT_EQ(pixel565(centre(child)), color_to_565(qRgb(0x10, 0x10, 0x12)));
  panel->set_opa(OPA_50);
  // Half of the blue child over half of the white panel over the dark screen.
  const QRgb half = pixel(centre(child));
  // Opacity acts on panel and child in turn. Blue is (255 + 135) / 2 = 195 and red about 67;
  // fading the finished group once would give about 136 and 8 instead. The tolerance covers
  // rounding and the screen's slightly different blue.
  EXPECT_NEAR(qBlue(half), (255 + (255 + 0x10) / 2) / 2, 4);
  EXPECT_NEAR(qRed(half), (255 + 0x10) / 4, 4);
}

TEST_F(BoxTest, HandlersRunInOrderCanBeRemovedAndBubble) {
  Box* parent = plain_box(screen, QRect(100, 100, 300, 200), 0x4208);
  Box* child = plain_box(parent, QRect(10, 10, 100, 100), 0x8410);
  child->add_event_cb(log_event, EVENT_CLICKED, (void*)"first");
  child->add_event_cb(log_event, EVENT_CLICKED, (void*)"second");
  child->add_event_cb(log_event, EVENT_RELEASED, (void*)"released-only");
  parent->add_event_cb(log_event, EVENT_CLICKED, (void*)"parent");
  layout();
  g_events.clear();
  click(centre(child));
  EXPECT_EQ(g_events, (std::vector<std::string>{"released-only:released", "first:clicked", "second:clicked"}));
  // Three handlers on the child share one callback, so the user data has to tell which one goes;
  // "second" and "released-only" must survive.
  EXPECT_TRUE(child->remove_event_cb_with_user_data(log_event, (void*)"first"));
  // Without this flag the first click stayed with the child. With it the parent's handler runs
  // too, after the child's own.
  child->add_flag(FLAG_EVENT_BUBBLE);
  g_events.clear();
  click(centre(child));
  EXPECT_EQ(g_events, (std::vector<std::string>{"released-only:released", "second:clicked", "parent:clicked"}));
  (void)parent;
}

TEST_F(BoxTest, DeleteEventAndCustomEvents) {
  Box* b = plain_box(screen, QRect(0, 0, 10, 10), 0);
  const uint8_t mine = event_register_id();
  EXPECT_GE(mine, EVENT_CUSTOM_FIRST);
  EXPECT_NE(event_register_id(), mine);
  b->add_event_cb(log_event, EVENT_ALL, (void*)"b");
  g_events.clear();
  b->send_event(mine);
  // The handler still has to be attached when the delete event goes out, so destruction must send
  // it before dropping the handler list.
  delete b;
  EXPECT_EQ(g_events, (std::vector<std::string>{"b:custom", "b:delete"}));
}

}  // namespace
