// The overview ("home") and the fader layer ("home_layer") on the whole main screen with
// its top bar: layouts and looks, the writes of faders, mute, "监听", "+48V" and pan,
// the routing of parameter changes, layers and arrows, the pan encoder, meters, names.
// Pictures: home_widget.png, home_widget_en.png, home_widget_layer_0.png,
// home_widget_layer_0_end.png, home_widget_layer_1.png, home_widget_layer_en.png (the
// names without "_widget" are the live program's, from the end-to-end tests).
#include <QImage>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/app_state.h"
#include "core/base/ui_handlers.h"
#include "core/link/connection.h"
#include "core/link/link_hooks.h"
#include "core/link/panel.h"
#include "core/model/defaults.h"
#include "core/model/link_groups.h"
#include "core/model/names.h"
#include "core/model/param_layout.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/model/step_tables.h"
#include "core/model/strips.h"
#include "core/model/value_format.h"
#include "core/text/translate.h"
#include "core/view/mixer_strips.h"
#include "support/mixing_screen.h"
#include "support/shots.h"
#include "support/ui_screen.h"
#include "ui/pages/mixing/home.h"
#include "ui/pages/mixing/home_layer.h"
#include "ui/shell/main_screen.h"
#include "ui/shell/page.h"
#include "ui/shell/top_bar.h"
#include "ui/shell/ui_handlers_install.h"
#include "ui/toolkit/bar.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/scroll.h"
#include "ui/toolkit/slider.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/pager.h"
#include "ui/widgets/selection_group.h"

namespace {

// The processing pages are stand-ins that note how they were opened.
struct Opened {
  PageId page;
  // For the processing pages this is the channel of the strip that was tapped.
  int32_t argument;
};
// Filled by standin_activate. SetUp empties it, and the tests clear it again just before the click
// they check, so that a size of 1 means exactly one activation.
std::vector<Opened> g_opened;

void standin_create(Box* page, PageId) {
  page->set_bg_color(0x2966);
  page->set_bg_opa(OPA_COVER);
}
int32_t standin_activate(Box*, int32_t argument) {
  // The page is taken from page_current_id(), not from a parameter, so an entry also shows that
  // the switch had already happened when the page was activated.
  g_opened.push_back({page_current_id(), argument});
  return 0;
}
#define STANDIN(id, name) \
  PageDescriptor { id, name, standin_create, nullptr, nullptr, standin_activate, nullptr, nullptr, nullptr, nullptr, nullptr }
const PageDescriptor INPUT_STANDIN = STANDIN(PAGE_INPUT, "input");
const PageDescriptor OUTPUT_STANDIN = STANDIN(PAGE_OUTPUT, "output");
const PageDescriptor EFX_STANDIN = STANDIN(PAGE_EFX, "efx");
const PageDescriptor PLAYER_STANDIN = STANDIN(PAGE_PLAYER, "player");
const PageDescriptor SETTING_STANDIN = STANDIN(PAGE_SETTING, "setting");

// Gives the stored code of a level in dB through table 14, the same table number the tests hand to
// step_index for the mini bars. Tests that need flags OR them in at bits 14 and 15.
uint16_t fader_raw(double db) { return display_to_raw(14, db); }

// Sets the level byte of a strip in its meter word.
void set_meter_byte(int kind, int channel, int8_t level) {
  const StripMeter m = strip_meter_id(kind, channel);
  uint16_t word = param_store[m.id];
  // The cast to uint8_t comes first so that a negative level is not sign-extended over the other
  // strip's half. Level -6 is 0xFA: with m.half set, a word of 0x8080 becomes 0xFA80, otherwise
  // 0x80FA.
  const uint16_t byte = static_cast<uint8_t>(level);
  word = m.half ? static_cast<uint16_t>((word & 0x00FF) | (byte << 8)) : static_cast<uint16_t>((word & 0xFF00) | byte);
  param_store[m.id] = word;
}

// Fixture for both pages on the whole main screen. A test writes the store first where the pages
// should start with those values, then calls build(), which ends on the overview, and then open()
// for another page. Meters move after go_live() as the fake clock is stepped.
class HomePagesTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(mixing_screen_start(screen));
    page_register(&INPUT_STANDIN);
    page_register(&OUTPUT_STANDIN);
    page_register(&EFX_STANDIN);
    g_opened.clear();
  }
  void TearDown() override {
    // The global hooks are cleared before ScreenTest::TearDown deletes the screen, so that no
    // notification can reach widgets that are gone. They are globals, so whatever stayed set would
    // also carry over into the next test.
    ui_handlers = {};
    link_hooks.indicators_refresh_all = nullptr;
    panel_pages = {};
    panel_reset();
    page_registry_clear();
    ScreenTest::TearDown();
    page_model_reset();
    // The English picture test changes the language; the other tests compare Chinese texts.
    tr_select("zh-cn");
  }

  // The main screen as start-up builds it, with the core's notifications routed to it.
  void build() {
    ui_handlers_install();
    // The overview is created and activated in here, so values stored before this call are already
    // on its strips afterwards.
    root = main_screen_create(screen, true);
    layout();
  }
  void open(PageId page, int32_t argument) {
    page_open(page, argument);
    // Clicks are aimed with widget coordinates, which are right only once the new page has been
    // laid out.
    layout();
  }
  void go_live() {
    // Both flags are needed: the meters keep still while offline and also while online before the
    // first full read is complete.
    link_online = true;
    dump_complete = true;
  }

  // A mixer in use: levels, switches, pans, names and meter words.
  void fill_store() {
    // From channel 8 on, the two channels of a stereo pair get the same level: 8 and 9 are both at
    // -3.0, 24 and 25 both at -5.0. The outputs below do the same from output 4 on.
    const double inputs[26] = {-2.5, -4.0, -6.5, 0.0, -1.5, -9.0, -14.0, -120.0, -3.0, -3.0, -7.5, -7.5, -20,
                               -20,  -30,  -30,  -40, -40,  -50,  -50,   -60,    -60,  -70,  -70,  -5.0, -5.0};
    for (int c = 0; c < 26; ++c) param_store[input_param(c, 8)] = fader_raw(inputs[c]);
    const double outputs[10] = {-3.0, -6.0, -10.0, -1.0, 0.0, 0.0, -120, -120, 2.5, 2.5};
    for (int o = 0; o < 10; ++o) param_store[output_param(o, 0)] = fader_raw(outputs[o]);
    param_store[effect_param(0, 0)] = fader_raw(-8.0);
    param_store[effect_param(1, 0)] = fader_raw(-15.0);
    // Slot 40 of an effect is what the tag of its strip on the fader layer shows.
    param_store[effect_param(0, 40)] = 3;
    param_store[effect_param(1, 40)] = 18;
    param_store[input_param(0, 1)] = 1;  // +48V on the two condensers
    param_store[input_param(1, 1)] = 1;
    // The mute words are inverted: 0 is muted, 1 is open. Inputs keep theirs in slot 6, outputs in
    // slot 2.
    param_store[input_param(6, 6)] = 0;  // input 7 muted
    param_store[output_param(2, 2)] = 0;
    param_store[input_param(3, 19)] = 0x84B0;  // monitored
    // A pan word is the position plus 100, so 100 is the centre: 70 - 100 = -30 reads L 30%, 145 -
    // 100 = 45 reads R 45%, and 0 is fully left.
    param_store[input_param(2, 7)] = 70;       // L 30%
    param_store[input_param(4, 7)] = 145;      // R 45%
    param_store[input_param(5, 7)] = 0;        // L 100%
    strip_name_store(0, "Kick");
    strip_name_store(1, "Snare");
    strip_name_store(2, "Hi-Hat");
    strip_name_store(4, "Vocal");
    strip_name_store(5, "Guitar");
    strip_name_store(26, "Monitor");
    // The sides of a pair differ here, so that the two bars of a stereo strip can be told apart in
    // the pictures. Inputs 10 and 11, at -1 and -2, are louder than 8 and 9 and therefore set the
    // bars of the input-8 strip.
    const int8_t input_levels[26] = {2, -6, -12, -3, 0, -8, -25, -60, -4, -9, -1, -2, -40,
                                     -40, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -10, -12};
    for (int c = 0; c < 26; ++c) set_meter_byte(KIND_INPUT, c, input_levels[c]);
    const int8_t output_levels[10] = {-5, -9, -128, -3, -2, -4, -128, -128, 1, 0};
    for (int o = 0; o < 10; ++o) set_meter_byte(KIND_OUTPUT, o, output_levels[o]);
    set_meter_byte(KIND_EFFECT, 0, -14);
    set_meter_byte(KIND_EFFECT, 1, -22);
  }

  // Adds up the fader's place on the screen, the knob's place inside the fader and half the knob's
  // size. The press has to land on the knob itself to take hold of it, wherever the current level
  // has put it.
  static QPoint knob_centre(const Fader* f) {
    return obj_coords(f).topLeft() + fader_knob_rect(f).topLeft() + QPoint(f->knob_w / 2, f->knob_h / 2);
  }
  // Drags a fader's knob to the top of its travel (+10 dB).
  void drag_to_top(Fader* f) {
    const QPoint k = knob_centre(f);
    press(k);
    // One jump to the fader's top edge, with no step() before the release: the value and the
    // queued write must follow from the pointer events alone, without a timer.
    move(QPoint(k.x(), obj_coords(f).top()));
    release(QPoint(k.x(), obj_coords(f).top()));
  }
  // Pixels of the widget's picture that are exactly `color`.
  static int count565(QWidget* w, uint16_t color) {
    const QImage img = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (color_to_565(img.pixel(x, y)) == color) ++n;
    return n;
  }

  Box* root = nullptr;
};

// ---- the overview ----

TEST_F(HomePagesTest, OverviewStripsLooksAndNames) {
  // This is the one stored name here; the other cases expect the display name that stands in for
  // an empty one.
  strip_name_store(0, "Kick");
  build();
  EXPECT_EQ(page_current_id(), PAGE_HOME);
  struct Case {
    // For a stereo pair this is the first of its two channels, as in 8 for inputs 9/10; the second
    // has no strip of its own.
    int kind, channel;
    uint16_t name_color;
    const char* knob;  // colour part of the knob image's name
    bool two_bars;
    const char* name;
  };
  const Case cases[] = {
      {KIND_INPUT, 0, 0x8410, "grey", false, "Kick"},
      {KIND_INPUT, 7, 0x8410, "grey", false, "通道8"},
      {KIND_INPUT, 8, PALETTE_GREEN, "green", true, "通道9/10"},  // stereo pair 9/10
      {KIND_INPUT, 24, PALETTE_GREEN, "green", true, "PC/MP3"},
      {KIND_OUTPUT, 0, 0x7458, "blue", false, "辅助输出1"},
      {KIND_OUTPUT, 4, 0x7458, "blue", true, "辅助输出5/6"},
      {KIND_EFFECT, 1, 0xF567, "gold", false, "效果器2"},
      {KIND_OUTPUT, 8, 0xE002, "red", true, "主输出"},
  };
  for (const Case& c : cases) {
    const HomeStrip* s = home_strip(c.kind, c.channel);
    ASSERT_NE(s, nullptr) << c.kind << "/" << c.channel;
    EXPECT_EQ(s->code, strip_code(c.kind, c.channel));
    // The user data is the strip's code itself carried in the pointer, not the address of
    // anything, so it must not be dereferenced.
    EXPECT_EQ(s->box->user_data(), reinterpret_cast<void*>(static_cast<uintptr_t>(s->code)));
    EXPECT_EQ(s->name->style_prop(STYLE_BG_COLOR), c.name_color) << c.name;
    // The overview takes its knobs from the small set of images, the fader layer from the normal
    // one. The colour in the name follows the kind of strip, except that stereo inputs are green
    // here and grey on the fader layer.
    EXPECT_NE(s->fader->knob_path.find(std::string("small/img_slider_") + c.knob), std::string::npos) << c.name;
    EXPECT_EQ(s->fader->knob_w, 30) << c.name;  // the knob image was read
    EXPECT_EQ(s->meters[1] != nullptr, c.two_bars) << c.name;
    EXPECT_EQ(s->name->text(), QString::fromUtf8(c.name));
    EXPECT_EQ(s->name->style_font().pixelSize(), 22);
    EXPECT_EQ(s->fader->style_prop(STYLE_BG_OPA), 0);
    EXPECT_EQ(s->fader->fill_color, 0xF568);
  }
  // Strips that the overview does not have.
  EXPECT_EQ(home_strip(KIND_INPUT, 9), nullptr);
  EXPECT_EQ(home_strip(KIND_INPUT, 10), nullptr);
  EXPECT_EQ(home_strip(KIND_OUTPUT, 5), nullptr);
  EXPECT_EQ(home_strip(KIND_OUTPUT, 9), nullptr);
  // Two rows filling the page area: ten strips, then eight, in the order of the sets.
  const QRect page = obj_coords(page_container_page(main_pages(), PAGE_HOME));
  for (int i = 0; i < HOME_STRIP_COUNT; ++i) {
    const QRect g = obj_coords(home_strip(HOME_STRIPS[i].kind, HOME_STRIPS[i].channel)->box);
    const bool first_row = i < 10;
    // QRect::bottom() and right() are the last pixel inside, so + 5 stands for a gap of 4 pixels:
    // after a box ending at 99 the next begins at 104.
    EXPECT_EQ(g.top(), first_row ? page.top() + 4 : obj_coords(home_strip(KIND_INPUT, 0)->box).bottom() + 5) << i;
    if (i != 0 && i != 10) {
      const QRect before = obj_coords(home_strip(HOME_STRIPS[i - 1].kind, HOME_STRIPS[i - 1].channel)->box);
      EXPECT_EQ(g.left(), before.right() + 5) << i;
      // The width of a row need not divide evenly among its strips, so neighbours may differ by
      // one pixel.
      EXPECT_NEAR(g.width(), before.width(), 1) << i;
    }
    if (i == 9 || i == 17) {
      EXPECT_EQ(g.right(), page.right() - 4) << i;
    }
  }
  // The level text stands clear above the bars.
  const HomeStrip* main = home_strip(KIND_OUTPUT, 8);
  EXPECT_LT(obj_coords(main->level).bottom(), obj_coords(main->meters[0]).top());
  EXPECT_EQ(obj_geometry(main->meters[0]).width(), 6);
}

// One drag has to reach four places: the stored word, the write queue, the strip's own text and
// the mini bar in the top bar. The cases cover each kind of strip and different flag bits, which
// belong to the stored word but not to the level.
TEST_F(HomePagesTest, OverviewFaderMoveWritesTheLevelKeepsTheFlagsAndMovesTheMiniBar) {
  struct Case {
    int kind, channel;
    uint16_t flags;  // bits 14 and 15 of the stored word
    // Place of the mini bar in the top bar. Under TOP_BAR_LAYER the cases have input 3 at 3, input
    // 24 at 9, effect 1 at 11 and the main output at 12; the aux outputs are under TOP_BAR_AUX, by
    // their own number.
    int bar_button, bar_index;
  };
  const Case cases[] = {
      {KIND_INPUT, 3, 0x4000, TOP_BAR_LAYER, 3},  {KIND_INPUT, 24, 0x8000, TOP_BAR_LAYER, 9},
      {KIND_OUTPUT, 2, 0xC000, TOP_BAR_AUX, 2},   {KIND_EFFECT, 1, 0x4000, TOP_BAR_LAYER, 11},
      {KIND_OUTPUT, 8, 0x0000, TOP_BAR_LAYER, 12},
  };
  for (const Case& c : cases)
    param_store[strip_fader_param(c.kind, c.channel)] = static_cast<uint16_t>(c.flags | fader_raw(-20.0));
  build();
  const int top = step_index(14, 10.0);
  for (const Case& c : cases) {
    const ParamId id = strip_fader_param(c.kind, c.channel);
    const HomeStrip* s = home_strip(c.kind, c.channel);
    Bar* mini = top_bar_mini_bar(top_bar(), c.bar_button, c.bar_index);
    // The fader counts in tenths of a dB, so -20.0 dB is -200 and +10.0 dB is 100.
    EXPECT_EQ(fader_value(s->fader), -200);
    EXPECT_EQ(s->level->text(), "-20.0\ndB");
    EXPECT_EQ(mini->value(), step_index(14, -20.0));  // entering the page showed it
    // Showing a stored value must not write it back; a write is queued by the user's move alone.
    EXPECT_FALSE(queue_has(write_queue, id));
    drag_to_top(s->fader);
    // The new level replaces the old one below the flags: for input 3 the word stays 0x4000 with
    // the code of +10 dB in place of that of -20 dB.
    EXPECT_EQ(param_get(id), c.flags | fader_raw(10.0)) << id;
    EXPECT_TRUE(queue_has(write_queue, id)) << id;
    EXPECT_EQ(fader_value(s->fader), 100);
    EXPECT_EQ(s->level->text(), "10.0\ndB");
    EXPECT_EQ(mini->value(), top) << id;
  }
  // Down to the bottom: minus infinity, flags still kept.
  const HomeStrip* s = home_strip(KIND_INPUT, 3);
  const QPoint k = knob_centre(s->fader);
  press(k);
  move(QPoint(k.x(), obj_coords(s->fader).bottom()));
  release(QPoint(k.x(), obj_coords(s->fader).bottom()));
  // The code of minus infinity is 0, so just the flag 0x4000 is left in the word.
  EXPECT_EQ(param_get(input_param(3, 8)), 0x4000);
  EXPECT_EQ(s->level->text(), QString::fromUtf8("-∞\ndB"));
  EXPECT_EQ(top_bar_mini_bar(top_bar(), TOP_BAR_LAYER, 3)->value(), 0);
}

TEST_F(HomePagesTest, OverviewShowsOnlyTheFadersOfItsStrips) {
  build();
  // Takes the fader value and level text of all the strips as one line each, for example "-75
  // -7.5\ndB". Comparing the lists from before and after a change also finds a strip that moved
  // when it should not have.
  auto snapshot = [] {
    std::vector<std::string> out;
    for (const StripRef& r : HOME_STRIPS) {
      const HomeStrip* s = home_strip(r.kind, r.channel);
      out.push_back(std::to_string(fader_value(s->fader)) + " " + s->level->text().toStdString());
    }
    return out;
  };
  struct Case {
    ParamId id;
    int strip;  // index in HOME_STRIPS, -1: none shows it
  };
  // The first eight give the order of HOME_STRIPS: inputs from 0, input 24 at 9, outputs from 10,
  // effects at 15 and 16, the main output at 17. The -1 cases are second channels of pairs, a
  // channel without a strip, a DCA, and slots of shown strips that are not levels.
  const Case cases[] = {
      {input_param(0, 8), 0},    {input_param(8, 8), 8},    {input_param(24, 8), 9},  {output_param(0, 0), 10},
      {output_param(4, 0), 14},  {effect_param(0, 0), 15},  {effect_param(1, 0), 16}, {output_param(8, 0), 17},
      {input_param(9, 8), -1},   {input_param(10, 8), -1},  {input_param(25, 8), -1}, {output_param(5, 0), -1},
      {output_param(9, 0), -1},  {input_param(3, 6), -1},   {input_param(3, 7), -1},  {dca_param(0, 0), -1},
      {output_param(2, 2), -1},
  };
  const uint16_t value = 0x4000 | fader_raw(-7.5);
  for (const Case& c : cases) {
    const std::vector<std::string> before = snapshot();
    // The store is written before the notification, so a handler finds the same value whether it
    // uses its argument or reads the store.
    param_store[c.id] = value;
    ui_handlers.param_changed(c.id, value, 1);
    const std::vector<std::string> after = snapshot();
    for (int i = 0; i < HOME_STRIP_COUNT; ++i) {
      if (i == c.strip) EXPECT_EQ(after[i], "-75 -7.5\ndB") << c.id;
      else EXPECT_EQ(after[i], before[i]) << c.id << " moved strip " << i;
    }
  }
}

// The page opened depends on the kind of strip and its argument is the channel, the first one for
// a pair. The name box and the area beside the fader must both lead there, while the fader keeps
// its presses to itself.
TEST_F(HomePagesTest, TappingAStripOpensItsProcessingPage) {
  build();
  struct Case {
    int kind, channel;
    bool on_name;  // the name box, or the strip beside the fader
    PageId page;
  };
  const Case cases[] = {
      {KIND_INPUT, 4, true, PAGE_INPUT},  {KIND_INPUT, 24, false, PAGE_INPUT}, {KIND_OUTPUT, 3, false, PAGE_OUTPUT},
      {KIND_OUTPUT, 8, true, PAGE_OUTPUT}, {KIND_EFFECT, 1, false, PAGE_EFX},
  };
  for (const Case& c : cases) {
    // The click of the round before left the overview, so it has to be opened and laid out again
    // before a strip can be hit.
    open(PAGE_HOME, 0);
    g_opened.clear();
    const HomeStrip* s = home_strip(c.kind, c.channel);
    click(centre(c.on_name ? static_cast<QWidget*>(s->name) : s->meter_box));
    ASSERT_EQ(g_opened.size(), 1u) << c.kind << "/" << c.channel;
    EXPECT_EQ(g_opened[0].page, c.page);
    EXPECT_EQ(g_opened[0].argument, c.channel);
  }
  // A press that drags the fader opens nothing.
  open(PAGE_HOME, 0);
  g_opened.clear();
  drag_to_top(home_strip(KIND_INPUT, 0)->fader);
  EXPECT_TRUE(g_opened.empty());
  EXPECT_EQ(page_current_id(), PAGE_HOME);
}

// ---- meters ----

TEST_F(HomePagesTest, OverviewMetersRiseAtOnceAndFallFivePerTick) {
  // 0x80 is -128 as a signed byte, and the word holds it in both halves, so both strips of each
  // word are silent.
  for (int id = PARAM_METER_FIRST; id <= PARAM_METER_LAST; ++id) param_store[id] = 0x8080;  // silence
  build();
  const HomeStrip* in0 = home_strip(KIND_INPUT, 0);
  const HomeStrip* in8 = home_strip(KIND_INPUT, 8);
  const HomeStrip* aux56 = home_strip(KIND_OUTPUT, 4);
  EXPECT_TRUE(home_meters_running());
  // Offline, or online before the full read: the bars keep still.
  set_meter_byte(KIND_INPUT, 0, 14);
  // The meters tick every 20 ms, so this is five chances for a bar to move wrongly.
  step(100);
  EXPECT_EQ(meter_value(in0->meters[0]), 0);
  link_online = true;
  step(100);
  EXPECT_EQ(meter_value(in0->meters[0]), 0);
  dump_complete = true;
  step(20);
  EXPECT_EQ(meter_value(in0->meters[0]), 120);  // segment 12 at once
  set_meter_byte(KIND_INPUT, 0, -128);
  // The target is already 0, but the bar gives up just 5 per tick: 120, 115, 110, 105, 100.
  for (int expected : {115, 110, 105, 100}) {
    step(20);
    EXPECT_EQ(meter_value(in0->meters[0]), expected);
  }
  set_meter_byte(KIND_INPUT, 0, 0);  // segment 7: a rise to 70 is not waited for
  step(20);
  // A segment counts ten, so the target is 70. The bar at 100 is still above it and goes on
  // falling by 5.
  EXPECT_EQ(meter_value(in0->meters[0]), 95);
  // Inputs 10 and 11 have no strip: they move the bars of the input-8 strip when louder.
  set_meter_byte(KIND_INPUT, 8, -40);
  set_meter_byte(KIND_INPUT, 9, 5);
  set_meter_byte(KIND_INPUT, 10, 3);
  set_meter_byte(KIND_INPUT, 11, -128);
  // The first bar takes the louder of inputs 8 and 10, the second the louder of 9 and 11: 3
  // against -40 gives 80, and 5 against -128 gives 90.
  step(20);
  EXPECT_EQ(meter_value(in8->meters[0]), 80);  // input 10: segment 8
  EXPECT_EQ(meter_value(in8->meters[1]), 90);  // input 9: segment 9
  // Aux 5/6: the second bar follows output 5.
  set_meter_byte(KIND_OUTPUT, 4, -20);
  set_meter_byte(KIND_OUTPUT, 5, -2);
  step(20);
  // A quiet level still shows: -20 reaches segment 2. Output 5 at -2 reaches segment 6 and has a
  // bar of its own, so neither side hides the other.
  EXPECT_EQ(meter_value(aux56->meters[0]), 20);
  EXPECT_EQ(meter_value(aux56->meters[1]), 60);
  // The link lost: the bars stop where they are.
  link_online = false;
  set_meter_byte(KIND_OUTPUT, 5, -128);
  step(100);
  EXPECT_EQ(meter_value(aux56->meters[1]), 60);
}

// The page in view decides which meter words are asked for, so that the link is not loaded with
// levels nobody sees. The read queue shows what was requested.
TEST_F(HomePagesTest, MeterWordsPolledPerPageAndLayer) {
  build();
  go_live();
  auto polled = [&] {
    // Emptied first, so that what is found after the 50 ms was asked for within them and is not
    // left from the activation or an earlier call.
    param_cancel_all();
    step(50);
    std::vector<int> ids;
    for (int id = PARAM_METER_FIRST; id <= PARAM_METER_LAST; ++id)
      if (queue_has(read_queue, static_cast<ParamId>(id))) ids.push_back(id);
    return ids;
  };
  // Thirteen words for the overview. The first fader layer below adds 8, 9 and 46, which makes
  // sixteen.
  EXPECT_EQ(polled(), (std::vector<int>{2, 3, 4, 5, 6, 7, 14, 41, 42, 43, 44, 45, 47}));
  open(PAGE_HOME_LAYER, 0);
  EXPECT_FALSE(home_meters_running());
  EXPECT_TRUE(home_layer_meters_running());
  EXPECT_EQ(polled(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 14, 41, 42, 43, 44, 45, 46, 47}));
  open(PAGE_HOME_LAYER, 1);
  // This layer shows outputs 0 to 5, and a word carries two levels, so three words are enough.
  EXPECT_EQ(polled(), (std::vector<int>{43, 44, 45}));
  // Not while offline; and nothing once the page is left.
  link_online = false;
  EXPECT_TRUE(polled().empty());
  link_online = true;
  open(PAGE_INPUT, 0);
  EXPECT_FALSE(home_layer_meters_running());
  EXPECT_TRUE(polled().empty());
  open(PAGE_HOME, 0);
  EXPECT_TRUE(home_meters_running());
  EXPECT_EQ(polled().size(), 13u);
}

TEST_F(HomePagesTest, FaderLayerMetersDrawTheShownLayer) {
  build();
  open(PAGE_HOME_LAYER, 0);
  go_live();
  // The same output has a separate strip on each layer, so the first argument decides which of the
  // two widgets is looked at.
  ChannelStrip* aux56_0 = home_layer_strip(0, KIND_OUTPUT, 4);
  ChannelStrip* aux56_1 = home_layer_strip(1, KIND_OUTPUT, 4);
  ChannelStrip* in8 = home_layer_strip(0, KIND_INPUT, 8);
  // Aux 5/6 has one bar among the other strips of layer 0 and two on its own layer.
  EXPECT_EQ(aux56_0->meters[1], nullptr);
  ASSERT_NE(aux56_1->meters[1], nullptr);
  // Twelve segments of ten each make the full range.
  EXPECT_EQ(aux56_0->meters[0]->meter.max, 120);
  set_meter_byte(KIND_OUTPUT, 4, -6);
  set_meter_byte(KIND_OUTPUT, 5, 10);
  set_meter_byte(KIND_INPUT, 8, -128);
  set_meter_byte(KIND_INPUT, 9, -128);
  set_meter_byte(KIND_INPUT, 10, -9);
  set_meter_byte(KIND_INPUT, 11, -3);
  step(20);
  // The single bar follows output 4 alone: -6 gives 40, while output 5 at 10 would give 110, as
  // the second bar on layer 1 shows further down.
  EXPECT_EQ(channel_strip_meter(aux56_0, 0), 40);
  EXPECT_EQ(channel_strip_meter(in8, 0), 30);  // from input 10
  EXPECT_EQ(channel_strip_meter(in8, 1), 50);  // from input 11
  EXPECT_EQ(channel_strip_meter(aux56_1, 0), 0);  // layer 1 is not shown
  open(PAGE_HOME_LAYER, 1);
  step(20);
  EXPECT_EQ(channel_strip_meter(aux56_1, 0), 40);
  EXPECT_EQ(channel_strip_meter(aux56_1, 1), 110);
  // Layer 0 rests while hidden.
  set_meter_byte(KIND_INPUT, 10, 14);
  step(100);
  // Level 14 would lift this bar to 120 within one tick if layer 0 were still being drawn.
  EXPECT_EQ(channel_strip_meter(in8, 0), 30);
  // Falling: 5 per 20 ms.
  set_meter_byte(KIND_OUTPUT, 5, -128);
  step(40);
  // Two ticks of 5 from 110.
  EXPECT_EQ(channel_strip_meter(aux56_1, 1), 100);
}

// ---- the fader layer ----

TEST_F(HomePagesTest, FaderLayerStripsLooks) {
  build();
  open(PAGE_HOME_LAYER, 0);
  struct Case {
    // The same output may appear twice, on layer 0 and on layer 1, with a different number of
    // meters.
    int layer, kind, channel;
    uint16_t name_color;
    const char* knob;
    bool phantom, pan, two_meters, tag;
  };
  const Case cases[] = {
      {0, KIND_INPUT, 0, 0x8410, "grey", true, true, false, false},
      {0, KIND_INPUT, 8, 0x8410, "grey", false, true, true, false},  // stereo: grey, no +48V
      {0, KIND_INPUT, 24, 0x8410, "grey", false, true, true, false},
      {0, KIND_OUTPUT, 0, 0x7458, "blue", false, false, false, false},
      {0, KIND_OUTPUT, 4, 0x7458, "blue", false, false, false, false},
      {0, KIND_EFFECT, 0, 0xF567, "gold", false, false, false, true},
      {0, KIND_OUTPUT, 8, 0xE002, "red", false, false, true, false},
      {1, KIND_OUTPUT, 3, 0x7458, "blue", false, false, false, false},
      {1, KIND_OUTPUT, 4, 0x7458, "blue", false, false, true, false},
  };
  for (const Case& c : cases) {
    ChannelStrip* s = home_layer_strip(c.layer, c.kind, c.channel);
    ASSERT_NE(s, nullptr);
    const std::string what = std::to_string(c.layer) + ":" + std::to_string(c.kind) + "/" + std::to_string(c.channel);
    EXPECT_EQ(channel_strip_user_data(s), reinterpret_cast<void*>(static_cast<uintptr_t>(strip_code(c.kind, c.channel))));
    EXPECT_EQ(s->name_button->style_prop(STYLE_BG_COLOR), c.name_color) << what;
    EXPECT_NE(s->fader->knob_path.find(std::string("normal/img_slider_") + c.knob), std::string::npos) << what;
    EXPECT_EQ(s->phantom_button->effective_opa() > 0, c.phantom) << what;
    // The button exists on strips without +48V too and is made transparent there. Transparency
    // alone does not stop clicks, so that it takes none is checked separately.
    EXPECT_EQ(s->phantom_button->clickable(), c.phantom) << what;
    EXPECT_EQ(s->pan_slider->effective_opa() > 0, c.pan) << what;
    EXPECT_EQ(s->meters[1] != nullptr, c.two_meters) << what;
    EXPECT_EQ(s->tag_label != nullptr, c.tag) << what;
    EXPECT_EQ(s->style_prop(STYLE_BG_COLOR), 0x3186);
    EXPECT_EQ(s->fader->fill_color, 0xF568);
    EXPECT_EQ(s->top_label->text(), QString::fromUtf8(strip_display_name(c.kind, c.channel)));
    EXPECT_EQ(s->top_label->style_font().pixelSize(), 16);
  }
  EXPECT_EQ(home_layer_strip(0, KIND_INPUT, 9), nullptr);
  EXPECT_EQ(home_layer_strip(1, KIND_INPUT, 0), nullptr);
  // Index 17 is the main output at the end of layer 0. Layer 1 has its five strips at 0 to 4, so 5
  // gives null.
  EXPECT_EQ(home_layer_strip_at(0, 17), home_layer_strip(0, KIND_OUTPUT, 8));
  EXPECT_EQ(home_layer_strip_at(1, 5), nullptr);
  // Layer 0 is wider than the screen: its strips take their least width and scroll.
  for (int i = 0; i < HOME_LAYER0_STRIPS; ++i) EXPECT_EQ(obj_geometry(home_layer_strip_at(0, i)).width(), 142) << i;
  // Layer 1: the five aux strips at their widest, the filler takes the rest.
  open(PAGE_HOME_LAYER, 1);
  // Five strips of 180 pixels make 900, less than the 1280 of the screen, which leaves room for
  // the filler. On layer 0, eighteen strips of 142 already need 2556.
  for (int i = 0; i < HOME_LAYER1_STRIPS; ++i) EXPECT_EQ(obj_geometry(home_layer_strip_at(1, i)).width(), 180) << i;
  Box* layer1 = home_layer_layer(1);
  QWidget* filler = obj_child(layer1, -1);
  // right() is the last pixel inside, hence the - 1 for a filler that reaches the layer's edge.
  EXPECT_EQ(obj_geometry(filler).right(), obj_geometry(layer1).width() - 1);
  EXPECT_EQ(box_cast(filler)->style_prop(STYLE_BG_COLOR), 0x3186);
}

// The same path as on the overview, for strips that may lie outside the view and for outputs that
// have a strip on both layers. The level text here is on one line, "10.0dB", where the overview
// breaks it before the unit.
TEST_F(HomePagesTest, FaderLayerFaderMovesOnBothLayers) {
  struct Case {
    int layer, kind, channel;
    uint16_t flags;
    int bar_button, bar_index;
  };
  const Case cases[] = {
      {0, KIND_INPUT, 1, 0x8000, TOP_BAR_LAYER, 1},  {0, KIND_INPUT, 8, 0x4000, TOP_BAR_LAYER, 8},
      {0, KIND_EFFECT, 0, 0xC000, TOP_BAR_LAYER, 10}, {0, KIND_OUTPUT, 8, 0x4000, TOP_BAR_LAYER, 12},
      {0, KIND_OUTPUT, 1, 0x4000, TOP_BAR_AUX, 1},   {1, KIND_OUTPUT, 3, 0x8000, TOP_BAR_AUX, 3},
  };
  for (const Case& c : cases)
    param_store[strip_fader_param(c.kind, c.channel)] = static_cast<uint16_t>(c.flags | fader_raw(-30.0));
  build();
  const int top = step_index(14, 10.0);
  for (const Case& c : cases) {
    open(PAGE_HOME_LAYER, c.layer);
    ChannelStrip* s = home_layer_strip(c.layer, c.kind, c.channel);
    // Pointer input goes through the window, so a strip that is scrolled out of view cannot be
    // hit. No step() follows, so the scroll has to be complete when this returns.
    scroll_to_view(s, false);
    layout();
    const ParamId id = strip_fader_param(c.kind, c.channel);
    Bar* mini = top_bar_mini_bar(top_bar(), c.bar_button, c.bar_index);
    EXPECT_EQ(fader_value(s->fader), -300) << id;
    EXPECT_EQ(mini->value(), step_index(14, -30.0)) << id;
    drag_to_top(s->fader);
    EXPECT_EQ(param_get(id), c.flags | fader_raw(10.0)) << id;
    EXPECT_TRUE(queue_has(write_queue, id)) << id;
    EXPECT_EQ(s->level_label->text(), "10.0dB");
    EXPECT_EQ(mini->value(), top) << id;
  }
}

TEST_F(HomePagesTest, FaderLayerButtonsAndPanWrite) {
  build();
  open(PAGE_HOME_LAYER, 0);
  ChannelStrip* in2 = home_layer_strip(0, KIND_INPUT, 2);
  ChannelStrip* out1 = home_layer_strip(0, KIND_OUTPUT, 1);
  ChannelStrip* fx0 = home_layer_strip(0, KIND_EFFECT, 0);
  struct Case {
    ChannelStrip* strip;
    // Pointer to member, so that one loop can click a different button of each strip.
    Box* ChannelStrip::*button;
    ParamId id;
    uint16_t after_first, after_second;  // the word written by two clicks
  };
  // Mute goes to 0 first because 0 means muted. The monitor word of an input is the level 0x04B0,
  // which is 1200, with 0x8000 added for on and 0x4000 for off; outputs and effects write plain
  // 1200 and 0.
  const Case cases[] = {
      {in2, &ChannelStrip::mute_button, input_param(2, 6), 0, 1},
      {in2, &ChannelStrip::solo_button, input_param(2, 19), 0x84B0, 0x44B0},
      {in2, &ChannelStrip::phantom_button, input_param(2, 1), 1, 0},
      {out1, &ChannelStrip::mute_button, output_param(1, 2), 0, 1},
      {out1, &ChannelStrip::solo_button, output_param(1, 12), 1200, 0},
      {fx0, &ChannelStrip::mute_button, effect_param(0, 1), 0, 1},
      {fx0, &ChannelStrip::solo_button, effect_param(0, 12), 1200, 0},
  };
  for (const Case& c : cases) {
    scroll_to_view(c.strip, false);
    layout();
    // Drops the writes of the round before, so that the check below sees the one from this click.
    param_cancel_all();
    click(centre(c.strip->*c.button));
    EXPECT_EQ(param_get(c.id), c.after_first) << c.id;
    EXPECT_TRUE(queue_has(write_queue, c.id)) << c.id;
    click(centre(c.strip->*c.button));
    EXPECT_EQ(param_get(c.id), c.after_second) << c.id;
  }
  // The monitor word of an input keeps its level behind the off flag.
  param_store[input_param(3, 19)] = 0x8000 | 900;
  ChannelStrip* in3 = home_layer_strip(0, KIND_INPUT, 3);
  scroll_to_view(in3, false);
  layout();
  // The stored level 900 does not count as on, so this click switches the monitor on and puts in
  // 1200. The next one keeps that 1200 and exchanges the flag, which gives 0x44B0.
  click(centre(in3->solo_button));  // on
  click(centre(in3->solo_button));  // off
  EXPECT_EQ(param_get(input_param(3, 19)), 0x4000 | 0x04B0);
  // Pan: the slider's position as a pan code.
  const QRect pan = obj_coords(in3->pan_slider);
  press(QPoint(pan.left() + pan.width() * 3 / 4, pan.center().y()));
  release(QPoint(pan.left() + pan.width() * 3 / 4, pan.center().y()));
  // Three quarters of the width is halfway from the centre to the right end, so 50 on a scale of
  // -100 to 100. The stored code is then about 150; one step of tolerance covers the rounding of
  // the pixel position.
  EXPECT_NEAR(channel_strip_pan(in3), 50, 1);
  EXPECT_EQ(param_get(input_param(3, 7)), 100 + channel_strip_pan(in3));
  EXPECT_TRUE(queue_has(write_queue, input_param(3, 7)));
  // The +48V of a stereo input is hidden and takes no click.
  ChannelStrip* in8 = home_layer_strip(0, KIND_INPUT, 8);
  scroll_to_view(in8, false);
  layout();
  param_cancel_all();
  click(centre(in8->phantom_button));
  EXPECT_FALSE(queue_has(write_queue, input_param(8, 1)));
  EXPECT_EQ(param_get(input_param(8, 1)), 0);
  // "进入" opens the processing page; the name button does nothing.
  g_opened.clear();
  click(centre(in8->name_button));
  EXPECT_TRUE(g_opened.empty());
  click(centre(in8->enter_button));
  ASSERT_EQ(g_opened.size(), 1u);
  EXPECT_EQ(g_opened[0].page, PAGE_INPUT);
  EXPECT_EQ(g_opened[0].argument, 8);
  open(PAGE_HOME_LAYER, 1);
  g_opened.clear();
  click(centre(home_layer_strip(1, KIND_OUTPUT, 4)->enter_button));
  ASSERT_EQ(g_opened.size(), 1u);
  EXPECT_EQ(g_opened[0].page, PAGE_OUTPUT);
  EXPECT_EQ(g_opened[0].argument, 4);
}

// Values arriving from the core must find their strip by kind, channel and slot, and go to the
// layer in view. A change to the hidden layer is not lost: it stays in the store and is shown when
// that layer is activated.
TEST_F(HomePagesTest, FaderLayerRoutesChangesByKindSlotAndShownLayer) {
  build();
  open(PAGE_HOME_LAYER, 0);
  ChannelStrip* in3 = home_layer_strip(0, KIND_INPUT, 3);
  // Does what an incoming change does: the store gets the value, then the installed handler is
  // told.
  auto push = [](ParamId id, uint16_t value) {
    param_store[id] = value;
    ui_handlers.param_changed(id, value, 1);
  };
  push(input_param(3, 1), 1);
  EXPECT_TRUE(channel_strip_phantom(in3));
  push(input_param(3, 6), 0);
  EXPECT_TRUE(channel_strip_mute(in3));
  push(input_param(3, 6), 1);
  EXPECT_FALSE(channel_strip_mute(in3));
  push(input_param(3, 7), 30);
  EXPECT_EQ(channel_strip_pan(in3), -70);
  EXPECT_EQ(in3->pan_label->text(), "L 70%");
  // Both flag bits are set here to show that they do not disturb the level: it still reads -12.5
  // dB, or -125 in tenths.
  push(input_param(3, 8), 0xC000 | fader_raw(-12.5));
  EXPECT_EQ(fader_value(in3->fader), -125);
  EXPECT_EQ(in3->level_label->text(), "-12.5dB");
  push(input_param(3, 8), 0);
  EXPECT_EQ(in3->level_label->text(), QString::fromUtf8("-∞"));
  // Bit 15 is not what decides: with the level 0x04B0 and bit 14 clear the monitor is on either
  // way.
  for (uint16_t word : {0x84B0, 0x04B0}) {
    push(input_param(3, 19), word);
    EXPECT_TRUE(channel_strip_solo(in3)) << word;
  }
  // Two ways to be off: 0x44B0 has its level but also the off flag, while 0x8000 and 0x0000 have
  // no level.
  for (uint16_t word : {0x44B0, 0x8000, 0x0000}) {
    push(input_param(3, 19), word);
    EXPECT_FALSE(channel_strip_solo(in3)) << word;
  }
  ChannelStrip* fx1 = home_layer_strip(0, KIND_EFFECT, 1);
  push(effect_param(1, 40), 5);
  EXPECT_EQ(fx1->tag_label->text(), QString::fromUtf8(format_param(effect_param(1, 40))));
  // Without this the comparison above would also pass if both texts were empty.
  EXPECT_FALSE(fx1->tag_label->text().isEmpty());
  push(effect_param(1, 1), 0);
  EXPECT_TRUE(channel_strip_mute(fx1));
  push(effect_param(1, 12), 1200);
  EXPECT_TRUE(channel_strip_solo(fx1));
  push(output_param(8, 2), 0);
  EXPECT_TRUE(channel_strip_mute(home_layer_strip(0, KIND_OUTPUT, 8)));
  push(input_param(24, 6), 0);
  EXPECT_TRUE(channel_strip_mute(home_layer_strip(0, KIND_INPUT, 24)));

  // Aux 1-4 and 5/6: the strips of the layer shown.
  ChannelStrip* aux2_0 = home_layer_strip(0, KIND_OUTPUT, 2);
  ChannelStrip* aux2_1 = home_layer_strip(1, KIND_OUTPUT, 2);
  push(output_param(2, 0), fader_raw(-4.0));
  EXPECT_EQ(fader_value(aux2_0->fader), -40);
  // The strip on the hidden layer is left as it was; it catches up when layer 1 is opened.
  EXPECT_NE(fader_value(aux2_1->fader), -40);
  open(PAGE_HOME_LAYER, 1);  // activation shows every stored value on the new layer
  EXPECT_EQ(fader_value(aux2_1->fader), -40);
  push(output_param(2, 0), fader_raw(-2.0));
  push(output_param(2, 2), 0);
  EXPECT_EQ(fader_value(aux2_1->fader), -20);
  EXPECT_TRUE(channel_strip_mute(aux2_1));
  // The roles are now swapped: layer 0 is hidden and keeps the -4.0 dB and the open mute it last
  // showed.
  EXPECT_EQ(fader_value(aux2_0->fader), -40);
  EXPECT_FALSE(channel_strip_mute(aux2_0));

  // Strips the page does not have, and slots no strip shows.
  open(PAGE_HOME_LAYER, 0);
  ChannelStrip* in8 = home_layer_strip(0, KIND_INPUT, 8);
  const int32_t level8 = fader_value(in8->fader);
  // Input 8 is the neighbour a wrongly rounded pair number would hit, and 0 would be plain to see
  // there: minus infinity in a level slot, muted in a mute slot.
  for (ParamId id : {input_param(9, 8), input_param(10, 8), input_param(11, 6), output_param(5, 0), output_param(9, 2)}) {
    push(id, 0);
  }
  EXPECT_EQ(fader_value(in8->fader), level8);
  EXPECT_FALSE(channel_strip_mute(in8));
  push(input_param(3, 9), 0);  // a bus send
  // Taken for a pan, the 0 would have moved the slider to -100.
  EXPECT_EQ(channel_strip_pan(in3), -70);
}

TEST_F(HomePagesTest, ActivationChoosesOrKeepsTheLayerAndClearsThePanSelection) {
  build();
  Box* pager = nullptr;
  struct Case {
    int32_t argument;
    int shown;
  };
  // The order of the rows matters, because -1 keeps the layer left by the row before: 1 after the
  // first, 0 after the third. 7 is not the number of a layer and leaves layer 1 in view.
  const Case cases[] = {{1, 1}, {-1, 1}, {0, 0}, {-1, 0}, {1, 1}, {7, 1}};
  for (const Case& c : cases) {
    open(PAGE_HOME, 0);  // leaving and coming back: the shown layer survives
    open(PAGE_HOME_LAYER, c.argument);
    pager = home_layer_pager();
    EXPECT_EQ(home_layer_shown(), c.shown) << c.argument;
    EXPECT_EQ(pager_visible_index(pager), c.shown) << c.argument;
    // With two layers, 1 - shown is the other one, so the two checks together say that exactly one
    // is visible.
    EXPECT_FALSE(home_layer_layer(c.shown)->isHidden());
    EXPECT_TRUE(home_layer_layer(1 - c.shown)->isHidden());
  }
  // Opening the shown page again only activates it: -1 keeps layer 1.
  open(PAGE_HOME_LAYER, -1);
  EXPECT_EQ(home_layer_shown(), 1);
  // The pan selection: a click selects, activation and leaving clear it.
  open(PAGE_HOME_LAYER, 0);
  ChannelStrip* in1 = home_layer_strip(0, KIND_INPUT, 1);
  ChannelStrip* in5 = home_layer_strip(0, KIND_INPUT, 5);
  click(centre(in1->pan_slider));
  EXPECT_EQ(selection_group_selected(home_layer_pan_group()), in1->pan_slider);
  EXPECT_TRUE(in1->pan_slider->checked());
  // The selected slider is marked by a glow, made as a shadow: its width is 12 while selected and
  // goes back to 0 when the selection is cleared. The opacity of 153 out of 255 is 60 percent.
  EXPECT_EQ(in1->pan_slider->style_prop(STYLE_SHADOW_COLOR), 0x24BE);
  EXPECT_EQ(in1->pan_slider->style_prop(STYLE_SHADOW_WIDTH), 12);
  click(centre(in5->pan_slider));
  EXPECT_FALSE(in1->pan_slider->checked());
  EXPECT_TRUE(in5->pan_slider->checked());
  EXPECT_EQ(in5->pan_slider->style_prop(STYLE_SHADOW_OPA), 153);
  open(PAGE_HOME_LAYER, -1);
  EXPECT_EQ(selection_group_selected(home_layer_pan_group()), nullptr);
  EXPECT_FALSE(in5->pan_slider->checked());
  EXPECT_EQ(in5->pan_slider->style_prop(STYLE_SHADOW_WIDTH), 0);
  // Selected once more so that leaving the page, and not the activation before, is what clears it.
  click(centre(in5->pan_slider));
  open(PAGE_HOME, 0);
  EXPECT_EQ(selection_group_selected(home_layer_pan_group()), nullptr);
}

TEST_F(HomePagesTest, EncoderStepsTheSelectedInputPanOnLayerZeroOnly) {
  build();
  open(PAGE_HOME_LAYER, 0);
  Box* page = page_container_page(main_pages(), PAGE_HOME_LAYER);
  ChannelStrip* in4 = home_layer_strip(0, KIND_INPUT, 4);
  const ParamId pan = input_param(4, 7);
  ASSERT_EQ(param_get(pan), 100);
  // Calls the page's own hook directly, also while another page is shown, so that the hook's own
  // checks have to refuse the step.
  auto turn = [&](int index, int delta) { home_layer_page.encoder(page, index, delta); };
  turn(0, 1);  // nothing selected
  EXPECT_EQ(param_get(pan), 100);
  click(centre(in4->pan_slider));
  ASSERT_EQ(selection_group_selected(home_layer_pan_group()), in4->pan_slider);
  const uint16_t start = param_get(pan);  // the click itself may have moved it
  turn(0, 1);
  EXPECT_EQ(param_get(pan), start + 1);
  EXPECT_EQ(channel_strip_pan(in4), start + 1 - 100);  // shown through the notification
  EXPECT_TRUE(queue_has(write_queue, pan));
  // A call moves the pan by one step whatever the size of delta. From start + 1, the -3 leads to
  // start and the -1 to start - 1.
  turn(0, -3);
  turn(0, -1);
  EXPECT_EQ(param_get(pan), start - 1);
  turn(1, 1);  // another encoder
  EXPECT_EQ(param_get(pan), start - 1);
  // Not on the aux layer, and not while another page is shown.
  open(PAGE_HOME_LAYER, 1);
  // Opening the layer cleared the selection, so it is set again by hand. With a slider selected,
  // the layer shown is the one thing that can stop the step.
  selection_group_select(home_layer_pan_group(), in4->pan_slider);
  turn(0, 1);
  EXPECT_EQ(param_get(pan), start - 1);
  open(PAGE_HOME_LAYER, 0);
  selection_group_select(home_layer_pan_group(), in4->pan_slider);
  open(PAGE_HOME, 0);
  selection_group_select(home_layer_pan_group(), in4->pan_slider);
  turn(0, 1);
  EXPECT_EQ(param_get(pan), start - 1);
  // -1 keeps layer 0, so with the selection restored all conditions hold again and the pan goes
  // from start - 1 back to start.
  open(PAGE_HOME_LAYER, -1);
  selection_group_select(home_layer_pan_group(), in4->pan_slider);
  turn(0, 1);
  EXPECT_EQ(param_get(pan), start);
}

// An arrow is visible exactly when strips are hidden on its side, so the test visits the left end,
// the right end, a place between them and a layer that fits.
TEST_F(HomePagesTest, ArrowsShowWhatIsHiddenAndScrollToTheEnds) {
  build();
  open(PAGE_HOME_LAYER, 0);
  Box* layer = home_layer_layer(0);
  Box* left = home_layer_arrow(false);
  Box* right = home_layer_arrow(true);
  // Later siblings are drawn above earlier ones in Qt, so the bar has to be the last child or the
  // layers would cover the arrows.
  EXPECT_EQ(obj_index(home_layer_arrow_bar()), obj_child_count(home_layer_arrow_bar()->parentWidget()) - 1);
  EXPECT_TRUE(left->isHidden());
  EXPECT_FALSE(right->isHidden());
  // The bar lies across the middle of the page, the arrows at its ends.
  const QRect page = obj_coords(page_container_page(main_pages(), PAGE_HOME_LAYER));
  EXPECT_EQ(obj_coords(right).right(), page.right());
  EXPECT_NEAR(obj_coords(right).center().y(), page.center().y(), 1);
  EXPECT_EQ(right->style_prop(STYLE_IMG_OPA), OPA_50);
  click(centre(right));
  // Lets the glide run out under the fake clock; the arrows are checked once it has come to rest.
  step(500);
  layout();
  // Zero or less means that nothing is left to scroll to on this side.
  EXPECT_LE(scroll_right(layer), 0);
  EXPECT_FALSE(left->isHidden());
  EXPECT_TRUE(right->isHidden());
  EXPECT_LE(obj_coords(home_layer_strip(0, KIND_OUTPUT, 8)).right(), page.right());
  click(centre(left));
  step(500);
  layout();
  EXPECT_LE(scroll_left(layer), 0);
  EXPECT_TRUE(left->isHidden());
  EXPECT_FALSE(right->isHidden());
  // A swipe to the middle: both arrows.
  drag(QPoint(900, 300), QPoint(-400, 0), 8, 10, false);
  step(200);  // held still before letting go: no throw
  // The drag was left pressed at 900 - 400 = 500, so it is let go at that same point, without a
  // further move.
  release(QPoint(500, 300));
  step(1000);
  layout();
  EXPECT_GT(scroll_left(layer), 0);
  EXPECT_FALSE(left->isHidden());
  EXPECT_FALSE(right->isHidden());
  // The aux layer fits: no arrows.
  open(PAGE_HOME_LAYER, 1);
  EXPECT_TRUE(left->isHidden());
  EXPECT_TRUE(right->isHidden());
}

TEST_F(HomePagesTest, NamesRefreshOnBothPages) {
  build();
  open(PAGE_HOME_LAYER, 0);
  strip_name_store(strip_number(KIND_INPUT, 3), "Bass");
  // A name with a line break needs two lines in the same box, so the font drops from 22 pixels to
  // 16 on the overview, and to 16 on the fader layer too.
  strip_name_store(strip_number(KIND_EFFECT, 0), "Hall\nLong");
  strip_name_store(strip_number(KIND_OUTPUT, 4), "IEM");
  ChannelStrip* in3 = home_layer_strip(0, KIND_INPUT, 3);
  // A wrong text is put in on purpose: the refresh has to set the button's label anew along with
  // the names.
  in3->enter_button->set_text("x");
  home_names_refresh();
  home_layer_names_refresh();
  EXPECT_EQ(home_strip(KIND_INPUT, 3)->name->text(), "Bass");
  EXPECT_EQ(home_strip(KIND_INPUT, 3)->name->style_font().pixelSize(), 22);
  EXPECT_EQ(home_strip(KIND_EFFECT, 0)->name->text(), "Hall\nLong");
  EXPECT_EQ(home_strip(KIND_EFFECT, 0)->name->style_font().pixelSize(), 16);
  EXPECT_EQ(in3->name_button->text(), "Bass");
  EXPECT_EQ(in3->top_label->text(), QString::fromUtf8("通道4"));  // the display name stays on top
  EXPECT_EQ(in3->enter_button->text(), QString::fromUtf8("进入"));
  EXPECT_EQ(home_layer_strip(0, KIND_EFFECT, 0)->name_button->style_font().pixelSize(), 16);
  EXPECT_EQ(home_layer_strip(0, KIND_OUTPUT, 4)->name_button->text(), "IEM");
  // Layer 1 is hidden at this point, but a refresh of the names reaches its strips as well.
  EXPECT_EQ(home_layer_strip(1, KIND_OUTPUT, 4)->name_button->text(), "IEM");
  // A name emptied again falls back to the display name.
  strip_name_store(strip_number(KIND_INPUT, 3), "");
  home_names_refresh();
  EXPECT_EQ(home_strip(KIND_INPUT, 3)->name->text(), QString::fromUtf8("通道4"));
}

// The console's page lamps follow pages opened by touch as they do pages opened by keys:
// the lamp of the page left goes out, the one of the page opened (if it has one) lights.
// The first page at start-up leaves the lamps dark until the first full read.
TEST_F(HomePagesTest, PageLampsFollowPagesOpenedByTouch) {
  // The top bar buttons clicked below lead to these two pages as well, so they have to exist
  // before build().
  page_register(&PLAYER_STANDIN);
  page_register(&SETTING_STANDIN);
  panel_reset();
  panel_pages.current = [] { return static_cast<int>(page_current_id()); };
  // Says which channel a page shows: 2 for the input page, which matches the argument it is opened
  // with below, and -1 for the pages without one.
  panel_pages.shown = [](int page) { return page == PAGE_INPUT ? 2 : -1; };
  link_hooks.indicators_refresh_all = indicators_refresh_all;
  build();
  ASSERT_EQ(page_current_id(), PAGE_HOME);
  for (int w = 0; w < PANEL_WORDS; ++w) EXPECT_EQ(panel_leds.words[w], 0) << "word " << w;

  open(PAGE_INPUT, 2);
  indicators_refresh_all();  // as the input page does on activation
  // Proves that a lamp is lit before the loop starts; the first case then has to put it out.
  ASSERT_TRUE(indicator_get(9));

  struct Case {
    int button;
    PageId page;
    int lamp;  // the page lamp lit afterwards; -1: none
  };
  // The two ways to the fader layer light no lamp, so after them the whole range must be dark. The
  // overview comes again at the end to show that its lamp returns from there.
  const Case cases[] = {
      {TOP_BAR_HOME, PAGE_HOME, 6},         {TOP_BAR_LAYER, PAGE_HOME_LAYER, -1}, {TOP_BAR_MEDIA, PAGE_PLAYER, 4},
      {TOP_BAR_SETTINGS, PAGE_SETTING, 5}, {TOP_BAR_AUX, PAGE_HOME_LAYER, -1},   {TOP_BAR_HOME, PAGE_HOME, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    click(centre(top_bar_button(top_bar(), c.button)));
    layout();
    ASSERT_EQ(page_current_id(), c.page);
    // The whole range is checked, not just the expected lamp, so a lamp left on from the page
    // before is found too.
    for (int n = 4; n <= 24; ++n) EXPECT_EQ(indicator_get(n), n == c.lamp) << "lamp " << n;
  }
}

// ---- pictures ----

TEST_F(HomePagesTest, ShotsOfBothPages) {
  // Filled before build(), so that the pages come up with these levels, names and switches. The
  // meters follow after go_live(), when the clock is stepped.
  fill_store();
  build();
  go_live();
  step(100);
  layout();
  EXPECT_TRUE(save_shot(screen, "home_widget"));

  open(PAGE_HOME_LAYER, 0);
  // Selected through the group and not by a click, since a click on the slider can also move the
  // pan set by fill_store().
  selection_group_select(home_layer_pan_group(), home_layer_strip(0, KIND_INPUT, 4)->pan_slider);
  step(100);
  layout();
  EXPECT_TRUE(save_shot(screen, "home_widget_layer_0"));
  click(centre(home_layer_arrow(true)));
  step(500);
  layout();
  EXPECT_TRUE(save_shot(screen, "home_widget_layer_0_end"));

  open(PAGE_HOME_LAYER, 1);
  step(100);
  layout();
  EXPECT_TRUE(save_shot(screen, "home_widget_layer_1"));
}

TEST_F(HomePagesTest, ShotOfTheOverviewInEnglish) {
  // Chosen before build(), so that the widgets are made with the English texts. TearDown goes back
  // to Chinese.
  ASSERT_EQ(tr_select("en"), 0);
  fill_store();
  build();
  go_live();
  step(100);
  layout();
  EXPECT_TRUE(save_shot(screen, "home_widget_en"));
  open(PAGE_HOME_LAYER, 0);
  step(100);
  layout();
  EXPECT_TRUE(save_shot(screen, "home_widget_layer_en"));
}

}  // namespace
