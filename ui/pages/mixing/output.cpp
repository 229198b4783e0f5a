#include "ui/pages/mixing/output.h"

#include <cstdio>
#include <cstring>

#include "core/base/timer.h"
#include "core/link/connection.h"
#include "core/link/link_hooks.h"
#include "core/model/defaults.h"
#include "core/model/names.h"
#include "core/model/param_descriptor.h"
#include "core/model/param_layout.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/model/param_types.h"
#include "core/model/strips.h"
#include "core/model/value_convert.h"
#include "core/model/value_format.h"
#include "core/model/value_step.h"
#include "core/text/translate.h"
#include "core/view/mixer_strips.h"
#include "core/view/slot_registry.h"
#include "ui/pages/mixing/page_parts.h"
#include "ui/pages/mixing/param_edit.h"
#include "ui/pages/mixing/strip_label.h"
#include "ui/shell/top_bar.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/images.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/scroll.h"
#include "ui/toolkit/slider.h"
#include "ui/toolkit/style_helpers.h"
#include "ui/widgets/band_box.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/edit_column.h"
#include "ui/widgets/eq_graph.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/selection_group.h"
#include "ui/widgets/text_entry.h"
#include "ui/widgets/value_box.h"

namespace {

constexpr uint16_t PAGE_BG = 0x2966;
constexpr uint16_t BUTTON_BG = 0x39E8;
constexpr uint16_t DIVIDER_BORDER = 0x52CB;
constexpr uint16_t NAME_BLUE = 0x7458;
constexpr uint16_t NAME_RED = 0xE002;
constexpr uint16_t FADER_FILL = 0xF568;
constexpr uint8_t ARROW_OPA = 127;
constexpr uint32_t METER_POLL_MS = 50;
constexpr uint32_t METER_DRAW_MS = 20;
constexpr int SLOT_FADER = 0, SLOT_POLARITY = 1, SLOT_ON = 2, SLOT_SHIFT = 3, SLOT_DELAY = 5, SLOT_MONITOR = 12,
              SLOT_EQ_ON = 14;
constexpr int RESET_FIRST = 14, RESET_LAST = 47;
constexpr int FIRST_BAND_SLOT = 20, LAST_BAND_SLOT = 47;
constexpr int HIGHPASS_BOX = 0, LOWPASS_BOX = 1, FIRST_BAND_BOX = 2;
constexpr int TYPE_HIGHPASS_FREQ = 18, TYPE_LOWPASS_FREQ = 19, TYPE_BAND_FREQ = 20, TYPE_BAND_GAIN = 21,
              TYPE_BAND_Q = 22, TYPE_FADER = 14;
// Seven bands in equal steps on a logarithmic scale from 50 Hz.
constexpr double BAND_HZ[OUTPUT_EQ_BANDS] = {50, 117.7, 277.0, 651.8, 1534.1, 3610.6, 8497.8};
const char* const KNOB_BLUE = "res/assets/slider/normal/img_slider_blue.png";
const char* const KNOB_RED = "res/assets/slider/normal/img_slider_red.png";

struct OutputState {
  OutputParts parts{};
  int bus = 0;
  int32_t selected_id = -1;
  int selector = 0;
  Timer* poll_timer = nullptr;
  Timer* draw_timer = nullptr;
};

Box* g_page = nullptr;  // the page object once built (it is created once and kept)

OutputState* state_of(Box* page) { return page ? static_cast<OutputState*>(page->user_data()) : nullptr; }

bool meters_live() { return link_online && dump_complete; }

void stop_timers(OutputState* s) {
  if (s->poll_timer) timer_del(s->poll_timer);
  if (s->draw_timer) timer_del(s->draw_timer);
  s->poll_timer = s->draw_timer = nullptr;
}

void refresh_indicators() {
  if (link_hooks.indicators_refresh_all) link_hooks.indicators_refresh_all();
}

// Main left and right are red, the aux buses blue.
bool is_main(int bus) { return bus >= 8; }

// ---- texts ----

void name_button_show(OutputState* s, const char* text) {
  Box* name = s->parts.strip->name_button;
  strip_label_set_name(name, text);
  name->set_pad_all(std::strchr(text, '\n') ? 2 : 8);
}

void set_texts(OutputState* s) {
  OutputParts& p = s->parts;
  const char* display = strip_display_name(KIND_OUTPUT, s->bus);
  ChannelStrip* strip = p.strip;
  if (const QFont* f = std::strchr(display, '\n') ? font_16 : font_20) strip->top_label->set_text_font(*f);
  channel_strip_set_top_text(strip, display);
  name_button_show(s, strip_shown_name(KIND_OUTPUT, s->bus));
  strip->enter_button->set_text(tr("进入"));
  strip->mute_button->set_text(tr("静音"));
  strip->solo_button->set_text(tr("监听"));
  p.reset->set_text(tr("复位"));
  p.bypass->set_text(tr("直通"));
  p.limiter->set_text(tr("限幅"));
  band_box_set_title(p.bands[HIGHPASS_BOX], tr("高通"));
  band_box_set_title(p.bands[LOWPASS_BOX], tr("低通"));
  for (int b = 0; b < OUTPUT_EQ_BANDS; ++b) {
    char number[4];
    std::snprintf(number, sizeof number, "%d", b + 1);
    band_box_set_title(p.bands[FIRST_BAND_BOX + b], number);
  }
  value_box_set_title(p.delay, tr("延时"));
  value_box_set_title(p.phase, tr("相位"));
  value_box_set_title(p.shift, tr("移频"));
}

// ---- values shown ----

void show_filter(OutputState* s, int box_index, EqPoint* point, ParamId id, uint16_t value, bool shape) {
  BandBox* box = s->parts.bands[box_index];
  if (shape) {
    const char* family = format_filter_shape(value);
    band_box_set_row(box, 1, family);
    band_box_set_row(box, 2, format_second_text(family));
    if (point) eq_point_set_shape(point, value);
  } else {
    band_box_set_row(box, 0, format_param(id));
    if (point) eq_point_set_frequency(point, param_display(id));
  }
}

void show_band(OutputState* s, ParamId id, int slot) {
  const int b = (slot - FIRST_BAND_SLOT) / 4;
  EqPoint* point = eq_graph_band(s->parts.graph, b);
  BandBox* box = s->parts.bands[FIRST_BAND_BOX + b];
  const double display = param_display(id);
  switch (param_type(id)) {
    case TYPE_BAND_FREQ:
      band_box_set_row(box, 0, format_param(id));
      if (point) eq_point_set_frequency(point, display);
      break;
    case TYPE_BAND_GAIN:
      band_box_set_row(box, 1, format_param(id));
      if (point) eq_point_set_gain(point, display);
      break;
    case TYPE_BAND_Q:
      band_box_set_row(box, 2, format_param(id));
      if (point) eq_point_set_q(point, display);
      break;
    default:  // the band's filter type is not shown
      break;
  }
}

void output_param_changed(Box* page, ParamId id, uint16_t value) {
  OutputState* s = state_of(page);
  if (!s || id > PARAM_LAST || param_kind(id) != KIND_OUTPUT || param_channel(id) != s->bus) return;
  OutputParts& p = s->parts;
  const int slot = param_slot(id);
  switch (slot) {
    case SLOT_FADER: channel_strip_set_level(p.strip, param_position(id)); break;
    case SLOT_POLARITY: value_box_set_value(p.phase, format_param(id)); break;
    case SLOT_ON: channel_strip_set_mute(p.strip, value == 0); break;
    case SLOT_SHIFT: value_box_set_value(p.shift, format_param(id)); break;
    case SLOT_DELAY: value_box_set_value(p.delay, format_param(id)); break;
    case SLOT_MONITOR: channel_strip_set_solo(p.strip, monitor_is_on(value)); break;
    case SLOT_EQ_ON: p.bypass->set_checked(value == 0); break;
    case 16: show_filter(s, HIGHPASS_BOX, eq_graph_highpass(p.graph), id, value, true); break;
    case 17: show_filter(s, HIGHPASS_BOX, eq_graph_highpass(p.graph), id, value, false); break;
    case 18: show_filter(s, LOWPASS_BOX, eq_graph_lowpass(p.graph), id, value, true); break;
    case 19: show_filter(s, LOWPASS_BOX, eq_graph_lowpass(p.graph), id, value, false); break;
    default:
      if (slot >= FIRST_BAND_SLOT && slot <= LAST_BAND_SLOT) show_band(s, id, slot);
      break;
  }
}

// ---- selection ----

// The slot a band box row edits: frequency on row 0; a filter's shape word on rows 1
// and 2, a band's gain and Q.
int band_row_slot(int box_index, int row) {
  if (box_index == HIGHPASS_BOX) return row == 0 ? 17 : 16;
  if (box_index == LOWPASS_BOX) return row == 0 ? 19 : 18;
  return 17 + 4 * (box_index - FIRST_BAND_BOX + 1) + row;
}

int band_box_index(const OutputState* s, const Box* box) {
  for (int i = 0; i < OUTPUT_BAND_BOXES; ++i)
    if (s->parts.bands[i] == box) return i;
  return -1;
}

bool icon_allowed(const OutputState* s, Box* control) {
  if (control == s->parts.phase) return false;
  if (value_box_cast(control)) return true;
  const int box = band_box_index(s, control);
  if (box < 0) return false;
  const int row = band_box_selected_row(control);
  if (row < 0) return false;
  return box >= FIRST_BAND_BOX || row == 0;  // not on a filter's shape rows
}

void selection_changed(OutputState* s, Box* control) {
  s->selector = 0;
  const int box = band_box_index(s, control);
  if (box >= 0) {
    const int row = band_box_selected_row(control);
    if (row >= 0) slot_register(control, band_row_slot(box, row));
    if (box < FIRST_BAND_BOX && row == 2) s->selector = 1;
  }
  const int32_t slot = control ? slot_lookup(control) : -1;
  s->selected_id = slot < 0 ? -1 : output_param(s->bus, slot);
  edit_column_set_sensitivity(s->parts.column, s->selected_id < 0 ? 0 : param_edit_hint(s->selected_id));
  if (s->selected_id >= 0 && icon_allowed(s, control))
    param_edit_show_icon(control, static_cast<ParamId>(s->selected_id), s->selector);
  else
    param_edit_hide_icon();
}

void on_selection(SelectionGroup* group, Box* clicked) {
  selection_changed(static_cast<OutputState*>(selection_group_user_data(group)), clicked);
}

void clear_selection(OutputState* s) {
  selection_group_select(s->parts.group, nullptr);
  s->selected_id = -1;
  param_edit_hide_icon();
}

// ---- buttons and gestures ----

void on_back(Event*) {
  page_open(PAGE_HOME_LAYER, -1);
  refresh_indicators();
}

// Only the EQ (slots 14..47) returns to its defaults; fader, delay and limiter stay.
void on_reset(Event* e) {
  const OutputState* s = static_cast<OutputState*>(e->user_data);
  for (int slot = RESET_FIRST; slot <= RESET_LAST; ++slot) {
    const ParamId id = output_param(s->bus, slot);
    param_apply(id, default_value(id));
  }
}

void on_bypass(Event* e) {
  const OutputState* s = static_cast<OutputState*>(e->user_data);
  param_set_linked(output_param(s->bus, SLOT_EQ_ON), s->parts.bypass->checked() ? 0 : 1);
}

void on_limiter(Event* e) {
  OutputState* s = static_cast<OutputState*>(e->user_data);
  obj_set_hidden(s->parts.nested, false);
  obj_move_foreground(s->parts.nested);
  page_container_open(s->parts.nested, PAGE_OUTCOMP, s->bus);
  clear_selection(s);
}

void on_graph_changed(EqGraph* graph, EqPoint* point, void* user) {
  OutputState* s = static_cast<OutputState*>(user);
  const int b = s->bus;
  int box = -1;
  if (point == eq_graph_highpass(graph)) {
    param_apply(output_param(b, 17), display_to_raw(TYPE_HIGHPASS_FREQ, eq_point_frequency(point)));
    box = HIGHPASS_BOX;
  } else if (point == eq_graph_lowpass(graph)) {
    param_apply(output_param(b, 19), display_to_raw(TYPE_LOWPASS_FREQ, eq_point_frequency(point)));
    box = LOWPASS_BOX;
  } else {
    for (int i = 0; i < eq_graph_band_count(graph) && i < OUTPUT_EQ_BANDS; ++i) {
      if (eq_graph_band(graph, i) != point) continue;
      param_apply(output_param(b, 21 + 4 * i), display_to_raw(TYPE_BAND_FREQ, eq_point_frequency(point)));
      param_apply(output_param(b, 22 + 4 * i), display_to_raw(TYPE_BAND_GAIN, eq_point_gain(point)));
      box = FIRST_BAND_BOX + i;
      break;
    }
  }
  if (box < 0) return;
  BandBox* band = s->parts.bands[box];
  if (band->checked()) return;
  selection_group_select(s->parts.group, band);
  band_box_select_row(band, 0);
  selection_changed(s, band);
}

// The arrows show only where the band row can still scroll.
void arrows_update(OutputState* s) {
  Box* row = s->parts.band_row;
  obj_set_hidden(s->parts.arrows[0], scroll_left(row) <= 0);
  obj_set_hidden(s->parts.arrows[1], scroll_right(row) <= 0);
}

void on_band_row_moved(Event* e) { arrows_update(static_cast<OutputState*>(e->user_data)); }

void on_arrow(Event* e) {
  OutputState* s = static_cast<OutputState*>(e->user_data);
  const bool left = e->current_target == s->parts.arrows[0];
  scroll_to_view(s->parts.bands[left ? FIRST_BAND_BOX : OUTPUT_BAND_BOXES - 1], true);
}

// ---- the strip ----

void on_name_entered(QWidget*, uint16_t, uint8_t, void* user, const char* text) {
  OutputState* s = static_cast<OutputState*>(user);
  const char* name = text[0] ? text : strip_display_name(KIND_OUTPUT, s->bus);
  char kept[64];
  std::snprintf(kept, sizeof kept, "%s", name);
  name_button_show(s, kept);
  strip_name_set(strip_number(KIND_OUTPUT, s->bus), kept);
}

void on_strip_action(ChannelStrip* strip, int32_t action, void* user) {
  OutputState* s = static_cast<OutputState*>(user);
  const int b = s->bus;
  switch (action) {
    case STRIP_ACTION_ENTER: page_open(PAGE_HOME_LAYER, -1); break;
    case STRIP_ACTION_MUTE: param_apply(output_param(b, SLOT_ON), channel_strip_mute(strip) ? 0 : 1); break;
    case STRIP_ACTION_SOLO: {
      const ParamId id = output_param(b, SLOT_MONITOR);
      param_apply(id, monitor_word(KIND_OUTPUT, channel_strip_solo(strip), param_get(id)));
      break;
    }
    case STRIP_ACTION_FADER: {
      const ParamId id = output_param(b, SLOT_FADER);
      const uint16_t level = display_to_raw(TYPE_FADER, position_to_display(TYPE_FADER, fader_value(strip->fader)));
      const uint16_t word = fader_word(param_get(id), level);
      param_set_linked(id, word);
      top_bar_show_fader(top_bar(), KIND_OUTPUT, b, value_to_display(TYPE_FADER, word));
      break;
    }
    case STRIP_ACTION_NAME: {
      const QByteArray current = strip->name_button->text().toUtf8();
      text_entry_open(on_name_entered, nullptr, strip->name_button, 0xFFFF, 0xC000, s, current.constData());
      break;
    }
    default: break;
  }
}

// ---- meters ----

void poll_meters(Timer* timer) {
  if (!meters_live()) return;
  const OutputState* s = static_cast<OutputState*>(timer_get_user_data(timer));
  param_request(strip_meter_id(KIND_OUTPUT, s->bus).id);
}

void draw_meters(Timer* timer) {
  if (!meters_live()) return;
  OutputState* s = static_cast<OutputState*>(timer_get_user_data(timer));
  ChannelStrip* strip = s->parts.strip;
  const MeterBytes bytes = strip_meter_bytes(KIND_OUTPUT, s->bus);
  channel_strip_set_meter(strip, 0, meter_next(channel_strip_meter(strip, 0), meter_level(bytes.first) * 10));
  if (strip_is_stereo_left(KIND_OUTPUT, s->bus))
    channel_strip_set_meter(strip, 1, meter_next(channel_strip_meter(strip, 1), meter_level(bytes.second) * 10));
}

// ---- layout ----

void build_upper_row(OutputState* s, Box* left) {
  OutputParts& p = s->parts;
  Box* row = page_parts_plain_box(left, pct(100), pct(50));
  row->set_pad_all(4);
  flex_style(row, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 8);

  Box* buttons = page_parts_plain_box(row, 130, pct(100));
  buttons->set_pad_all(16);
  flex_style(buttons, FLEX_FLOW_COLUMN, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 24);
  p.back = page_parts_back_image(buttons, on_back, s);
  p.reset = page_parts_text_button(buttons, false);
  p.reset->add_event_cb(on_reset, EVENT_CLICKED, s);
  p.bypass = page_parts_text_button(buttons, true);
  p.bypass->add_event_cb(on_bypass, EVENT_VALUE_CHANGED, s);

  p.graph = eq_graph_create(row, nullptr, 0, nullptr, 0);
  obj_set_hidden(p.graph, false);  // a plain widget made inside a shown page starts hidden
  obj_set_height(p.graph, pct(100));
  obj_set_flex_grow(p.graph, 1);
  eq_graph_set_bg_color(p.graph, PAGE_BG);
  eq_graph_set_curve_color(p.graph, PALETTE_RED);
  if (font_14) eq_graph_set_font(p.graph, *font_14);
  for (double hz : BAND_HZ) eq_graph_add_band(p.graph, hz, 0, 1.0);
  eq_graph_add_highpass(p.graph, 23, 8);
  eq_graph_add_lowpass(p.graph, 16000, 9);
  eq_graph_set_handler(p.graph, on_graph_changed, s);
}

BandBox* band_box(QWidget* parent, int32_t min_width) {
  BandBox* b = band_box_create(parent);
  obj_set_min_width(b, min_width);
  obj_set_height(b, pct(100));
  if (font_20) b->set_text_font(*font_20);
  if (font_24) b->set_text_font(*font_24, PART_ITEMS);
  return b;
}

Box* divider(QWidget* parent) {
  Box* d = page_parts_plain_box(parent, 1, pct(95));
  d->set_border_width(1);
  d->set_border_color(DIVIDER_BORDER);
  return d;
}

Image* arrow_image(Box* bar, const char* path, OutputState* s) {
  Image* arrow = new Image(bar);
  const QImage& full = image_get(path);
  // Shown at 75 % of the image's size.
  arrow->set_src(full.isNull() ? full
                               : full.scaled(full.width() * 3 / 4, full.height() * 3 / 4, Qt::KeepAspectRatio,
                                             Qt::SmoothTransformation));
  arrow->set_img_opa(ARROW_OPA);
  arrow->set_img_opa(OPA_COVER, STATE_PRESSED);
  arrow->set_clickable(true);
  arrow->add_event_cb(on_arrow, EVENT_CLICKED, s);
  return arrow;
}

void build_eq_row(OutputState* s, Box* boxes) {
  OutputParts& p = s->parts;
  Box* row = page_parts_plain_box(boxes, pct(100), -1);
  obj_set_flex_grow(row, 1);
  flex_style(row, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);
  Box* filters = page_parts_plain_box(row, SIZE_CONTENT, pct(100));
  flex_style(filters, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);
  p.bands[HIGHPASS_BOX] = band_box(filters, 144);
  p.bands[LOWPASS_BOX] = band_box(filters, 144);
  divider(row);

  Box* scroller = page_parts_plain_box(row, -1, pct(100));
  obj_set_flex_grow(scroller, 1);
  p.band_row = page_parts_plain_box(scroller, pct(100), pct(100));
  flex_style(p.band_row, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 4);
  p.band_row->set_scrollable(true);
  scroll_set_dir(p.band_row, DIR_HOR);
  scroll_set_bar_mode(p.band_row, SCROLLBAR_MODE_ACTIVE);
  for (int b = 0; b < OUTPUT_EQ_BANDS; ++b) {
    BandBox* box = band_box(p.band_row, 136);
    obj_set_flex_grow(box, 1);
    p.bands[FIRST_BAND_BOX + b] = box;
  }
  p.band_row->add_event_cb(on_band_row_moved, EVENT_SIZE_CHANGED, s);
  p.band_row->add_event_cb(on_band_row_moved, EVENT_SCROLL_END, s);

  p.arrow_bar = page_parts_plain_box(scroller, pct(100), SIZE_CONTENT);
  obj_set_floating(p.arrow_bar, true);
  flex_style(p.arrow_bar, FLEX_FLOW_ROW, FLEX_ALIGN_SPACE_BETWEEN, FLEX_ALIGN_START, FLEX_ALIGN_START, -1);
  obj_align(p.arrow_bar, ALIGN_TOP_MID, 0, 0);
  p.arrows[0] = arrow_image(p.arrow_bar, "res/common/img_arrow_left.png", s);
  Box* spacer = page_parts_plain_box(p.arrow_bar, -1, 1);
  obj_set_flex_grow(spacer, 1);
  p.arrows[1] = arrow_image(p.arrow_bar, "res/common/img_arrow_right.png", s);
  divider(row);
}

void build_settings_row(OutputState* s, Box* boxes) {
  OutputParts& p = s->parts;
  Box* row = page_parts_plain_box(boxes, pct(100), -1);
  obj_set_flex_grow(row, 1);
  obj_set_max_height(row, 101);
  flex_style(row, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);
  p.delay = page_parts_value_box(row, "0mS", 100);
  p.phase = page_parts_value_box(row, "0", 100);
  p.shift = page_parts_value_box(row, "关", 100);
  Box* holder = page_parts_plain_box(row, -1, pct(100));
  obj_set_flex_grow(holder, 3);
  holder->set_pad_all(8);
  flex_style(holder, FLEX_FLOW_ROW, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);
  p.limiter = new Box(holder);
  box_style(p.limiter, pct(50), pct(100), 0, OPA_COVER, BUTTON_BG, 6, 1);
  p.limiter->set_border_color(DIVIDER_BORDER);
  p.limiter->set_bg_color(PALETTE_BLUE, STATE_PRESSED);
  p.limiter->set_text_color(COLOR_WHITE);
  p.limiter->set_text_align(TEXT_ALIGN_CENTER);
  label_center_vertically(p.limiter);
  p.limiter->set_clickable(true);
  p.limiter->set_scrollable(false);
  p.limiter->add_event_cb(on_limiter, EVENT_CLICKED, s);
}

void build_lower_area(OutputState* s, Box* left) {
  Box* lower = page_parts_plain_box(left, pct(100), -1);
  obj_set_flex_grow(lower, 1);
  flex_style(lower, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 8);
  Box* boxes = page_parts_plain_box(lower, -1, pct(100));
  obj_set_flex_grow(boxes, 1);
  flex_style(boxes, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 8);
  build_eq_row(s, boxes);
  build_settings_row(s, boxes);
  s->parts.column = edit_column_create(lower);
}

void build_strip_column(OutputState* s, Box* page) {
  Box* holder = page_parts_plain_box(page, pct(12), pct(100));
  obj_set_max_width(holder, 140);
  ChannelStrip* strip = channel_strip_create(holder);
  s->parts.strip = strip;
  obj_set_size(strip, pct(100), pct(100));
  strip->set_pad_all(8);
  strip->set_bg_color(BUTTON_BG);
  strip->set_bg_opa(OPA_COVER);
  strip->set_text_color(COLOR_WHITE);
  strip->set_border_width(0);
  channel_strip_set_meter_range(strip, -1, 0, METER_MAX);
  strip->name_button->set_bg_color(NAME_BLUE);
  fader_set_knob_image(strip->fader, KNOB_BLUE);
  fader_set_fill_color(strip->fader, FADER_FILL);
  obj_set_hidden(strip->enter_button, true);
  channel_strip_hide_phantom(strip);
  channel_strip_hide_pan(strip);
  channel_strip_set_handler(strip, on_strip_action, s);
}

void register_controls(OutputState* s) {
  const OutputParts& p = s->parts;
  slot_register(p.delay, SLOT_DELAY);
  slot_register(p.phase, SLOT_POLARITY);
  slot_register(p.shift, SLOT_SHIFT);
  for (int i = 0; i < OUTPUT_BAND_BOXES; ++i) slot_register(p.bands[i], band_row_slot(i, 0));
}

// The registry is program-wide: a page that goes takes its controls out.
void unregister_controls(const OutputState* s) {
  const OutputParts& p = s->parts;
  for (const void* o : {static_cast<const void*>(p.delay), static_cast<const void*>(p.phase),
                        static_cast<const void*>(p.shift)})
    slot_unregister(o);
  for (BandBox* b : p.bands) slot_unregister(b);
}

void on_page_deleted(Event* e) {
  OutputState* s = static_cast<OutputState*>(e->user_data);
  stop_timers(s);
  unregister_controls(s);
  selection_group_destroy(s->parts.group);
  s->parts.graph->handler = nullptr;
  // The children outlive this handler: nothing of theirs may reach the freed state.
  s->parts.band_row->remove_event_cb_with_user_data(on_band_row_moved, s);
  for (Image* arrow : s->parts.arrows) arrow->remove_event_cb_with_user_data(on_arrow, s);
  if (g_page == e->current_target) g_page = nullptr;
  delete s;
}

void output_create(Box* page, PageId) {
  OutputState* s = new OutputState;
  g_page = page;
  page->set_user_data(s);
  page->add_event_cb(on_page_deleted, EVENT_DELETE, s);
  OutputParts& p = s->parts;

  Box* left = page_parts_skeleton(page);
  build_upper_row(s, left);
  build_lower_area(s, left);
  build_strip_column(s, page);

  Box* members[12];
  int n = 0;
  for (BandBox* b : p.bands) members[n++] = b;
  members[n++] = p.delay;
  members[n++] = p.phase;
  members[n++] = p.shift;
  p.group = selection_group_create(members, n);
  selection_group_set_user_data(p.group, s);
  selection_group_set_handler(p.group, on_selection);
  register_controls(s);

  static const PageId NESTED[] = {PAGE_OUTCOMP};
  p.nested = page_container_create(page, NESTED, 1);
  obj_set_ignore_layout(p.nested, true);
  obj_set_hidden(p.nested, true);
  set_texts(s);
}

void forward_enter_leave(OutputState* s, bool enter) {
  Box* nested = nullptr;
  const PageDescriptor* d = page_container_current(s->parts.nested, &nested);
  if (!d) return;
  if (enter && d->enter) d->enter(nested);
  if (!enter && d->leave) d->leave(nested);
}

void output_enter(Box* page) {
  OutputState* s = state_of(page);
  if (!s) return;
  s->selected_id = -1;
  edit_column_set_sensitivity(s->parts.column, 0);
  selection_group_select(s->parts.group, nullptr);
  forward_enter_leave(s, true);
}

void output_leave(Box* page) {
  OutputState* s = state_of(page);
  if (!s) return;
  stop_timers(s);
  forward_enter_leave(s, false);
}

void show_kind(OutputState* s) {
  ChannelStrip* strip = s->parts.strip;
  const bool main = is_main(s->bus);
  strip->name_button->set_bg_color(main ? NAME_RED : NAME_BLUE);
  fader_set_knob_image(strip->fader, main ? KNOB_RED : KNOB_BLUE);
  channel_strip_set_meter_mode(strip,
                               strip_is_stereo_left(KIND_OUTPUT, s->bus) ? STRIP_METERS_TWO : STRIP_METERS_ONE);
  channel_strip_set_meter_range(strip, -1, 0, METER_MAX);
  channel_strip_set_meter(strip, -1, 0);
}

int32_t output_activate(Box* page, int32_t bus) {
  OutputState* s = state_of(page);
  if (!s || bus < 0 || bus >= OUTPUT_COUNT) return 0;
  s->bus = bus;
  show_kind(s);
  set_texts(s);
  for (int slot = 0; slot < OUTPUT_SLOTS; ++slot) {
    const ParamId id = output_param(bus, slot);
    param_request(id);
    param_notify(id);
  }
  refresh_indicators();
  if (!s->poll_timer) s->poll_timer = timer_create(poll_meters, METER_POLL_MS, s);
  if (!s->draw_timer) s->draw_timer = timer_create(draw_meters, METER_DRAW_MS, s);
  obj_set_hidden(s->parts.nested, true);
  page_container_open(s->parts.nested, PAGE_OUTCOMP, bus);
  clear_selection(s);
  arrows_update(s);
  return 0;
}

void output_encoder(Box* page, int index, int delta) {
  OutputState* s = state_of(page);
  if (!s) return;
  if (index == 0 && s->selected_id >= 0 && selection_group_selected(s->parts.group))
    step_param(static_cast<ParamId>(s->selected_id), delta, s->selector);
  if (!obj_hidden(s->parts.nested)) page_container_forward_encoder(s->parts.nested, index, delta);
}

void output_changed(Box* page, ParamId id, uint16_t value, uint8_t flag) {
  output_param_changed(page, id, value);
  OutputState* s = state_of(page);
  if (s) page_container_forward_changed(s->parts.nested, id, value, flag);
}

void output_strip_name_changed(Box* page, int strip, const char* text) {
  OutputState* s = state_of(page);
  if (!s || strip != strip_number(KIND_OUTPUT, s->bus)) return;
  name_button_show(s, text && text[0] ? text : strip_display_name(KIND_OUTPUT, s->bus));
}

}  // namespace

const PageDescriptor output_page = {
    PAGE_OUTPUT,    "output", output_create, output_leave, output_enter, output_activate, nullptr, output_encoder,
    output_changed, output_strip_name_changed, nullptr,
};

const OutputParts* output_parts() {
  OutputState* s = state_of(g_page);
  return s ? &s->parts : nullptr;
}

int output_bus() {
  OutputState* s = state_of(g_page);
  return s ? s->bus : -1;
}

int32_t output_selected_param() {
  OutputState* s = state_of(g_page);
  return s ? s->selected_id : -1;
}

bool output_meters_running() {
  OutputState* s = state_of(g_page);
  return s && s->poll_timer && s->draw_timer;
}
