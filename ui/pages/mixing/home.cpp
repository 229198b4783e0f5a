/*
 * Shows all mixer strips at once in two rows and lets the user move their faders. Each widget
 * callback carries a strip code, from which kind, channel and parameter id are worked out, so no
 * callback needs a pointer to its strip. A fader move goes from position to stored word, and
 * home_param_changed takes the opposite way from a changed word to the text and the knob. The
 * state is created with the page and freed by its delete event, while the two meter timers exist
 * only between entering and leaving.
 */
#include "ui/pages/mixing/home.h"

#include <cstdio>

#include "core/base/timer.h"
#include "core/link/connection.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/model/value_format.h"
#include "core/resources/res_path.h"
#include "core/view/mixer_strips.h"
#include "ui/pages/mixing/strip_label.h"
#include "ui/shell/top_bar.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/style_helpers.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/level_meter.h"

namespace {

constexpr uint16_t PAGE_BG = COLOR_BLACK;
constexpr uint16_t STRIP_BG = 0x4AAD;
constexpr uint16_t FADER_FILL = 0xF568;
constexpr uint16_t LEVEL_TEXT = 0xFF80;
constexpr int32_t NAME_MIN_HEIGHT = 35;

// Owned by the page through its user data. The strips have the same order as HOME_STRIPS, and a
// null timer means that it is not running.
struct HomeState {
  HomeStrip strips[HOME_STRIP_COUNT];
  Timer* poll_timer = nullptr;
  Timer* draw_timer = nullptr;
};

// Name box colour and knob of a compact strip, by what the strip is.
struct StripLook {
  uint16_t name_color;
  const char* knob;
};

// Anything that is neither input nor effect is treated as an output, where channel 8 is the main
// output.
StripLook look_of(int kind, int channel) {
  if (kind == KIND_INPUT) {
    return strip_is_stereo(kind, channel) ? StripLook{PALETTE_GREEN, "res/assets/slider/small/img_slider_green.png"}
                                          : StripLook{0x8410, "res/assets/slider/small/img_slider_grey.png"};
  }
  if (kind == KIND_EFFECT) return {0xF567, "res/assets/slider/small/img_slider_gold.png"};
  if (channel == 8) return {0xE002, "res/assets/slider/small/img_slider_red.png"};
  return {0x7458, "res/assets/slider/small/img_slider_blue.png"};
}

// The code itself travels in the pointer value. It is not an address, so it must not be
// dereferenced or freed.
void* code_data(uint32_t code) { return reinterpret_cast<void*>(static_cast<uintptr_t>(code)); }
uint32_t data_code(void* data) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)); }

HomeState* state_of(Box* page) { return page ? static_cast<HomeState*>(page->user_data()) : nullptr; }

// Null until the page has been built, so the public functions below test the result.
HomeState* built_state() {
  Box* page = page_container_page(main_pages(), PAGE_HOME);
  return state_of(page);
}

// The timers keep ticking while this is false and do nothing, so the meters resume by themselves
// once it turns true.
bool meters_live() { return link_online && dump_complete; }

void stop_timers(HomeState* s) {
  if (s->poll_timer) timer_del(s->poll_timer);
  if (s->draw_timer) timer_del(s->draw_timer);
  // Clearing the pointers allows a second call, as when the page is left and then deleted, and
  // lets home_enter create the timers again.
  s->poll_timer = s->draw_timer = nullptr;
}

void on_page_deleted(Event* e) {
  HomeState* s = static_cast<HomeState*>(e->user_data);
  // The timers carry s as their user data, so they must go before it is freed.
  stop_timers(s);
  delete s;
}

// ---- strip actions ----

void open_processing_page(Event* e) {
  const uint32_t code = data_code(e->user_data);
  page_open(strip_processing_page(strip_code_kind(code)), strip_code_channel(code));
}

void on_fader_moved(Event* e) {
  const uint32_t code = data_code(e->user_data);
  const int kind = strip_code_kind(code);
  const int channel = strip_code_channel(code);
  const ParamId id = strip_fader_param(kind, channel);
  auto* fader = static_cast<Fader*>(e->current_target);
  // The fader gives a position on its scale, which is converted to dB and then to the raw level.
  const uint16_t level = display_to_raw(14, position_to_display(14, fader_value(fader)));
  // The new level is combined with the stored word, so the word has to be read before param_apply
  // replaces it. The top bar then shows the combined word, not the bare level.
  const uint16_t word = fader_word(param_get(id), level);
  param_apply(id, word);
  top_bar_show_fader(top_bar(), kind, channel, value_to_display(14, word));
}

// ---- values ----

void show_level(HomeStrip& strip, uint16_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%s\ndB", format_value_plain(14, value));
  strip.level->set_text(text);
  // The same conversion as in on_fader_moved, backwards: raw word to dB to position.
  fader_set_value(strip.fader, value_to_position(14, value_to_display(14, value)));
}

void home_param_changed(Box* page, ParamId id, uint16_t value, uint8_t flag) {
  (void)flag;
  HomeState* s = state_of(page);
  // Ids that are no fader of this page give a negative index and are ignored.
  const int index = home_strip_of_fader(id);
  if (!s || index < 0) return;
  show_level(s->strips[index], value);
}

void set_names(HomeState* s) {
  for (HomeStrip& strip : s->strips)
    strip_label_set_name(strip.name, strip_shown_name(strip_code_kind(strip.code), strip_code_channel(strip.code)));
}

// ---- meters ----

void poll_meters(Timer*) {
  if (!meters_live()) return;
  // This only asks for new values; draw_meters picks up whatever has arrived, on its own timer.
  for (int i = 0; i < HOME_METER_POLL_COUNT; ++i) param_request(HOME_METER_POLL[i]);
}

void draw_meters(Timer* timer) {
  if (!meters_live()) return;
  HomeState* s = static_cast<HomeState*>(timer_get_user_data(timer));
  for (HomeStrip& strip : s->strips) {
    const MeterBytes bytes = strip_meter_bytes(strip_code_kind(strip.code), strip_code_channel(strip.code));
    const int8_t level[2] = {bytes.first, bytes.second};
    for (int m = 0; m < 2; ++m) {
      LevelMeter* meter = strip.meters[m];
      // Each tick moves the bar from its present value towards the latest level. With a tick every
      // 20 ms and a poll every 50 ms, the bar moves two or three times per poll. A mono strip has
      // no second meter.
      if (meter) meter_set_value(meter, meter_next(meter_value(meter), meter_level(level[m]) * 10));
    }
  }
}

// ---- layout ----

LevelMeter* new_meter(Box* holder) {
  LevelMeter* m = meter_create(holder);
  obj_set_size(m, 6, pct(80));
  meter_set_range(m, 0, METER_MAX);
  meter_set_value(m, 0);
  m->set_clickable(false);  // a tap on the meters is a tap on the strip
  return m;
}

// The strip code is stored once in the strip and handed to the box, the fader and the name. These
// must agree, since home_strip searches by the stored one while the callbacks use their own.
void build_strip(HomeStrip& strip, Box* row, int kind, int channel) {
  const uint32_t code = strip_code(kind, channel);
  const StripLook look = look_of(kind, channel);
  strip.code = code;

  Box* box = new Box(row);
  box_style(box, -1, pct(100), 4, OPA_COVER, STRIP_BG, -1, 0);
  flex_style(box, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 2);
  box->set_scrollable(false);
  box->set_user_data(code_data(code));
  box->add_event_cb(open_processing_page, EVENT_SHORT_CLICKED, code_data(code));
  strip.box = box;

  Box* upper = new Box(box);
  obj_set_width(upper, pct(100));
  obj_set_flex_grow(upper, 1);
  upper->set_flex_flow(FLEX_FLOW_ROW);
  // Left unclickable so that a tap beside the fader goes to the strip box.
  upper->set_clickable(false);
  upper->set_scrollable(false);

  Fader* fader = fader_create(upper);
  obj_set_flex_grow(fader, 1);
  obj_set_height(fader, pct(100));
  fader->set_pad_all(4);
  fader->set_text_color(COLOR_WHITE);
  if (font_14) fader->set_text_font(*font_14);
  fader->set_bg_opa(OPA_TRANSP);
  fader_set_fill_color(fader, FADER_FILL);
  fader_set_knob_image(fader, res_path(look.knob));
  fader->add_event_cb(on_fader_moved, EVENT_VALUE_CHANGED, code_data(code));
  strip.fader = fader;

  Label* level = new Label(upper, "-118.0\ndB");
  level->set_text_color(LEVEL_TEXT);
  if (font_16) level->set_text_font(*font_16);
  level->set_text_align(TEXT_ALIGN_CENTER);
  // Out of the layout, so a longer or shorter level text cannot shift the fader or the meters.
  obj_set_ignore_layout(level, true);
  obj_align(level, ALIGN_TOP_RIGHT, 0, 0);
  strip.level = level;

  Box* meters = new Box(upper);
  obj_set_size(meters, pct(40), pct(100));
  meters->set_pad_all(4);
  meters->set_flex_flow(FLEX_FLOW_ROW);
  // The bars stand at the bottom, so that the level text above them stays clear.
  meters->set_flex_align(FLEX_ALIGN_START, FLEX_ALIGN_END, FLEX_ALIGN_END);
  meters->set_pad_gap(4);
  meters->set_clickable(false);
  meters->set_scrollable(false);
  strip.meter_box = meters;
  strip.meters[0] = new_meter(meters);
  strip.meters[1] = strip_is_stereo(kind, channel) ? new_meter(meters) : nullptr;

  Label* name = new Label(box, "");
  obj_set_size(name, pct(100), SIZE_CONTENT);
  obj_set_min_height(name, NAME_MIN_HEIGHT);
  name->set_pad_all(2);
  name->set_bg_color(look.name_color);
  name->set_bg_opa(OPA_COVER);
  name->set_text_color(COLOR_WHITE);
  label_center_vertically(name);
  // A clickable label takes the tap itself, so it needs its own handler to open the page.
  name->set_clickable(true);
  name->add_event_cb(open_processing_page, EVENT_SHORT_CLICKED, code_data(code));
  strip.name = name;
}

Box* build_row(Box* page) {
  Box* row = new Box(page);
  obj_set_width(row, pct(100));
  obj_set_flex_grow(row, 1);
  row->set_bg_opa(OPA_TRANSP);
  row->set_flex_flow(FLEX_FLOW_ROW);
  row->set_pad_gap(4);
  row->set_clickable(false);
  row->set_scrollable(false);
  return row;
}

void home_create(Box* page, PageId) {
  HomeState* s = new HomeState;
  // The state is attached before anything is built, because the other page callbacks find it only
  // through the user data.
  page->set_user_data(s);
  page->add_event_cb(on_page_deleted, EVENT_DELETE, s);

  box_style(page, pct(100), pct(100), 4, OPA_COVER, PAGE_BG, -1, 0);
  page->set_scrollable(false);
  flex_style(page, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 4);

  Box* rows[2] = {build_row(page), build_row(page)};
  // Strips 0 to 9 go to the upper row, the rest to the lower.
  for (int i = 0; i < HOME_STRIP_COUNT; ++i)
    build_strip(s->strips[i], rows[i < 10 ? 0 : 1], HOME_STRIPS[i].kind, HOME_STRIPS[i].channel);
  set_names(s);
  // Until the first refresh the strips show what the store holds.
  for (HomeStrip& strip : s->strips) {
    const ParamId id = strip_fader_param(strip_code_kind(strip.code), strip_code_channel(strip.code));
    show_level(strip, param_get(id));
  }
}

// Ids read and shown on entering: every input, output and effect fader and the DCAs.
void request_and_notify(ParamId id) {
  // The request fetches a fresh value, while the notification shows the stored one at once.
  param_request(id);
  param_notify(id);
}

void home_enter(Box* page) {
  HomeState* s = state_of(page);
  set_names(s);
  for (int c = 0; c < INPUT_COUNT; ++c) request_and_notify(input_param(c, 8));
  for (int o = 0; o < OUTPUT_COUNT; ++o) request_and_notify(output_param(o, 0));
  // 2088 and 2133 are the fader words of the two effect engines.
  static const ParamId REST[] = {2088, 2133, 2247, 2250, 2251, 2252, 2255, 2256};
  for (ParamId id : REST) request_and_notify(id);
  // The null tests keep a repeated entry from starting a second pair of timers.
  if (!s->poll_timer) s->poll_timer = timer_create(poll_meters, HOME_METER_POLL_MS, s);
  if (!s->draw_timer) s->draw_timer = timer_create(draw_meters, HOME_METER_DRAW_MS, s);
}

void home_leave(Box* page) {
  if (HomeState* s = state_of(page)) stop_timers(s);
}

}  // namespace

// The entries are positional and must follow the order of PageDescriptor. This page refreshes on
// entering and has no activation function.
const PageDescriptor home_page = {
    PAGE_HOME, "home", home_create, home_leave, home_enter, nullptr, nullptr, nullptr, home_param_changed,
    nullptr,   nullptr,
};

const HomeStrip* home_strip(int kind, int channel) {
  HomeState* s = built_state();
  if (!s) return nullptr;
  // The returned pointer refers into the page's state and is valid only until the page is deleted.
  for (const HomeStrip& strip : s->strips)
    if (strip.code == strip_code(kind, channel)) return &strip;
  return nullptr;
}

void home_names_refresh() {
  // Nothing to do before the page is built, since home_create sets the names itself.
  if (HomeState* s = built_state()) set_names(s);
}

bool home_meters_running() {
  HomeState* s = built_state();
  return s && s->poll_timer && s->draw_timer;
}
