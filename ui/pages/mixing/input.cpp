#include "ui/pages/mixing/input.h"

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

const int INPUT_SEND_SLOTS[INPUT_SEND_COUNT] = {9, 10, 11, 12, 13, 14, 21, 22, 17, 18};

namespace {

constexpr uint16_t PAGE_BG = 0x2966;
constexpr uint16_t BUTTON_BG = 0x39E8;
constexpr uint16_t BUTTON_BORDER = 0x52CB;
constexpr uint16_t ACTIVE_BG = 0xFA08;
constexpr uint16_t BACK_PRESSED = 0x051F;
constexpr uint16_t DIVIDER = 0x630C;
constexpr uint16_t NAME_GREY = 0x8410;
constexpr uint16_t FADER_FILL = 0xF568;
constexpr uint32_t METER_POLL_MS = 50;
constexpr uint32_t METER_DRAW_MS = 20;
constexpr int SLOT_COUNT = INPUT_SLOTS;  // 58
constexpr int RESET_FIRST = 32, RESET_LAST = 57;
constexpr int HIGHPASS_BOX = 0, LOWPASS_BOX = 1, FIRST_BAND_BOX = 2;
constexpr int TYPE_HIGHPASS_FREQ = 18, TYPE_LOWPASS_FREQ = 19, TYPE_BAND_FREQ = 20, TYPE_BAND_GAIN = 21,
              TYPE_BAND_Q = 22, TYPE_SEND = 15;
const char* const KNOB_GREY = "res/assets/slider/normal/img_slider_grey.png";
const char* const KNOB_GREEN = "res/assets/slider/normal/img_slider_green.png";

struct InputState {
  InputParts parts{};
  int channel = 0;
  bool stereo_left = false;
  int32_t selected_id = -1;
  int selector = 0;
  Timer* poll_timer = nullptr;
  Timer* draw_timer = nullptr;
};

Box* g_page = nullptr;  // the page object once built (it is created once and kept)

InputState* state_of(Box* page) { return page ? static_cast<InputState*>(page->user_data()) : nullptr; }
InputState* built_state() { return state_of(g_page); }

bool meters_live() { return link_online && dump_complete; }

void stop_timers(InputState* s) {
  if (s->poll_timer) timer_del(s->poll_timer);
  if (s->draw_timer) timer_del(s->draw_timer);
  s->poll_timer = s->draw_timer = nullptr;
}

// Slot 18 (main right) of a stereo-left channel belongs to its partner's record.
ParamId slot_param(const InputState* s, int slot) {
  if (s->stereo_left && slot == 18) return input_param(s->channel + 1, 18);
  return input_param(s->channel, slot);
}

void refresh_indicators() {
  if (link_hooks.indicators_refresh_all) link_hooks.indicators_refresh_all();
}

// ---- building blocks ----

Box* plain_box(QWidget* parent, int32_t w, int32_t h) {
  Box* b = new Box(parent);
  box_style(b, w, h, 0, OPA_TRANSP, 0, 0, 0);
  b->set_scrollable(false);
  b->set_clickable(false);
  return b;
}

Box* text_button(QWidget* parent, bool checkable) {
  Box* b = new Box(parent);
  box_style(b, pct(100), 48, 0, OPA_COVER, BUTTON_BG, 0, 2);
  b->set_border_color(BUTTON_BORDER);
  b->set_bg_color(ACTIVE_BG, checkable ? STATE_CHECKED : STATE_PRESSED);
  b->set_text_color(COLOR_WHITE);
  b->set_text_align(TEXT_ALIGN_CENTER);
  label_center_vertically(b);
  b->set_clickable(true);
  b->set_scrollable(false);
  b->set_checkable(checkable);
  return b;
}

ValueBox* value_box(QWidget* parent, const char* initial, int32_t min_w) {
  ValueBox* v = value_box_create(parent);
  obj_set_height(v, pct(100));
  obj_set_flex_grow(v, 1);
  if (min_w > 0) obj_set_min_width(v, min_w);
  if (font_20) v->set_text_font(*font_20);
  if (font_24) value_box_set_value_font(v, *font_24);
  value_box_set_value(v, initial);
  return v;
}

// ---- texts ----

void name_button_show(InputState* s, const char* text) {
  Box* name = s->parts.strip->name_button;
  const bool two_lines = std::strchr(text, '\n') != nullptr;
  strip_label_set_name(name, text);
  name->set_pad_all(two_lines ? 2 : 8);
}

void set_texts(InputState* s) {
  InputParts& p = s->parts;
  const char* display = strip_display_name(KIND_INPUT, s->channel);
  ChannelStrip* strip = p.strip;
  const bool two_lines = std::strchr(display, '\n') != nullptr;
  if (const QFont* f = two_lines ? font_16 : font_20) strip->top_label->set_text_font(*f);
  channel_strip_set_top_text(strip, display);
  name_button_show(s, strip_shown_name(KIND_INPUT, s->channel));
  strip->enter_button->set_text(tr("进入"));
  strip->mute_button->set_text(tr("静音"));
  strip->solo_button->set_text(tr("监听"));

  p.reset->set_text(tr("复位"));
  p.bypass->set_text(tr("直通"));
  p.dynamics->set_text(tr("噪声门／限幅"));
  value_box_set_title(p.preamp, tr("前置增益"));
  value_box_set_title(p.balance, tr("平衡"));
  value_box_set_title(p.phase, tr("相位"));
  band_box_set_title(p.bands[HIGHPASS_BOX], tr("高通"));
  band_box_set_title(p.bands[LOWPASS_BOX], tr("低通"));
  for (int b = 0; b < 4; ++b) {
    char number[4];
    std::snprintf(number, sizeof number, "%d", b + 1);
    band_box_set_title(p.bands[FIRST_BAND_BOX + b], number);
  }
  char title[32];
  for (int o = 0; o < 6; ++o) {
    // Output 4 is the left of the stereo aux 5/6; its send carries the aux's number.
    if (o == 4)
      std::snprintf(title, sizeof title, tr("辅助输出%d"), 5);
    else
      std::snprintf(title, sizeof title, "%s", strip_display_name(KIND_OUTPUT, o));
    value_box_set_title(p.sends[o], title);
  }
  for (int e = 0; e < 2; ++e) value_box_set_title(p.sends[6 + e], strip_display_name(KIND_EFFECT, e));
  value_box_set_title(p.sends[8], tr("主输出(左)"));
  value_box_set_title(p.sends[9], tr("主输出(右)"));
}

// ---- values shown ----

int send_index(int slot) {
  for (int i = 0; i < INPUT_SEND_COUNT; ++i)
    if (INPUT_SEND_SLOTS[i] == slot) return i;
  return -1;
}

void show_send(ValueBox* box, ParamId id, uint16_t value) {
  value_box_set_value(box, format_param(id));
  value_box_set_p_mark(box, (value & 0x8000) != 0);
}

void show_filter(InputState* s, int box_index, EqPoint* point, ParamId id, uint16_t value, bool shape) {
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

void show_band(InputState* s, ParamId id, int slot) {
  const int b = (slot - 38) / 4;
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

void input_param_changed(Box* page, ParamId id, uint16_t value, uint8_t flag) {
  InputState* s = state_of(page);
  if (!s || id > PARAM_LAST) return;
  InputParts& p = s->parts;
  const bool partner_main_right = s->stereo_left && id == input_param(s->channel + 1, 18);
  if (partner_main_right) show_send(p.sends[9], id, value);
  if (!partner_main_right && param_kind(id) == KIND_INPUT && param_channel(id) == s->channel) {
    const int slot = param_slot(id);
    switch (slot) {
      case 1: channel_strip_set_phantom(p.strip, value != 0); break;
      case 4: value_box_set_value(p.preamp, format_param(id)); break;
      case 5: value_box_set_value(p.phase, format_param(id)); break;
      case 6: channel_strip_set_mute(p.strip, value == 0); break;
      case 7:
        value_box_set_value(p.balance, format_param(id));
        channel_strip_set_pan(p.strip, static_cast<int32_t>(param_display(id)));
        break;
      case 8: channel_strip_set_level(p.strip, param_position(id)); break;
      case 19: channel_strip_set_solo(p.strip, monitor_is_on(value)); break;
      case 32: p.bypass->set_checked(value == 0); break;
      case 34: show_filter(s, HIGHPASS_BOX, eq_graph_highpass(p.graph), id, value, true); break;
      case 35: show_filter(s, HIGHPASS_BOX, eq_graph_highpass(p.graph), id, value, false); break;
      case 36: show_filter(s, LOWPASS_BOX, eq_graph_lowpass(p.graph), id, value, true); break;
      case 37: show_filter(s, LOWPASS_BOX, eq_graph_lowpass(p.graph), id, value, false); break;
      default:
        if (slot >= 38 && slot <= 53) {
          show_band(s, id, slot);
        } else if (const int i = send_index(slot); i >= 0 && !(slot == 18 && s->stereo_left)) {
          show_send(p.sends[i], id, value);
        }
        break;
    }
  }
  (void)flag;
}

// ---- selection ----

// The slot a band box row edits: frequency on row 0; a filter's shape word on rows 1
// and 2, a band's gain and Q.
int band_row_slot(int box_index, int row) {
  if (box_index == HIGHPASS_BOX) return row == 0 ? 35 : 34;
  if (box_index == LOWPASS_BOX) return row == 0 ? 37 : 36;
  return 35 + 4 * (box_index - FIRST_BAND_BOX + 1) + row;
}

int band_box_index(const InputState* s, const Box* box) {
  for (int i = 0; i < INPUT_BAND_BOXES; ++i)
    if (s->parts.bands[i] == box) return i;
  return -1;
}

bool icon_allowed(const InputState* s, Box* control) {
  if (control == s->parts.phase) return false;
  if (value_box_cast(control)) return true;
  const int box = band_box_index(s, control);
  if (box < 0) return false;  // the pan control
  const int row = band_box_selected_row(control);
  if (row < 0) return false;
  return box >= FIRST_BAND_BOX || row == 0;  // not on a filter's shape rows
}

void selection_changed(InputState* s, Box* control) {
  s->selector = 0;
  const int box = band_box_index(s, control);
  if (box >= 0) {
    const int row = band_box_selected_row(control);
    if (row >= 0) slot_register(control, band_row_slot(box, row));
    if (box < FIRST_BAND_BOX && row == 2) s->selector = 1;
  }
  const int32_t slot = slot_lookup(control);
  s->selected_id = slot < 0 ? -1 : slot_param(s, slot);
  edit_column_set_sensitivity(s->parts.column, s->selected_id < 0 ? 0 : param_edit_hint(s->selected_id));
  if (s->selected_id >= 0 && icon_allowed(s, control))
    param_edit_show_icon(control, static_cast<ParamId>(s->selected_id), s->selector);
  else
    param_edit_hide_icon();
}

void on_selection(SelectionGroup* group, Box* clicked) {
  selection_changed(static_cast<InputState*>(selection_group_user_data(group)), clicked);
}

// ---- buttons and gestures ----

void on_back(Event*) {
  page_open(PAGE_HOME_LAYER, -1);
  refresh_indicators();
}

void on_reset(Event* e) {
  const InputState* s = static_cast<InputState*>(e->user_data);
  for (int slot = RESET_FIRST; slot <= RESET_LAST; ++slot) {
    const ParamId id = input_param(s->channel, slot);
    param_apply(id, default_value(id));
  }
}

void on_bypass(Event* e) {
  const InputState* s = static_cast<InputState*>(e->user_data);
  param_set_linked(input_param(s->channel, 32), s->parts.bypass->checked() ? 0 : 1);
}

void open_dynamics(InputState* s) {
  obj_set_hidden(s->parts.nested, false);
  obj_move_foreground(s->parts.nested);
  page_container_open(s->parts.nested, PAGE_CHARTS, s->channel);
  selection_group_select(s->parts.group, nullptr);
  s->selected_id = -1;
  param_edit_hide_icon();
}

void on_dynamics(Event* e) { open_dynamics(static_cast<InputState*>(e->user_data)); }

// Long press on an aux or effect send: the send's bit 15 (its P mark) flips.
void on_send_long_pressed(Event* e) {
  const InputState* s = static_cast<InputState*>(e->user_data);
  const int32_t slot = slot_lookup(e->current_target);
  if (slot < 0) return;
  const ParamId id = slot_param(s, slot);
  if (param_type(id) != TYPE_SEND) return;
  param_apply(id, static_cast<uint16_t>(param_get(id) ^ 0x8000));
}

void on_graph_changed(EqGraph* graph, EqPoint* point, void* user) {
  InputState* s = static_cast<InputState*>(user);
  const int c = s->channel;
  int box = -1;
  if (point == eq_graph_highpass(graph)) {
    param_apply(input_param(c, 35), display_to_raw(TYPE_HIGHPASS_FREQ, eq_point_frequency(point)));
    box = HIGHPASS_BOX;
  } else if (point == eq_graph_lowpass(graph)) {
    param_apply(input_param(c, 37), display_to_raw(TYPE_LOWPASS_FREQ, eq_point_frequency(point)));
    box = LOWPASS_BOX;
  } else {
    for (int i = 0; i < eq_graph_band_count(graph) && i < 4; ++i) {
      if (eq_graph_band(graph, i) != point) continue;
      param_apply(input_param(c, 39 + 4 * i), display_to_raw(TYPE_BAND_FREQ, eq_point_frequency(point)));
      param_apply(input_param(c, 40 + 4 * i), display_to_raw(TYPE_BAND_GAIN, eq_point_gain(point)));
      box = FIRST_BAND_BOX + i;
    }
  }
  if (box < 0) return;
  BandBox* band = s->parts.bands[box];
  if (band->checked()) return;
  selection_group_select(s->parts.group, band);
  band_box_select_row(band, 0);
  selection_changed(s, band);
}

// ---- the strip ----

void on_name_entered(QWidget*, uint16_t, uint8_t, void* user, const char* text) {
  InputState* s = static_cast<InputState*>(user);
  const char* name = text[0] ? text : strip_display_name(KIND_INPUT, s->channel);
  char kept[64];
  std::snprintf(kept, sizeof kept, "%s", name);
  name_button_show(s, kept);
  strip_name_set(strip_number(KIND_INPUT, s->channel), kept);
}

void on_strip_action(ChannelStrip* strip, int32_t action, void* user) {
  InputState* s = static_cast<InputState*>(user);
  const int c = s->channel;
  switch (action) {
    case STRIP_ACTION_ENTER: page_open(PAGE_HOME_LAYER, -1); break;
    case STRIP_ACTION_MUTE: param_apply(input_param(c, 6), channel_strip_mute(strip) ? 0 : 1); break;
    case STRIP_ACTION_SOLO: {
      const ParamId id = input_param(c, 19);
      param_apply(id, monitor_word(KIND_INPUT, channel_strip_solo(strip), param_get(id)));
      break;
    }
    case STRIP_ACTION_PHANTOM: param_apply(input_param(c, 1), channel_strip_phantom(strip) ? 1 : 0); break;
    case STRIP_ACTION_PAN: param_apply(input_param(c, 7), display_to_raw(2, channel_strip_pan(strip))); break;
    case STRIP_ACTION_FADER: {
      const ParamId id = input_param(c, 8);
      const uint16_t level = display_to_raw(14, position_to_display(14, fader_value(strip->fader)));
      const uint16_t word = fader_word(param_get(id), level);
      param_set_linked(id, word);
      top_bar_show_fader(top_bar(), KIND_INPUT, c, value_to_display(14, word));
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
  const InputState* s = static_cast<InputState*>(timer_get_user_data(timer));
  param_request(strip_meter_id(KIND_INPUT, s->channel).id);
  // Channel 8's bars also show channel 10's level.
  if (s->channel == 8) param_request(strip_meter_id(KIND_INPUT, 10).id);
}

void draw_meters(Timer* timer) {
  if (!meters_live()) return;
  InputState* s = static_cast<InputState*>(timer_get_user_data(timer));
  ChannelStrip* strip = s->parts.strip;
  const MeterBytes bytes = strip_meter_bytes(KIND_INPUT, s->channel);
  channel_strip_set_meter(strip, 0, meter_next(channel_strip_meter(strip, 0), meter_level(bytes.first) * 10));
  if (s->stereo_left)
    channel_strip_set_meter(strip, 1, meter_next(channel_strip_meter(strip, 1), meter_level(bytes.second) * 10));
}

// ---- layout ----

void build_upper_row(InputState* s, Box* left) {
  InputParts& p = s->parts;
  Box* row = plain_box(left, pct(100), pct(40));
  row->set_pad_all(4);
  flex_style(row, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 8);

  Box* buttons = plain_box(row, 130, pct(100));
  buttons->set_pad_all(16);
  flex_style(buttons, FLEX_FLOW_COLUMN, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 24);
  p.back = new Image(buttons);
  p.back->set_src(image_get("res/common/img_back.png"));
  p.back->set_pad_top(12);
  p.back->set_pad_bottom(12);
  p.back->set_pad_right(48);
  p.back->set_img_recolor(BACK_PRESSED, STATE_PRESSED);
  p.back->set_img_recolor_opa(OPA_COVER, STATE_PRESSED);
  p.back->set_clickable(true);
  obj_set_ignore_layout(p.back, true);
  obj_align(p.back, ALIGN_TOP_LEFT, 0, 0);
  p.back->add_event_cb(on_back, EVENT_CLICKED, s);
  p.reset = text_button(buttons, false);
  p.reset->add_event_cb(on_reset, EVENT_CLICKED, s);
  p.bypass = text_button(buttons, true);
  p.bypass->add_event_cb(on_bypass, EVENT_VALUE_CHANGED, s);

  p.graph = eq_graph_create(row, nullptr, 0, nullptr, 0);
  obj_set_hidden(p.graph, false);  // a plain widget made inside a shown page starts hidden
  obj_set_height(p.graph, pct(100));
  obj_set_flex_grow(p.graph, 1);
  eq_graph_set_bg_color(p.graph, PAGE_BG);
  eq_graph_set_curve_color(p.graph, PALETTE_RED);
  if (font_14) eq_graph_set_font(p.graph, *font_14);
  for (double hz : {50.0, 223.6, 1000.0, 4472.1}) eq_graph_add_band(p.graph, hz, 0, 1.0);
  eq_graph_add_highpass(p.graph, 23, 8);
  eq_graph_add_lowpass(p.graph, 16000, 9);
  eq_graph_set_handler(p.graph, on_graph_changed, s);
}

void build_bottom_row(InputState* s, Box* area) {
  InputParts& p = s->parts;
  Box* bottom = plain_box(area, pct(100), -1);
  flex_style(bottom, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 4);

  Box* column = plain_box(bottom, pct(36), pct(100));
  flex_style(column, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);
  Box* holder = plain_box(column, pct(100), -1);
  holder->set_pad_all(8);
  flex_style(holder, FLEX_FLOW_ROW, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, -1);
  p.dynamics = new Box(holder);
  box_style(p.dynamics, pct(50), pct(100), 0, OPA_COVER, BUTTON_BG, 6, 0);
  p.dynamics->set_bg_color(PALETTE_BLUE, STATE_PRESSED);
  p.dynamics->set_text_color(COLOR_WHITE);
  p.dynamics->set_text_align(TEXT_ALIGN_CENTER);
  label_center_vertically(p.dynamics);
  p.dynamics->set_clickable(true);
  p.dynamics->set_scrollable(false);
  p.dynamics->add_event_cb(on_dynamics, EVENT_CLICKED, s);
  Box* values = plain_box(column, pct(100), -1);
  flex_style(values, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 4);
  p.preamp = value_box(values, "0dB", 0);
  p.balance = value_box(values, "L = R", 0);
  p.phase = value_box(values, "0", 0);

  Box* divider = plain_box(bottom, 1, pct(100));
  divider->set_bg_opa(OPA_COVER);
  divider->set_bg_color(DIVIDER);

  Box* sends = plain_box(bottom, -1, pct(100));
  flex_style(sends, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 4);
  for (int r = 0; r < 2; ++r) {
    Box* line = plain_box(sends, pct(100), -1);
    flex_style(line, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 4);
    for (int i = 0; i < 5; ++i) {
      ValueBox* box = value_box(line, "0.0dB", 100);
      p.sends[r * 5 + i] = box;
    }
  }
}

void build_lower_area(InputState* s, Box* left) {
  InputParts& p = s->parts;
  Box* lower = plain_box(left, pct(100), -1);
  flex_style(lower, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 8);
  Box* boxes = plain_box(lower, -1, pct(100));
  flex_style(boxes, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 8);
  Box* band_row = plain_box(boxes, pct(100), pct(50));
  flex_style(band_row, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);
  for (int i = 0; i < INPUT_BAND_BOXES; ++i) {
    BandBox* b = band_box_create(band_row);
    obj_set_min_width(b, 120);
    obj_set_height(b, pct(100));
    obj_set_flex_grow(b, 1);
    if (font_20) b->set_text_font(*font_20);
    if (font_24) b->set_text_font(*font_24, PART_ITEMS);
    p.bands[i] = b;
  }
  build_bottom_row(s, boxes);
  p.column = edit_column_create(lower);
}

void build_strip_column(InputState* s, Box* page) {
  Box* holder = plain_box(page, pct(12), pct(100));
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
  strip->name_button->set_bg_color(NAME_GREY);
  fader_set_knob_image(strip->fader, KNOB_GREY);
  fader_set_fill_color(strip->fader, FADER_FILL);
  obj_set_hidden(strip->enter_button, true);
  strip->pan_slider->add_flag(FLAG_CHECKABLE);
  strip->pan_slider->set_shadow_color(PALETTE_BLUE, STATE_CHECKED);
  strip->pan_slider->set_shadow_width(12, STATE_CHECKED);
  strip->pan_slider->set_shadow_spread(5, STATE_CHECKED);
  strip->pan_slider->set_shadow_opa(OPA_60, STATE_CHECKED);
  channel_strip_set_handler(strip, on_strip_action, s);
}

void register_controls(InputState* s) {
  const InputParts& p = s->parts;
  slot_register(p.preamp, 4);
  slot_register(p.balance, 7);
  slot_register(p.strip->pan_slider, 7);
  slot_register(p.phase, 5);
  for (int i = 0; i < INPUT_SEND_COUNT; ++i) slot_register(p.sends[i], INPUT_SEND_SLOTS[i]);
  for (int i = 0; i < INPUT_BAND_BOXES; ++i) slot_register(p.bands[i], band_row_slot(i, 0));
}

// The registry is program-wide: a page that goes (tests build it again and again) takes
// its controls out, so the table never fills with dead objects.
void unregister_controls(const InputState* s) {
  const InputParts& p = s->parts;
  for (const void* o : {static_cast<const void*>(p.preamp), static_cast<const void*>(p.balance),
                        static_cast<const void*>(p.strip->pan_slider), static_cast<const void*>(p.phase)})
    slot_unregister(o);
  for (ValueBox* v : p.sends) slot_unregister(v);
  for (BandBox* b : p.bands) slot_unregister(b);
}

void on_page_deleted(Event* e) {
  InputState* s = static_cast<InputState*>(e->user_data);
  stop_timers(s);
  unregister_controls(s);
  selection_group_destroy(s->parts.group);
  s->parts.graph->handler = nullptr;
  if (g_page == e->current_target) g_page = nullptr;
  delete s;
}

void input_create(Box* page, PageId) {
  InputState* s = new InputState;
  g_page = page;
  page->set_user_data(s);
  page->add_event_cb(on_page_deleted, EVENT_DELETE, s);
  InputParts& p = s->parts;

  box_style(page, pct(100), pct(100), 0, OPA_COVER, PAGE_BG, 0, 0);
  page->set_pad_top(1);
  page->set_pad_bottom(1);
  page->set_pad_right(3);
  flex_style(page, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 8);
  page->set_scrollable(false);

  Box* left = plain_box(page, -1, pct(100));
  left->set_pad_all(4);
  left->set_pad_right(0);
  flex_style(left, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 8);
  build_upper_row(s, left);
  build_lower_area(s, left);
  build_strip_column(s, page);

  Box* members[20];
  int n = 0;
  members[n++] = p.preamp;
  members[n++] = p.balance;
  members[n++] = p.phase;
  for (ValueBox* v : p.sends) members[n++] = v;
  for (BandBox* b : p.bands) members[n++] = b;
  members[n++] = p.strip->pan_slider;
  p.group = selection_group_create(members, n);
  selection_group_set_user_data(p.group, s);
  selection_group_set_handler(p.group, on_selection);
  register_controls(s);

  // Aux and effect sends flip their P mark on a long press; the main sends have none.
  for (int i = 0; i < 8; ++i) p.sends[i]->add_event_cb(on_send_long_pressed, EVENT_LONG_PRESSED, s);

  static const PageId NESTED[] = {PAGE_CHARTS};
  p.nested = page_container_create(page, NESTED, 1);
  obj_set_ignore_layout(p.nested, true);
  obj_set_hidden(p.nested, true);
  set_texts(s);
}

void input_enter(Box* page) {
  InputState* s = state_of(page);
  if (!s) return;
  s->selected_id = -1;
  edit_column_set_sensitivity(s->parts.column, 0);
  selection_group_select(s->parts.group, nullptr);
  Box* nested = nullptr;
  const PageDescriptor* d = page_container_current(s->parts.nested, &nested);
  if (d && d->enter) d->enter(nested);
}

void input_leave(Box* page) {
  InputState* s = state_of(page);
  if (!s) return;
  stop_timers(s);
  Box* nested = nullptr;
  const PageDescriptor* d = page_container_current(s->parts.nested, &nested);
  if (d && d->leave) d->leave(nested);
}

void show_kind(InputState* s) {
  ChannelStrip* strip = s->parts.strip;
  if (s->stereo_left) {
    strip->name_button->set_bg_color(PALETTE_GREEN);
    fader_set_knob_image(strip->fader, KNOB_GREEN);
    channel_strip_hide_phantom(strip);
    channel_strip_set_meter_mode(strip, STRIP_METERS_TWO);
    obj_set_hidden(s->parts.preamp, true);
  } else {
    strip->name_button->set_bg_color(NAME_GREY);
    fader_set_knob_image(strip->fader, KNOB_GREY);
    channel_strip_show_phantom(strip);
    channel_strip_set_meter_mode(strip, STRIP_METERS_ONE);
    obj_set_hidden(s->parts.preamp, false);
  }
  channel_strip_set_meter_range(strip, -1, 0, METER_MAX);
  channel_strip_set_meter(strip, -1, 0);
}

int32_t input_activate(Box* page, int32_t channel) {
  InputState* s = state_of(page);
  if (!s || channel < 0 || channel >= INPUT_COUNT) return 0;
  s->channel = channel;
  s->stereo_left = strip_is_stereo_left(KIND_INPUT, channel);
  set_texts(s);
  show_kind(s);
  for (int slot = 0; slot < SLOT_COUNT; ++slot) {
    const ParamId id = input_param(channel, slot);
    param_request(id);
    param_notify(id);
    if (s->stereo_left && slot == 18) {
      const ParamId partner = input_param(channel + 1, 18);
      param_request(partner);
      param_notify(partner);
    }
  }
  refresh_indicators();
  param_edit_hide_icon();
  if (!s->poll_timer) s->poll_timer = timer_create(poll_meters, METER_POLL_MS, s);
  if (!s->draw_timer) s->draw_timer = timer_create(draw_meters, METER_DRAW_MS, s);
  obj_set_hidden(s->parts.nested, true);
  page_container_open(s->parts.nested, PAGE_CHARTS, channel);
  selection_group_select(s->parts.group, nullptr);
  return 0;
}

void input_encoder(Box* page, int index, int delta) {
  InputState* s = state_of(page);
  if (!s) return;
  if (index == 0 && s->selected_id >= 0 && selection_group_selected(s->parts.group))
    step_param(static_cast<ParamId>(s->selected_id), delta, s->selector);
  if (!obj_hidden(s->parts.nested)) {
    Box* nested = nullptr;
    const PageDescriptor* d = page_container_current(s->parts.nested, &nested);
    if (d && d->encoder) d->encoder(nested, index, delta);
  }
}

void input_changed(Box* page, ParamId id, uint16_t value, uint8_t flag) {
  input_param_changed(page, id, value, flag);
  InputState* s = state_of(page);
  if (!s) return;
  Box* nested = nullptr;
  const PageDescriptor* d = page_container_current(s->parts.nested, &nested);
  if (d && d->param_changed) d->param_changed(nested, id, value, flag);
}

void input_strip_name_changed(Box* page, int strip, const char* text) {
  InputState* s = state_of(page);
  if (!s || strip != strip_number(KIND_INPUT, s->channel)) return;
  name_button_show(s, text && text[0] ? text : strip_display_name(KIND_INPUT, s->channel));
}

}  // namespace

const PageDescriptor input_page = {
    PAGE_INPUT,    "input", input_create, input_leave, input_enter, input_activate, nullptr, input_encoder,
    input_changed, input_strip_name_changed, nullptr,
};

const InputParts* input_parts() {
  InputState* s = built_state();
  return s ? &s->parts : nullptr;
}

int input_channel() {
  InputState* s = built_state();
  return s ? s->channel : -1;
}

int32_t input_selected_param() {
  InputState* s = built_state();
  return s ? s->selected_id : -1;
}

bool input_meters_running() {
  InputState* s = built_state();
  return s && s->poll_timer && s->draw_timer;
}
