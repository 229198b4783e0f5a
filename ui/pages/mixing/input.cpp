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
#include "ui/pages/mixing/eq_section.h"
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
constexpr uint16_t DIVIDER = 0x630C;
constexpr uint16_t NAME_GREY = 0x8410;
constexpr uint16_t FADER_FILL = 0xF568;
constexpr uint32_t METER_POLL_MS = 50;
constexpr uint32_t METER_DRAW_MS = 20;
constexpr int SLOT_COUNT = INPUT_SLOTS;  // 58
constexpr int EQ_FIRST_SLOT = 32;  // the bypass word; the EQ block runs to slot 57
constexpr int TYPE_SEND = 15;
const char* const KNOB_GREY = "res/assets/slider/normal/img_slider_grey.png";
const char* const KNOB_GREEN = "res/assets/slider/normal/img_slider_green.png";

struct InputState {
  InputParts parts{};
  EqControls eq;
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

  eq_section_set_texts(&s->eq);
  p.dynamics->set_text(tr("噪声门／限幅"));
  value_box_set_title(p.preamp, tr("前置增益"));
  value_box_set_title(p.balance, tr("平衡"));
  value_box_set_title(p.phase, tr("相位"));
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
      default:
        if (slot >= EQ_FIRST_SLOT && eq_section_show(&s->eq, slot - EQ_FIRST_SLOT, id, value)) {
          break;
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
int band_row_slot(int box_index, int row) { return EQ_FIRST_SLOT + eq_section_row_offset(box_index, row); }

int band_box_index(const InputState* s, const Box* box) { return eq_section_box_index(&s->eq, box); }

bool icon_allowed(const InputState* s, Box* control) {
  if (control == s->parts.phase) return false;
  if (value_box_cast(control)) return true;
  return eq_section_icon_allowed(&s->eq, control);  // not the pan control
}

void selection_changed(InputState* s, Box* control) {
  s->selector = 0;
  const int box = band_box_index(s, control);
  if (box >= 0) {
    const int row = band_box_selected_row(control);
    if (row >= 0) slot_register(control, band_row_slot(box, row));
    if (box < EQ_FIRST_BAND_BOX && row == 2) s->selector = 1;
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

void select_band_box(BandBox* band, void* user) {
  InputState* s = static_cast<InputState*>(user);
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
  s->eq.select_box = select_band_box;
  s->eq.user = s;
  eq_section_build_upper(&s->eq, left);
  p.back = s->eq.back;
  p.reset = s->eq.reset;
  p.bypass = s->eq.bypass;
  p.graph = s->eq.graph;
}

void build_bottom_row(InputState* s, Box* area) {
  InputParts& p = s->parts;
  Box* bottom = page_parts_plain_box(area, pct(100), -1);
  flex_style(bottom, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 4);

  Box* column = page_parts_plain_box(bottom, pct(36), pct(100));
  flex_style(column, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);
  Box* holder = page_parts_plain_box(column, pct(100), -1);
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
  Box* values = page_parts_plain_box(column, pct(100), -1);
  flex_style(values, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 4);
  p.preamp = page_parts_value_box(values, "0dB", 0);
  p.balance = page_parts_value_box(values, "L = R", 0);
  p.phase = page_parts_value_box(values, "0", 0);

  Box* divider = page_parts_plain_box(bottom, 1, pct(100));
  divider->set_bg_opa(OPA_COVER);
  divider->set_bg_color(DIVIDER);

  Box* sends = page_parts_plain_box(bottom, -1, pct(100));
  flex_style(sends, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 4);
  for (int r = 0; r < 2; ++r) {
    Box* line = page_parts_plain_box(sends, pct(100), -1);
    flex_style(line, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 4);
    for (int i = 0; i < 5; ++i) {
      ValueBox* box = page_parts_value_box(line, "0.0dB", 100);
      p.sends[r * 5 + i] = box;
    }
  }
}

void build_lower_area(InputState* s, Box* left) {
  InputParts& p = s->parts;
  Box* lower = page_parts_plain_box(left, pct(100), -1);
  flex_style(lower, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 8);
  Box* boxes = page_parts_plain_box(lower, -1, pct(100));
  flex_style(boxes, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 8);
  Box* band_row = page_parts_plain_box(boxes, pct(100), pct(50));
  flex_style(band_row, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);
  eq_section_build_bands(&s->eq, band_row);
  for (int i = 0; i < INPUT_BAND_BOXES; ++i) p.bands[i] = s->eq.bands[i];
  build_bottom_row(s, boxes);
  p.column = edit_column_create(lower);
}

void build_strip_column(InputState* s, Box* page) {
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

  Box* left = page_parts_skeleton(page);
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
  s->eq.first = input_param(channel, EQ_FIRST_SLOT);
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
  s->selected_id = -1;
  return 0;
}

void input_encoder(Box* page, int index, int delta) {
  InputState* s = state_of(page);
  if (!s) return;
  if (index == 0 && s->selected_id >= 0 && selection_group_selected(s->parts.group))
    step_param(static_cast<ParamId>(s->selected_id), delta, s->selector);
  if (!obj_hidden(s->parts.nested)) page_container_forward_encoder(s->parts.nested, index, delta);
}

void input_changed(Box* page, ParamId id, uint16_t value, uint8_t flag) {
  input_param_changed(page, id, value, flag);
  InputState* s = state_of(page);
  if (s) page_container_forward_changed(s->parts.nested, id, value, flag);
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
