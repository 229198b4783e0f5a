// Channel strip: layout, the actions that reach the handler, meter modes and their
// layout, the tag, hiding +48V and pan; and build/shots/strip.png, a fader-layer screen.
#include <QPointer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/param_layout.h"
#include "core/resources/res_path.h"
#include "core/text/translate.h"
#include "support/shots.h"
#include "support/ui_screen.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/slider.h"
#include "ui/widgets/channel_strip.h"

namespace {

// A snapshot taken inside the handler, so a test can tell what was already updated at the moment
// of the call and what changed afterwards.
struct Report {
  int32_t action;
  void* user_data;
  bool checked;        // the toggle's state as the handler saw it
  std::string level;   // the level readout as the handler saw it
};
std::vector<Report> g_reports;

// Stands in for the application's handler. The toggle is read back through the strip's getters
// during the call; for actions without a toggle, checked stays false.
void record(ChannelStrip* strip, int32_t action, void* user_data) {
  bool checked = false;
  if (action == STRIP_ACTION_MUTE) checked = channel_strip_mute(strip);
  if (action == STRIP_ACTION_SOLO) checked = channel_strip_solo(strip);
  if (action == STRIP_ACTION_PHANTOM) checked = channel_strip_phantom(strip);
  g_reports.push_back(Report{action, user_data, checked, strip->level_label->text().toStdString()});
}

class StripTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The list is global and outlives a test, so reports from the previous one are dropped here.
    g_reports.clear();
  }
  // A strip as the fader layer has it: 160 px wide, the screen's height.
  ChannelStrip* make_strip(int x = 0) {
    ChannelStrip* s = channel_strip_create(screen);
    obj_set_width(s, 160);
    obj_set_pos(s, x, 0);
    // The fixture's own member serves as user data: its address is unique and stays valid for the
    // whole test.
    channel_strip_set_handler(s, record, &tag);
    layout();
    return s;
  }
  // Screen position of the knob's middle, for use with press and move: the fader's screen origin,
  // plus the knob's offset inside the fader, plus half the knob's size.
  QPoint knob_centre(const ChannelStrip* s) {
    return obj_coords(s->fader).topLeft() + fader_knob_rect(s->fader).topLeft() +
           QPoint(s->fader->knob_w / 2, s->fader->knob_h / 2);
  }
  // Meter i in the coordinates of the fader.
  QRect meter_in_fader(const ChannelStrip* s, int i) {
    // Meters and fader have different parents, so both go through screen coordinates. The result
    // can be compared directly with the fader's travel limits.
    return obj_coords(s->meters[i]).translated(-obj_coords(s->fader).topLeft());
  }
  // Its value is never used; tests compare the address to see that the handler gets back what was
  // registered.
  int tag = 0;
};

TEST_F(StripTest, LaysItsPartsOutTopToBottom) {
  // Created directly instead of through make_strip, because the strip's default width of 100 px is
  // checked before it is changed.
  ChannelStrip* s = channel_strip_create(screen);
  layout();
  // The strip's own look: 100 px wide, full height, the fader's base style with padding 8.
  EXPECT_EQ(obj_geometry(s), QRect(0, 0, 100, 800));
  EXPECT_EQ(s->style_prop(STYLE_PAD_TOP), 8);
  EXPECT_EQ(s->style_prop(STYLE_PAD_ROW), 8);
  EXPECT_EQ(s->style_prop(STYLE_BORDER_WIDTH), 1);
  EXPECT_EQ(s->style_prop(STYLE_BORDER_COLOR), 0xE71C);
  EXPECT_EQ(s->style_prop(STYLE_RADIUS), 0);
  EXPECT_EQ(s->style_prop(STYLE_BG_COLOR), 0xFFFF);
  EXPECT_EQ(s->style_prop(STYLE_TEXT_COLOR), 0x2104);

  obj_set_width(s, 160);
  layout();
  const QRect content = s->content_rect();
  // Each side loses 8 px of padding and 1 px of border, which leaves 142 px of the 160.
  EXPECT_EQ(content.width(), 160 - 2 * 9);
  // In order, 8 px apart, centred across.
  QWidget* column[] = {s->level_label, s->enter_button, s->mute_button, s->solo_button, s->phantom_button,
                       s->pan_label,   s->pan_slider,   s->fader_area,  s->name_button};
  // Running top edge expected for the next part. QRect's bottom() is the last row inside the
  // rectangle, so the next part starts at bottom + 1 plus the 8-px gap.
  int y = content.top();
  for (QWidget* w : column) {
    const QRect g = obj_geometry(w);
    EXPECT_EQ(g.top(), y) << obj_index(w);
    // Centres are whole pixels, so an odd width inside an even one may be off by one.
    EXPECT_NEAR(g.center().x(), content.center().x(), 1) << obj_index(w);
    y = g.bottom() + 1 + 8;
  }
  // After the loop y includes a gap that follows no part, so 8 is taken off before comparing with
  // the end of the content.
  EXPECT_EQ(y - 8, content.bottom() + 1);  // the fader area takes what is left
  EXPECT_EQ(obj_geometry(s->level_label).width(), content.width());
  // The percentage is cut to whole pixels: 142 * 90 / 100 gives 127.
  EXPECT_EQ(obj_geometry(s->enter_button).width(), content.width() * 90 / 100);
  EXPECT_EQ(obj_geometry(s->pan_slider).height(), 8);
  EXPECT_EQ(obj_geometry(s->name_button).width(), content.width());
  // Texts and colours.
  EXPECT_EQ(s->level_label->text(), "0.0dB");
  // The expected text goes through tr() as well, so the check does not depend on the language in
  // use.
  EXPECT_EQ(s->enter_button->text(), QString::fromUtf8(tr("进入")));
  EXPECT_EQ(s->mute_button->text(), QString::fromUtf8(tr("静音")));
  EXPECT_EQ(s->solo_button->text(), QString::fromUtf8(tr("监听")));
  EXPECT_EQ(s->phantom_button->text(), "+48V");
  EXPECT_EQ(s->pan_label->text(), "L = R");
  EXPECT_EQ(s->top_label->text(), "CH");
  EXPECT_EQ(s->name_button->text(), "CH");
  EXPECT_EQ(s->level_label->style_prop(STYLE_TEXT_COLOR), COLOR_YELLOW);
  EXPECT_EQ(s->mute_button->style_prop(STYLE_BG_COLOR), 0x4A49);
  // Checking the button must switch its background by itself; no handler is installed on this
  // strip.
  s->mute_button->set_checked(true);
  EXPECT_EQ(s->mute_button->style_prop(STYLE_BG_COLOR), COLOR_RED);
  EXPECT_EQ(s->name_button->style_prop(STYLE_BG_COLOR), 0x7458);
  EXPECT_EQ(s->pan_slider->min_value(), -100);
  EXPECT_EQ(s->pan_slider->max_value(), 100);
  EXPECT_EQ(s->pan_slider->mode(), BAR_MODE_SYMMETRICAL);

  // The fader area: the top label over the row of fader and meter holder.
  const QRect area = obj_geometry(s->fader_area);
  // The row covers the whole area and the label starts at the same corner, so the label takes no
  // height away from the fader.
  EXPECT_EQ(obj_geometry(s->fader_row), QRect(QPoint(0, 0), area.size()));
  EXPECT_EQ(obj_geometry(s->top_label).topLeft(), QPoint(0, 0));
  // Being the last child puts the label above the row in Qt's stacking order; as an earlier child
  // it would be painted over.
  EXPECT_EQ(obj_index(s->top_label), obj_child_count(s->fader_area) - 1);
  const QRect fader = obj_geometry(s->fader);
  const QRect holder = obj_geometry(s->meter_holder);
  EXPECT_EQ(fader.height(), area.height());
  EXPECT_EQ(holder.width(), area.width() * 16 / 100);
  // Fader, 4-px gap and holder use up the full width. An area of 142 px would give a holder of 22
  // and a fader of 116.
  EXPECT_EQ(fader.width() + 4 + holder.width(), area.width());
  EXPECT_EQ(s->fader->style_prop(STYLE_PAD_TOP), 16);
  EXPECT_EQ(s->fader->style_prop(STYLE_BG_OPA), 0);
  // One meter spanning the knob travel, inside the holder's 4-px side padding.
  const int T = fader_travel_top(s->fader), B = fader_travel_bottom(s->fader);
  EXPECT_EQ(s->meter_mode, 0);
  ASSERT_NE(s->meters[0], nullptr);
  EXPECT_EQ(s->meters[1], nullptr);
  EXPECT_EQ(meter_in_fader(s, 0).top(), T - 1);
  // The meter runs from one row above the travel through its bottom row. With T = 20 and B = 700
  // it starts at 19, is 682 high and ends on row 700.
  EXPECT_EQ(meter_in_fader(s, 0).height(), B - T + 2);
  EXPECT_EQ(obj_geometry(s->meters[0]).width(), holder.width() - 8);
  EXPECT_EQ(s->meters[0]->meter.max, 100);
  EXPECT_LE(channel_strip_meter(s, 0), 100);

  // A taller strip: the meters follow the fader's new travel.
  obj_set_height(s, 700);
  layout();
  // The travel is read again from the fader, since T and B belong to the old height of 800.
  EXPECT_EQ(meter_in_fader(s, 0).top(), fader_travel_top(s->fader) - 1);
  EXPECT_EQ(meter_in_fader(s, 0).bottom(), fader_travel_bottom(s->fader));
}

TEST_F(StripTest, ClicksReportActionsOneToFive) {
  ChannelStrip* s = make_strip();
  struct Case {
    Box* part;
    int32_t action;
    bool checked;
  } cases[] = {
      {s->enter_button, STRIP_ACTION_ENTER, false}, {s->mute_button, STRIP_ACTION_MUTE, true},
      {s->solo_button, STRIP_ACTION_SOLO, true},    {s->phantom_button, STRIP_ACTION_PHANTOM, true},
      {s->name_button, STRIP_ACTION_NAME, false},   {s->mute_button, STRIP_ACTION_MUTE, false},
  };
  // The cases run in order on one strip and the toggles keep their state, which is why the second
  // click on mute expects false.
  for (const Case& c : cases) {
    g_reports.clear();
    click(centre(c.part));
    // Exactly one report per click; an assert, because the lines below read the first entry.
    ASSERT_EQ(g_reports.size(), 1u) << c.action;
    EXPECT_EQ(g_reports[0].action, c.action);
    EXPECT_EQ(g_reports[0].user_data, &tag);
    // The toggle shows its new state before the handler runs.
    EXPECT_EQ(g_reports[0].checked, c.checked) << c.action;
  }
  // What the clicks leave behind: mute was pressed twice and is off again, solo and phantom once
  // and are on.
  EXPECT_FALSE(channel_strip_mute(s));
  EXPECT_TRUE(channel_strip_solo(s));
  EXPECT_TRUE(channel_strip_phantom(s));
  // Clicks elsewhere report nothing.
  g_reports.clear();
  click(centre(s->level_label));
  click(centre(s->pan_label));
  click(centre(s->top_label));
  EXPECT_TRUE(g_reports.empty());
  // No handler: clicks still toggle.
  channel_strip_set_handler(s, nullptr, nullptr);
  click(centre(s->mute_button));
  EXPECT_TRUE(channel_strip_mute(s));
  // Removing the handler replaces its user data too, so the old pointer is not kept.
  EXPECT_EQ(channel_strip_user_data(s), nullptr);
}

TEST_F(StripTest, PanAndFaderMovesReportSixAndSeven) {
  ChannelStrip* s = make_strip();
  // The pan slider: to the right, then to the left; the readout follows each move.
  const QRect pan = obj_coords(s->pan_slider);
  // Three quarters along a range of -100..100 is -100 + 200 * 3 / 4 = 50. The press alone already
  // moves the slider and reports.
  press(QPoint(pan.left() + pan.width() * 3 / 4, pan.center().y()));
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports.back().action, STRIP_ACTION_PAN);
  EXPECT_NEAR(channel_strip_pan(s), 50, 1);
  // The expected text is built from the value actually reached, because pixel rounding may make it
  // 49 or 51.
  EXPECT_EQ(s->pan_label->text(), QString::asprintf("R %d%%", channel_strip_pan(s)));
  // 7/20 of the way is -100 + 70 = -30. The letter shows the side, so the number is printed
  // without its sign.
  move(QPoint(pan.left() + pan.width() * 7 / 20, pan.center().y()));
  EXPECT_NEAR(channel_strip_pan(s), -30, 1);
  EXPECT_EQ(s->pan_label->text(), QString::asprintf("L %d%%", -channel_strip_pan(s)));
  release(QPoint(pan.left() + pan.width() * 7 / 20, pan.center().y()));
  // One report for the press and one for the move; releasing at the same point adds none.
  ASSERT_EQ(g_reports.size(), 2u);
  EXPECT_EQ(g_reports.back().action, STRIP_ACTION_PAN);

  // The fader: the handler hears first, then the readout follows.
  g_reports.clear();
  const QPoint k = knob_centre(s);
  // Pressing the middle of the knob does not change the value, so the single report expected below
  // comes from the move.
  press(k);
  move(QPoint(k.x(), 0));
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].action, STRIP_ACTION_FADER);
  EXPECT_EQ(g_reports[0].level, "0.0dB");  // not yet refreshed when the handler ran
  EXPECT_EQ(fader_value(s->fader), 100);
  EXPECT_EQ(s->level_label->text(), "10.0dB");
  move(QPoint(k.x(), 799));
  EXPECT_EQ(fader_value(s->fader), -1200);
  // The handler still saw the text of the previous move, which shows again that the readout is
  // refreshed after the call.
  EXPECT_EQ(g_reports.back().level, "10.0dB");
  EXPECT_EQ(s->level_label->text(), QString::fromUtf8("-∞"));
  release(QPoint(k.x(), 799));
  EXPECT_EQ(g_reports.size(), 2u);
}

TEST_F(StripTest, SettersShowWithoutReporting) {
  ChannelStrip* s = make_strip();
  // Levels are in tenths of a dB. The lowest value, -1200, is shown as minus infinity, while -1199
  // just above it is still a number.
  struct Level {
    int32_t value;
    const char* text;
  } levels[] = {{-50, "-5.0dB"}, {-1199, "-119.9dB"}, {-1200, "-∞"}, {85, "8.5dB"}};
  for (const Level& l : levels) {
    channel_strip_set_level(s, l.value);
    EXPECT_EQ(fader_value(s->fader), l.value);
    EXPECT_EQ(s->level_label->text(), QString::fromUtf8(l.text));
  }
  // The last entry lies outside the range and is clamped to 100. It must stay last, because the
  // check after the loop reads the value it leaves.
  struct Pan {
    int32_t value;
    const char* text;
  } pans[] = {{-30, "L 30%"}, {45, "R 45%"}, {0, "L = R"}, {250, "R 100%"}};
  for (const Pan& p : pans) {
    channel_strip_set_pan(s, p.value);
    EXPECT_EQ(s->pan_label->text(), p.text);
  }
  EXPECT_EQ(channel_strip_pan(s), 100);
  channel_strip_set_mute(s, true);
  channel_strip_set_solo(s, true);
  channel_strip_set_phantom(s, true);
  EXPECT_TRUE(channel_strip_mute(s) && channel_strip_solo(s) && channel_strip_phantom(s));
  channel_strip_set_solo(s, false);
  EXPECT_FALSE(channel_strip_solo(s));
  channel_strip_set_top_text(s, "CH 12");
  channel_strip_set_name(s, "Vocal");
  EXPECT_EQ(s->top_label->text(), "CH 12");
  EXPECT_EQ(s->name_button->text(), "Vocal");
  int page = 0;
  // The strip holds two separate pointers: setting this one must leave the handler's user data
  // alone.
  channel_strip_set_data(s, &page);
  EXPECT_EQ(channel_strip_data(s), &page);
  EXPECT_EQ(channel_strip_user_data(s), &tag);
  // A handler was installed all along, so an empty list means that none of the setters above
  // called it.
  EXPECT_TRUE(g_reports.empty());
}

TEST_F(StripTest, MeterModesCreateDeleteAndLineUpTheMeters) {
  ChannelStrip* s = make_strip();
  // Taken once for all modes: switching the meters changes the holder's width but not the fader's
  // height or the width of the row.
  const int T = fader_travel_top(s->fader), B = fader_travel_bottom(s->fader);
  const int row_w = obj_geometry(s->fader_row).width();

  channel_strip_set_meter_mode(s, STRIP_METERS_FOUR);
  layout();
  EXPECT_EQ(s->meter_mode, 2);
  for (int i = 0; i < 4; ++i) ASSERT_NE(s->meters[i], nullptr) << i;
  const int W = obj_geometry(s->meter_holder).width();
  // Four meters get a wider holder, 24 % of the row instead of 16 %. For a row of 142 px that is
  // 34 against 22.
  EXPECT_EQ(W, row_w * 24 / 100);
  StripMeterLayout l{};
  // The positions come from the same layout function the meters are compared with below; without a
  // result the offsets in l would mean nothing.
  ASSERT_TRUE(strip_meter_layout(2, W, T, B, &l));
  for (int i = 0; i < 4; ++i) {
    const QRect g = obj_geometry(s->meters[i]);
    EXPECT_EQ(g.left(), l.x[i]) << i;
    // The 8 px are the gaps 2 + 4 + 2, and the rest is divided by four in whole pixels: a holder
    // of 34 gives meters of 6.
    EXPECT_EQ(g.width(), (W - 8) / 4) << i;
    EXPECT_EQ(meter_in_fader(s, i).top(), T - 1) << i;
    EXPECT_EQ(g.height(), B - T + 2) << i;
    EXPECT_EQ(s->meters[i]->meter.max, 100);
  }
  EXPECT_EQ(s->meter_holder->pad_left(), 0);
  // Two pairs: 2 px inside a pair, 4 between them.
  EXPECT_EQ(obj_geometry(s->meters[1]).left() - obj_geometry(s->meters[0]).right(), 3);
  // QRect's right() is the last column inside, so these differences are one more than the gap: 3
  // for 2 px, 5 for 4 px.
  EXPECT_EQ(obj_geometry(s->meters[2]).left() - obj_geometry(s->meters[1]).right(), 5);

  // A QPointer turns null when its object is destroyed, so it can show that a meter was really
  // deleted and not just dropped from the array.
  QPointer<LevelMeter> third = s->meters[2];
  QPointer<LevelMeter> second = s->meters[1];
  channel_strip_set_meter_mode(s, STRIP_METERS_TWO);
  layout();
  EXPECT_TRUE(third.isNull());
  EXPECT_EQ(s->meters[2], nullptr);
  EXPECT_EQ(s->meters[3], nullptr);
  EXPECT_EQ(s->meters[1], second.data());  // kept
  const int W2 = obj_geometry(s->meter_holder).width();
  EXPECT_EQ(W2, row_w * 16 / 100);
  // Two equal meters with 4 px between them: a holder of 22 gives 9 each, at 0 and 13.
  const int m = (W2 - 4) / 2;
  EXPECT_EQ(obj_geometry(s->meters[0]), QRect(0, T - 1, m, B - T + 2));
  EXPECT_EQ(obj_geometry(s->meters[1]), QRect(m + 4, T - 1, m, B - T + 2));

  channel_strip_set_meter_mode(s, 7);  // not a mode: nothing changes
  EXPECT_EQ(s->meter_mode, 1);
  EXPECT_NE(s->meters[1], nullptr);

  channel_strip_set_meter_mode(s, STRIP_METERS_ONE);
  layout();
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(s->meters[1], nullptr);
  // A single meter is inset by the holder's side padding, which the four-meter mode had set to 0.
  EXPECT_EQ(s->meter_holder->pad_left(), 4);
  EXPECT_EQ(s->meter_holder->pad_right(), 4);
  // W2 still applies, because one and two meters use the same 16 % holder.
  EXPECT_EQ(obj_geometry(s->meters[0]), QRect(4, T - 1, W2 - 8, B - T + 2));

  // Mode 1 from mode 0 makes meter 1 again.
  channel_strip_set_meter_mode(s, STRIP_METERS_TWO);
  EXPECT_NE(s->meters[1], nullptr);
}

TEST_F(StripTest, MeterRangesAndValuesByIndex) {
  ChannelStrip* s = make_strip();
  channel_strip_set_meter_mode(s, STRIP_METERS_TWO);
  // Index -1 addresses every meter the strip has at that moment.
  channel_strip_set_meter_range(s, -1, 0, 120);
  EXPECT_EQ(s->meters[0]->meter.max, 120);
  EXPECT_EQ(s->meters[1]->meter.max, 120);
  channel_strip_set_meter(s, -1, 0);
  EXPECT_EQ(channel_strip_meter(s, 0), 0);
  EXPECT_EQ(channel_strip_meter(s, 1), 0);
  channel_strip_set_meter(s, 1, 90);
  EXPECT_EQ(channel_strip_meter(s, 0), 0);
  EXPECT_EQ(channel_strip_meter(s, 1), 90);
  // A value above the range is held at its maximum, here the 120 set above.
  channel_strip_set_meter(s, 1, 500);
  EXPECT_EQ(channel_strip_meter(s, 1), 120);
  // Missing meters and indices outside 0..3 are skipped / read as 0.
  channel_strip_set_meter(s, 3, 50);
  channel_strip_set_meter_range(s, 2, 0, 10);
  EXPECT_EQ(channel_strip_meter(s, 3), 0);
  EXPECT_EQ(channel_strip_meter(s, 4), 0);
  // For reading, -1 is simply out of range and gives 0; it means all meters just in the setters.
  EXPECT_EQ(channel_strip_meter(s, -1), 0);
  channel_strip_set_meter(s, 9, 50);
  EXPECT_EQ(channel_strip_meter(s, 0), 0);
}

TEST_F(StripTest, HiddenPhantomAndPanKeepTheirPlaceAndTakeNoInput) {
  ChannelStrip* s = make_strip();
  // Remembered before hiding, to show that the button keeps its place in the column.
  const QRect phantom = obj_geometry(s->phantom_button);
  channel_strip_hide_phantom(s);
  channel_strip_hide_pan(s);
  layout();
  EXPECT_EQ(obj_geometry(s->phantom_button), phantom);
  // Hiding works through opacity, not by taking the part out of the layout, so the parts below do
  // not move up.
  EXPECT_EQ(s->phantom_button->effective_opa(), 0);
  EXPECT_EQ(s->pan_label->effective_opa(), 0);
  EXPECT_EQ(s->pan_slider->effective_opa(), 0);
  click(centre(s->phantom_button));
  EXPECT_FALSE(channel_strip_phantom(s));
  const QRect pan = obj_coords(s->pan_slider);
  // A drag across nearly the whole track would change the pan if the hidden slider still took
  // input.
  drag(QPoint(pan.left() + 5, pan.center().y()), QPoint(pan.width() - 10, 0), 5);
  EXPECT_EQ(channel_strip_pan(s), 0);
  EXPECT_TRUE(g_reports.empty());
  // Nothing of them is drawn: the strip's background shows through.
  const QImage img = s->grab().toImage();
  // Relative to the strip, as the grabbed image is, and 3 px inside the button's corner so the
  // sample falls within its area.
  const QPoint p = s->phantom_button->geometry().topLeft() + QPoint(3, 3);
  EXPECT_EQ(color_to_565(img.pixel(p)), 0xFFFF);

  channel_strip_show_phantom(s);
  channel_strip_show_pan(s);
  click(centre(s->phantom_button));
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].action, STRIP_ACTION_PHANTOM);
  // The rectangle from before is still right, as the slider never moved. The end of the track must
  // give nearly full right.
  press(QPoint(pan.right() - 1, pan.center().y()));
  release(QPoint(pan.right() - 1, pan.center().y()));
  EXPECT_GT(channel_strip_pan(s), 90);
}

TEST_F(StripTest, TagSitsOverThePhantomPlaceAndFollowsIt) {
  ChannelStrip* s = make_strip();
  channel_strip_set_tag_text(s, "ignored");  // no tag yet
  EXPECT_EQ(s->tag_label, nullptr);
  channel_strip_show_tag(s);
  ASSERT_NE(s->tag_label, nullptr);
  channel_strip_set_tag_text(s, "Hall");
  layout();
  EXPECT_EQ(s->tag_label->text(), "Hall");
  EXPECT_EQ(obj_geometry(s->tag_label).topLeft(), obj_geometry(s->phantom_button).topLeft());
  // The same 90 % of the content width as the buttons, so the tag covers the +48V place exactly.
  EXPECT_EQ(obj_geometry(s->tag_label).width(), s->content_rect().width() * 90 / 100);
  EXPECT_EQ(obj_index(s->tag_label), obj_child_count(s) - 1);
  EXPECT_EQ(s->tag_label->style_prop(STYLE_BG_COLOR), 0x8E09);
  // It stays out of the column: the +48V button keeps its place.
  Label* second = s->tag_label;
  // Showing the tag again must reuse the existing label, not stack another one on top.
  channel_strip_show_tag(s);
  EXPECT_EQ(s->tag_label, second);

  // A bigger level text moves the buttons down; after the strip's next size change the
  // tag follows on the next timer pass.
  s->level_label->set_pad_all(20);
  obj_set_height(s, 780);
  layout();
  // The button has already moved but the tag has not: its move waits for a timer, which the step
  // below lets run.
  EXPECT_NE(obj_geometry(s->tag_label).top(), obj_geometry(s->phantom_button).top());
  step(5);
  layout();
  EXPECT_EQ(obj_geometry(s->tag_label).topLeft(), obj_geometry(s->phantom_button).topLeft());
}

TEST_F(StripTest, DeletedWithAPendingTagMoveLeavesNoTimer) {
  ChannelStrip* s = make_strip();
  channel_strip_show_tag(s);
  obj_set_height(s, 700);
  layout();
  // Makes sure a move really is pending; otherwise deleting the strip would prove nothing about
  // its timer.
  ASSERT_NE(s->tag_timer, nullptr);
  const int timers = timer_count();
  delete s;
  // Exactly one timer fewer: the strip takes its own pending timer with it, which would otherwise
  // run on freed memory.
  EXPECT_EQ(timer_count(), timers - 1);
  step(20);  // nothing runs on the dead strip
}

// ---- the picture: a fader-layer screen ----

struct StripLook {
  const char* top;     // display name
  const char* name;    // name button
  int kind;            // 0 mono input, 1 stereo input, 2 output, 3 effect, 4 main
  int meter_mode;
  int32_t level;
  int32_t pan;
  int32_t meter[4];
  bool mute, solo, phantom;
};

void style_as_fader_layer(ChannelStrip* s, const StripLook& l) {
  // Both tables are indexed by kind, so kind must stay within 0..4 and a new kind needs an entry
  // in each.
  static const uint16_t name_colors[] = {0x8410, 0x8410, 0x7458, 0xF567, 0xE002};
  static const char* knobs[] = {"grey", "grey", "blue", "gold", "red"};
  obj_set_min_width(s, 142);
  obj_set_max_width(s, 180);
  // Equal growth lets the strips share the layer's width, within the minimum and maximum set
  // above.
  obj_set_flex_grow(s, 1);
  obj_set_height(s, pct(100));
  s->set_bg_color(0x3186);
  s->set_text_color(COLOR_WHITE);
  s->set_border_width(0);
  s->top_label->set_text_font(*font_16);
  s->name_button->set_pad_left(1);
  s->name_button->set_pad_right(1);
  s->name_button->set_bg_color(name_colors[l.kind]);
  fader_set_fill_color(s->fader, 0xF568);
  fader_set_knob_image(s->fader, res_path((std::string("res/assets/slider/normal/img_slider_") + knobs[l.kind] + ".png").c_str()));
  // The order matters: the mode creates the meters, the range then reaches each of them, and the
  // values come last. Set before the range, a value such as 114 would be held at the initial
  // maximum of 100.
  channel_strip_set_meter_mode(s, l.meter_mode);
  channel_strip_set_meter_range(s, -1, 0, 120);
  for (int i = 0; i < 4; ++i) channel_strip_set_meter(s, i, l.meter[i]);
  channel_strip_set_top_text(s, l.top);
  channel_strip_set_name(s, l.name);
  channel_strip_set_level(s, l.level);
  channel_strip_set_pan(s, l.pan);
  channel_strip_set_mute(s, l.mute);
  channel_strip_set_solo(s, l.solo);
  channel_strip_set_phantom(s, l.phantom);
  // Stereo inputs lose just the +48V button; outputs, effects and the main strip lose the pan as
  // well. Both keep their space, so the faders of all kinds line up.
  if (l.kind >= 1) channel_strip_hide_phantom(s);
  if (l.kind >= 2) channel_strip_hide_pan(s);
}

TEST_F(StripTest, ShotFaderLayer) {
  Box* layer = new Box(screen);
  obj_set_size(layer, 1280, 800);
  layer->set_bg_color(COLOR_BLACK);
  layer->set_bg_opa(OPA_COVER);
  layer->set_flex_flow(FLEX_FLOW_ROW);
  layer->set_flex_align(FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER);
  layer->set_pad_column(1);
  const StripLook looks[] = {
      {"通道1", "Kick", 0, 0, 0, 0, {84, 0, 0, 0}, false, false, true},
      {"通道2", "Vocal", 0, 0, -55, -30, {101, 0, 0, 0}, false, true, true},
      {"通道3", "通道3", 0, 0, -1200, 45, {12, 0, 0, 0}, true, false, false},
      {"通道9/10", "Keys", 1, 1, 35, 0, {72, 66, 0, 0}, false, false, false},
      {"辅助输出1", "Monitor", 2, 2, -100, 0, {90, 86, 114, 108}, false, false, false},
      {"效果器1", "效果器1", 3, 0, -210, 0, {48, 0, 0, 0}, false, false, false},
      {"效果器2", "效果器2", 3, 0, -1200, 0, {0, 0, 0, 0}, true, false, false},
      {"主输出", "主输出", 4, 1, 0, 0, {96, 92, 0, 0}, false, false, false},
  };
  std::vector<ChannelStrip*> strips;
  for (const StripLook& l : looks) {
    ChannelStrip* s = channel_strip_create(layer);
    style_as_fader_layer(s, l);
    // Effects have no +48V button to show, so the tag can take its place.
    if (l.kind == 3) {
      channel_strip_show_tag(s);
      // Picks one of two sample texts: the effect at -210 gets the first, the one at the bottom of
      // the fader, -1200, the second.
      channel_strip_set_tag_text(s, l.level > -1200 ? "大厅混响" : "延时");
    }
    strips.push_back(s);
  }
  layout();
  step(5);  // the tags settle over the +48V places
  layout();
  // Eight strips share the width between their 142..180 px limits.
  for (ChannelStrip* s : strips) EXPECT_NEAR(obj_geometry(s).width(), 159, 1);
  // The last strip must still end on the screen's last column: pixels left over from the division
  // are handed out, not left as a gap.
  EXPECT_EQ(obj_geometry(strips.back()).right(), 1279);
  EXPECT_TRUE(save_shot(screen, "strip"));
}

}  // namespace
