#include "ui/pages/mixing/efx.h"

#include <QPointer>
#include <cstdio>
#include <cstring>

#include "core/base/timer.h"
#include "core/link/connection.h"
#include "core/link/link_hooks.h"
#include "core/model/effects.h"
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
#include "ui/toolkit/style_helpers.h"
#include "ui/toolkit/window.h"
#include "ui/widgets/band_box.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/edit_column.h"
#include "ui/widgets/eq_graph.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/selection_group.h"
#include "ui/widgets/text_entry.h"
#include "ui/widgets/value_box.h"

const int EFX_SEND_SLOTS[EFX_SEND_COUNT] = {2, 3, 4, 5, 6, 7, 10, 11};

namespace {

constexpr uint16_t PAGE_BG = 0x2966;
constexpr uint16_t BUTTON_BG = 0x39E8;
constexpr uint16_t DIVIDER = 0x52CB;
constexpr uint16_t NAME_COLOR = 0xF567;
constexpr uint16_t FADER_FILL = 0xF568;
constexpr uint16_t CELL_BG = 0x4208;
constexpr uint16_t BLUE_GREY = 0x63F1;  // the palette's blue grey
constexpr uint8_t OVERLAY_OPA = 178;
constexpr uint32_t METER_POLL_MS = 50;
constexpr uint32_t METER_DRAW_MS = 20;
constexpr int EQ_FIRST_SLOT = 14;  // the bypass word; the EQ block runs to slot 39
constexpr int SLOT_TYPE = 40, SLOT_A = 41, SLOT_B = 42;
constexpr int METER_WORD_FIRST = 41;
constexpr int METER_RANGE = 120;
constexpr int TYPE_EFFECT_NUMBER = 26;
const char* const KNOB_GOLD = "res/assets/slider/normal/img_slider_gold.png";

struct EfxState {
  EfxParts parts{};
  int engine = 0;
  int32_t selected_id = -1;
  int selector = 0;
  bool writing_type = false;
  Timer* poll_timer = nullptr;
  Timer* draw_timer = nullptr;
  // The popups sit on the screen, which may go before or after the page.
  QPointer<Box> overlays[2];
};

Box* g_page = nullptr;

EfxState* state_of(Box* page) { return page ? static_cast<EfxState*>(page->user_data()) : nullptr; }
EfxState* built_state() { return state_of(g_page); }

ParamId number_id(const EfxState* s) { return static_cast<ParamId>(PARAM_EFFECT_NUMBER_1 + s->engine); }
ParamId slot_id(const EfxState* s, int slot) { return effect_param(s->engine, slot); }

void stop_timers(EfxState* s) {
  if (s->poll_timer) timer_del(s->poll_timer);
  if (s->draw_timer) timer_del(s->draw_timer);
  s->poll_timer = s->draw_timer = nullptr;
}

// ---- the effect box ----

// The edit image offers the type list: only for a user effect, and only while the box is
// the selected control.
void update_edit_image(EfxState* s) {
  const EfxParts& p = s->parts;
  const bool user = param_get(number_id(s)) > 16;
  obj_set_hidden(p.edit, !(user && selection_group_selected(p.group) == p.effect));
}

void show_effect_number(EfxState* s, uint16_t number) {
  value_box_set_title(s->parts.effect, format_effect_number(number));
  update_edit_image(s);
}

// ---- popups ----

void popup_show(EfxPopup& popup, int checked_cell) {
  selection_group_select(popup.group, checked_cell >= 0 && checked_cell < EFX_POPUP_CELLS ? popup.cells[checked_cell]
                                                                                           : nullptr);
  obj_set_hidden(popup.overlay, false);
  obj_move_foreground(popup.overlay);
}

void popup_hide(EfxPopup& popup) { obj_set_hidden(popup.overlay, true); }

int popup_checked(const EfxPopup& popup) {
  const Box* checked = selection_group_selected(popup.group);
  for (int i = 0; i < EFX_POPUP_CELLS; ++i)
    if (popup.cells[i] == checked) return i;
  return -1;
}

void confirm_list(EfxState* s) {
  EfxPopup& list = s->parts.list;
  if (const int cell = popup_checked(list); cell >= 0) param_apply(number_id(s), static_cast<uint16_t>(cell + 1));
  popup_hide(list);
}

void confirm_types(EfxState* s) {
  EfxPopup& types = s->parts.types;
  if (const int cell = popup_checked(types); cell >= 0) {
    const int type = effect_type_of_choice(s->engine, cell);
    const EffectDefaults d = effect_defaults(type);
    // The page asks the device for the parameters whenever the type changes; here it
    // writes them itself, so that question is held back.
    s->writing_type = true;
    param_apply(slot_id(s, SLOT_TYPE), static_cast<uint16_t>(type));
    param_apply(slot_id(s, SLOT_A), d.a);
    param_apply(slot_id(s, SLOT_B), d.b);
    s->writing_type = false;
  }
  popup_hide(types);
}

struct PopupTarget {
  EfxState* state;
  bool types;
};

EfxPopup& popup_of(PopupTarget* t) { return t->types ? t->state->parts.types : t->state->parts.list; }

void on_popup_confirm(Event* e) {
  PopupTarget* t = static_cast<PopupTarget*>(e->user_data);
  t->types ? confirm_types(t->state) : confirm_list(t->state);
}

void on_popup_cancel(Event* e) { popup_hide(popup_of(static_cast<PopupTarget*>(e->user_data))); }

void on_overlay_clicked(Event* e) {
  PopupTarget* t = static_cast<PopupTarget*>(e->user_data);
  if (e->target == popup_of(t).overlay) popup_hide(popup_of(t));
}

Box* popup_button(QWidget* parent) {
  Box* b = new Box(parent);
  box_style(b, pct(30), 64, 0, OPA_COVER, BLUE_GREY, 4, 0);
  b->set_bg_color(PALETTE_ORANGE, STATE_PRESSED);
  b->set_text_color(COLOR_WHITE);
  b->set_text_align(TEXT_ALIGN_CENTER);
  label_center_vertically(b);
  b->set_clickable(true);
  b->set_scrollable(false);
  return b;
}

void build_popup(EfxState* s, EfxPopup& popup, bool types) {
  PopupTarget* target = new PopupTarget{s, types};
  popup.overlay = new Box(window_screen());
  box_style(popup.overlay, pct(100), pct(100), 0, OVERLAY_OPA, COLOR_BLACK, 0, 0);
  popup.overlay->set_scrollable(false);
  popup.overlay->set_clickable(true);
  popup.overlay->add_event_cb(on_overlay_clicked, EVENT_CLICKED, target);
  popup.overlay->add_event_cb([](Event* e) { delete static_cast<PopupTarget*>(e->user_data); }, EVENT_DELETE,
                              target);

  popup.panel = new Box(popup.overlay);
  box_style(popup.panel, pct(70), SIZE_CONTENT, 16, OPA_COVER, COLOR_BLACK, 8, 0);
  flex_style(popup.panel, FLEX_FLOW_COLUMN, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 16);
  popup.panel->set_shadow_color(COLOR_GREEN);
  popup.panel->set_shadow_width(20);
  popup.panel->set_shadow_opa(OPA_COVER);
  popup.panel->set_scrollable(false);
  popup.panel->set_clickable(true);  // a tap on the panel is no tap on the overlay
  obj_center(popup.panel);

  // A grid of four equal columns: four rows whose cells share the width.
  Box* grid = page_parts_plain_box(popup.panel, pct(100), SIZE_CONTENT);
  flex_style(grid, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_START, 8);
  for (int r = 0; r < 4; ++r) {
    Box* row = page_parts_plain_box(grid, pct(100), SIZE_CONTENT);
    flex_style(row, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 8);
    for (int c = 0; c < 4; ++c) {
      Box* cell = new Box(row);
      box_style(cell, -1, 64, 0, OPA_COVER, CELL_BG, 4, 0);
      cell->set_bg_color(PALETTE_BLUE, STATE_CHECKED);
      cell->set_text_color(COLOR_WHITE);
      cell->set_text_align(TEXT_ALIGN_CENTER);
      label_center_vertically(cell);
      cell->set_clickable(true);
      cell->set_scrollable(false);
      popup.cells[r * 4 + c] = cell;
    }
  }
  popup.group = selection_group_create(popup.cells, EFX_POPUP_CELLS);

  Box* line = page_parts_plain_box(popup.panel, pct(100), 1);
  line->set_bg_opa(OPA_COVER);
  line->set_bg_color(PALETTE_GREY);

  Box* buttons = page_parts_plain_box(popup.panel, pct(100), 64);
  flex_style(buttons, FLEX_FLOW_ROW, FLEX_ALIGN_SPACE_AROUND, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 0);
  popup.cancel = popup_button(buttons);
  popup.cancel->add_event_cb(on_popup_cancel, EVENT_CLICKED, target);
  popup.confirm = popup_button(buttons);
  popup.confirm->add_event_cb(on_popup_confirm, EVENT_CLICKED, target);
  obj_set_hidden(popup.overlay, true);
}

void on_choose(Event* e) {
  EfxState* s = static_cast<EfxState*>(e->user_data);
  const uint16_t number = param_get(number_id(s));
  const uint16_t type = param_get(slot_id(s, SLOT_TYPE));
  const int cell = (number >= 1 && number <= 16 && type != 0) ? ((type - 1) & 15) : -1;
  popup_show(s->parts.list, cell);
}

void open_types(EfxState* s) {
  if (param_get(number_id(s)) <= 16) return;
  const uint16_t type = param_get(slot_id(s, SLOT_TYPE));
  popup_show(s->parts.types, type != 0 ? ((type - 1) & 15) : -1);
}

void on_edit_image(Event* e) { open_types(static_cast<EfxState*>(e->user_data)); }

// ---- texts ----

void name_button_show(EfxState* s, const char* text) {
  Box* name = s->parts.strip->name_button;
  strip_label_set_name(name, text);
  name->set_pad_all(std::strchr(text, '\n') ? 2 : 8);
}

void set_popup_texts(EfxPopup& popup) {
  popup.cancel->set_text(tr("取消"));
  popup.confirm->set_text(tr("确认"));
}

void set_texts(EfxState* s) {
  EfxParts& p = s->parts;
  ChannelStrip* strip = p.strip;
  channel_strip_set_top_text(strip, strip_display_name(KIND_EFFECT, s->engine));
  name_button_show(s, strip_shown_name(KIND_EFFECT, s->engine));
  strip->enter_button->set_text(tr("进入"));
  strip->mute_button->set_text(tr("静音"));
  strip->solo_button->set_text(tr("监听"));
  eq_section_set_texts(&p.eq);
  p.choose->set_text(tr("选择效果"));
  char title[32];
  for (int o = 0; o < 6; ++o) {
    // Output 4 is the left of the stereo aux 5/6; its send carries the aux's number.
    if (o == 4)
      std::snprintf(title, sizeof title, tr("辅助输出%d"), 5);
    else
      std::snprintf(title, sizeof title, "%s", strip_display_name(KIND_OUTPUT, o));
    value_box_set_title(p.sends[o], title);
  }
  value_box_set_title(p.sends[6], tr("主输出(左)"));
  value_box_set_title(p.sends[7], tr("主输出(右)"));
  set_popup_texts(p.list);
  set_popup_texts(p.types);
  for (int i = 0; i < EFX_POPUP_CELLS; ++i) {
    const char* name = effect_name(i + 1 + 16 * s->engine);
    std::snprintf(title, sizeof title, "%d. %s", i + 1, name);
    p.list.cells[i]->set_text(title);
    p.types.cells[i]->set_text(name);
  }
}

// ---- values shown ----

int send_index(int slot) {
  for (int i = 0; i < EFX_SEND_COUNT; ++i)
    if (EFX_SEND_SLOTS[i] == slot) return i;
  return -1;
}

void show_type(EfxState* s, ParamId id, uint16_t type) {
  EfxParts& p = s->parts;
  value_box_set_value(p.effect, format_param(id));
  value_box_set_title(p.param_a, effect_param_a_name(type));
  value_box_set_title(p.param_b, effect_param_b_name(type));
  // The parameters read differently under another type.
  value_box_set_value(p.param_a, format_param(slot_id(s, SLOT_A)));
  value_box_set_value(p.param_b, format_param(slot_id(s, SLOT_B)));
  if (s->writing_type) return;
  for (int slot = SLOT_A; slot <= 44; ++slot) param_request(slot_id(s, slot));
}

void efx_param_changed(Box* page, ParamId id, uint16_t value, uint8_t) {
  EfxState* s = state_of(page);
  if (!s || id > PARAM_LAST) return;
  EfxParts& p = s->parts;
  if (id == number_id(s)) {
    show_effect_number(s, value);
    return;
  }
  if (param_kind(id) != KIND_EFFECT || param_channel(id) != s->engine) return;
  const int slot = param_slot(id);
  if (slot >= EQ_FIRST_SLOT && eq_section_show(&p.eq, slot - EQ_FIRST_SLOT, id, value)) return;
  switch (slot) {
    case 0: channel_strip_set_level(p.strip, param_position(id)); break;
    case 1: channel_strip_set_mute(p.strip, value == 0); break;
    case 12: channel_strip_set_solo(p.strip, monitor_is_on(value)); break;
    case SLOT_TYPE: show_type(s, id, value); break;
    case SLOT_A: value_box_set_value(p.param_a, format_param(id)); break;
    case SLOT_B: value_box_set_value(p.param_b, format_param(id)); break;
    default:
      if (const int i = send_index(slot); i >= 0) {
        value_box_set_value(p.sends[i], format_param(id));
        value_box_set_p_mark(p.sends[i], (value & 0x8000) != 0);
      }
      break;
  }
}

// ---- selection ----

bool icon_allowed(const EfxState* s, Box* control) {
  const EfxParts& p = s->parts;
  if (control == p.effect || control == p.param_a || control == p.param_b) return false;  // stepped only
  if (value_box_cast(control)) return true;
  return eq_section_icon_allowed(&p.eq, control);
}

void selection_changed(EfxState* s, Box* control) {
  s->selector = 0;
  const int box = eq_section_box_index(&s->parts.eq, control);
  if (box >= 0) {
    const int row = band_box_selected_row(control);
    if (row >= 0) slot_register(control, EQ_FIRST_SLOT + eq_section_row_offset(box, row));
    if (box < EQ_FIRST_BAND_BOX && row == 2) s->selector = 1;
  }
  const int32_t slot = control ? slot_lookup(control) : -1;
  s->selected_id = slot < 0 ? -1 : slot_id(s, slot);
  edit_column_set_sensitivity(s->parts.column, s->selected_id < 0 ? 0 : param_edit_hint(s->selected_id));
  if (s->selected_id >= 0 && icon_allowed(s, control))
    param_edit_show_icon(control, static_cast<ParamId>(s->selected_id), s->selector);
  else
    param_edit_hide_icon();
  update_edit_image(s);
}

void on_selection(SelectionGroup* group, Box* clicked) {
  selection_changed(static_cast<EfxState*>(selection_group_user_data(group)), clicked);
}

void select_band_box(BandBox* band, void* user) {
  EfxState* s = static_cast<EfxState*>(user);
  selection_group_select(s->parts.group, band);
  band_box_select_row(band, 0);
  selection_changed(s, band);
}

void on_effect_long_pressed(Event* e) { open_types(static_cast<EfxState*>(e->user_data)); }

// ---- the strip ----

void on_name_entered(QWidget*, uint16_t, uint8_t, void* user, const char* text) {
  EfxState* s = static_cast<EfxState*>(user);
  const char* name = text[0] ? text : strip_display_name(KIND_EFFECT, s->engine);
  char kept[64];
  std::snprintf(kept, sizeof kept, "%s", name);
  name_button_show(s, kept);
  strip_name_set(strip_number(KIND_EFFECT, s->engine), kept);
}

void on_strip_action(ChannelStrip* strip, int32_t action, void* user) {
  EfxState* s = static_cast<EfxState*>(user);
  switch (action) {
    case STRIP_ACTION_ENTER: page_open(PAGE_HOME_LAYER, -1); break;
    case STRIP_ACTION_MUTE: param_apply(slot_id(s, 1), channel_strip_mute(strip) ? 0 : 1); break;
    case STRIP_ACTION_SOLO: {
      const ParamId id = slot_id(s, 12);
      param_apply(id, monitor_word(KIND_EFFECT, channel_strip_solo(strip), param_get(id)));
      break;
    }
    case STRIP_ACTION_FADER: {
      const ParamId id = slot_id(s, 0);
      const int type = param_type(id);
      const uint16_t level = display_to_raw(type, position_to_display(type, fader_value(strip->fader)));
      const uint16_t word = fader_word(param_get(id), level);
      param_set_linked(id, word);
      top_bar_show_fader(top_bar(), KIND_EFFECT, s->engine, value_to_display(type, word));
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

bool meters_live() { return link_online && dump_complete; }

void poll_meters(Timer* timer) {
  if (!meters_live()) return;
  const EfxState* s = static_cast<EfxState*>(timer_get_user_data(timer));
  param_request(static_cast<ParamId>(METER_WORD_FIRST + s->engine));
}

void draw_meters(Timer* timer) {
  if (!meters_live()) return;
  EfxState* s = static_cast<EfxState*>(timer_get_user_data(timer));
  ChannelStrip* strip = s->parts.strip;
  const auto low = static_cast<int8_t>(param_get(static_cast<ParamId>(METER_WORD_FIRST + s->engine)) & 0xFF);
  channel_strip_set_meter(strip, 0, meter_next(channel_strip_meter(strip, 0), meter_level(low) * 10));
}

// ---- layout ----

void build_bottom_row(EfxState* s, Box* area) {
  EfxParts& p = s->parts;
  Box* bottom = page_parts_plain_box(area, pct(100), -1);
  obj_set_flex_grow(bottom, 1);
  flex_style(bottom, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);

  Box* column = page_parts_plain_box(bottom, pct(35), pct(100));
  flex_style(column, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);
  Box* first = page_parts_plain_box(column, pct(100), -1);
  obj_set_flex_grow(first, 1);
  flex_style(first, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 4);
  p.effect = page_parts_value_box(first, "-", 100);
  value_box_set_title(p.effect, tr("效果"));  // until the effect number is known
  p.choose = new Box(p.effect);
  box_style(p.choose, SIZE_CONTENT, SIZE_CONTENT, 0, OPA_TRANSP, 0, 0, 0);
  if (font_20) p.choose->set_text_font(*font_20);
  p.choose->set_text_color(PALETTE_LIGHT_BLUE);
  p.choose->set_clickable(true);
  p.choose->set_scrollable(false);
  obj_set_ignore_layout(p.choose, true);
  obj_set_pos(p.choose, 4, 2);
  p.choose->add_event_cb(on_choose, EVENT_CLICKED, s);
  p.edit = new Image(p.effect);
  p.edit->set_src(image_get("res/common/img_edit.png"));
  p.edit->set_img_recolor(COLOR_WHITE);
  p.edit->set_img_recolor_opa(OPA_COVER);
  p.edit->set_clickable(true);
  obj_set_ignore_layout(p.edit, true);
  obj_align(p.edit, ALIGN_TOP_RIGHT, 0, 0);
  obj_set_hidden(p.edit, true);
  p.edit->add_event_cb(on_edit_image, EVENT_CLICKED, s);
  p.effect->add_event_cb(on_effect_long_pressed, EVENT_LONG_PRESSED, s);

  Box* second = page_parts_plain_box(column, pct(100), -1);
  obj_set_flex_grow(second, 1);
  flex_style(second, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 4);
  p.param_a = page_parts_value_box(second, "-", 100);
  p.param_b = page_parts_value_box(second, "-", 100);

  Box* divider = page_parts_plain_box(bottom, 1, pct(95));
  box_style(divider, 1, pct(95), 0, OPA_TRANSP, 0, 0, 1);
  divider->set_border_color(DIVIDER);

  Box* sends = page_parts_plain_box(bottom, -1, pct(100));
  obj_set_flex_grow(sends, 1);
  flex_style(sends, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 4);
  for (int r = 0; r < 2; ++r) {
    Box* line = page_parts_plain_box(sends, pct(100), -1);
    obj_set_flex_grow(line, 1);
    flex_style(line, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 4);
    for (int i = 0; i < 4; ++i) p.sends[r * 4 + i] = page_parts_value_box(line, "0.0dB", 100);
  }
}

void build_lower_area(EfxState* s, Box* left) {
  EfxParts& p = s->parts;
  Box* lower = page_parts_plain_box(left, pct(100), -1);
  obj_set_flex_grow(lower, 1);
  flex_style(lower, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 8);
  Box* boxes = page_parts_plain_box(lower, -1, pct(100));
  obj_set_flex_grow(boxes, 1);
  flex_style(boxes, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 8);
  Box* band_row = page_parts_plain_box(boxes, pct(100), pct(50));
  flex_style(band_row, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);
  eq_section_build_bands(&p.eq, band_row);
  build_bottom_row(s, boxes);
  p.column = edit_column_create(lower);
}

void build_strip_column(EfxState* s, Box* page) {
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
  strip->name_button->set_bg_color(NAME_COLOR);
  fader_set_knob_image(strip->fader, KNOB_GOLD);
  fader_set_fill_color(strip->fader, FADER_FILL);
  channel_strip_hide_phantom(strip);
  channel_strip_hide_pan(strip);
  obj_set_hidden(strip->enter_button, true);
  channel_strip_set_meter_mode(strip, STRIP_METERS_ONE);
  for (int bar = 0; bar < 2; ++bar) {
    channel_strip_set_meter_range(strip, bar, 0, METER_RANGE);
    channel_strip_set_meter(strip, bar, 0);
  }
  channel_strip_set_handler(strip, on_strip_action, s);
}

void register_controls(EfxState* s) {
  const EfxParts& p = s->parts;
  slot_register(p.param_a, SLOT_A);
  slot_register(p.param_b, SLOT_B);
  for (int i = 0; i < EFX_SEND_COUNT; ++i) slot_register(p.sends[i], EFX_SEND_SLOTS[i]);
  for (int i = 0; i < EQ_BAND_BOXES; ++i) slot_register(p.eq.bands[i], EQ_FIRST_SLOT + eq_section_row_offset(i, 0));
}

void unregister_controls(const EfxState* s) {
  const EfxParts& p = s->parts;
  slot_unregister(p.param_a);
  slot_unregister(p.param_b);
  for (ValueBox* v : p.sends) slot_unregister(v);
  for (BandBox* b : p.eq.bands) slot_unregister(b);
}

void on_page_deleted(Event* e) {
  EfxState* s = static_cast<EfxState*>(e->user_data);
  stop_timers(s);
  unregister_controls(s);
  selection_group_destroy(s->parts.group);
  s->parts.eq.graph->handler = nullptr;
  // The popups live on the screen, not in the page.
  for (EfxPopup* popup : {&s->parts.list, &s->parts.types}) selection_group_destroy(popup->group);
  for (QPointer<Box>& overlay : s->overlays) delete overlay.data();
  if (g_page == e->current_target) g_page = nullptr;
  delete s;
}

void efx_create(Box* page, PageId) {
  EfxState* s = new EfxState;
  g_page = page;
  page->set_user_data(s);
  page->add_event_cb(on_page_deleted, EVENT_DELETE, s);
  EfxParts& p = s->parts;

  Box* left = page_parts_skeleton(page);
  p.eq.select_box = select_band_box;
  p.eq.user = s;
  eq_section_build_upper(&p.eq, left);
  build_lower_area(s, left);
  build_strip_column(s, page);

  Box* members[EQ_BAND_BOXES + 3 + EFX_SEND_COUNT];
  int n = 0;
  for (BandBox* b : p.eq.bands) members[n++] = b;
  members[n++] = p.effect;
  members[n++] = p.param_a;
  members[n++] = p.param_b;
  for (ValueBox* v : p.sends) members[n++] = v;
  p.group = selection_group_create(members, n);
  selection_group_set_user_data(p.group, s);
  selection_group_set_handler(p.group, on_selection);
  register_controls(s);

  build_popup(s, p.list, false);
  build_popup(s, p.types, true);
  s->overlays[0] = p.list.overlay;
  s->overlays[1] = p.types.overlay;
  set_texts(s);
}

void efx_enter(Box* page) {
  EfxState* s = state_of(page);
  if (!s) return;
  s->selected_id = -1;
  edit_column_set_sensitivity(s->parts.column, 0);
  selection_group_select(s->parts.group, nullptr);
}

void efx_leave(Box* page) {
  EfxState* s = state_of(page);
  if (!s) return;
  stop_timers(s);
  // The lists lie on the screen, not the page: left open over the next page, their
  // "确认" would still choose an effect for this engine.
  popup_hide(s->parts.list);
  popup_hide(s->parts.types);
}

int32_t efx_activate(Box* page, int32_t engine) {
  EfxState* s = state_of(page);
  if (!s || engine < 0 || engine >= EFFECT_COUNT) return 0;
  s->engine = engine;
  s->parts.eq.first = slot_id(s, EQ_FIRST_SLOT);
  set_texts(s);
  for (int slot = 0; slot < EFFECT_SLOTS; ++slot) {
    const ParamId id = slot_id(s, slot);
    param_request(id);
    param_notify(id);
  }
  param_notify(PARAM_EFFECT_NUMBER_1);
  param_notify(PARAM_EFFECT_NUMBER_2);
  param_request(PARAM_EFFECT_NUMBER_1);
  param_request(PARAM_EFFECT_NUMBER_2);
  if (link_hooks.indicators_refresh_all) link_hooks.indicators_refresh_all();
  update_edit_image(s);
  popup_hide(s->parts.list);
  popup_hide(s->parts.types);
  param_edit_hide_icon();
  if (!s->poll_timer) s->poll_timer = timer_create(poll_meters, METER_POLL_MS, s);
  if (!s->draw_timer) s->draw_timer = timer_create(draw_meters, METER_DRAW_MS, s);
  selection_group_select(s->parts.group, nullptr);
  s->selected_id = -1;
  update_edit_image(s);
  return 0;
}

void efx_encoder(Box* page, int index, int delta) {
  EfxState* s = state_of(page);
  if (!s || index != 0) return;
  Box* selected = selection_group_selected(s->parts.group);
  if (!selected) return;
  if (selected == s->parts.effect) {
    s->selected_id = number_id(s);
    edit_column_set_sensitivity(s->parts.column, param_edit_hint(number_id(s)));
  }
  if (s->selected_id < 0) return;
  const auto id = static_cast<ParamId>(s->selected_id);
  const uint16_t before = param_get(id);
  // An effect number also goes out at once inside step_param.
  const uint16_t after = step_param(id, delta, s->selector);
  if (param_value_type(id) == TYPE_EFFECT_NUMBER && after != before) param_notify(id);
}

void efx_strip_name_changed(Box* page, int strip, const char* text) {
  EfxState* s = state_of(page);
  if (!s || strip != strip_number(KIND_EFFECT, s->engine)) return;
  name_button_show(s, text && text[0] ? text : strip_display_name(KIND_EFFECT, s->engine));
}

}  // namespace

const PageDescriptor efx_page = {
    PAGE_EFX,          "efx", efx_create, efx_leave, efx_enter, efx_activate, nullptr, efx_encoder,
    efx_param_changed, efx_strip_name_changed, nullptr,
};

const EfxParts* efx_parts() {
  EfxState* s = built_state();
  return s ? &s->parts : nullptr;
}

int efx_engine() {
  EfxState* s = built_state();
  return s ? s->engine : -1;
}

int32_t efx_selected_param() {
  EfxState* s = built_state();
  return s ? s->selected_id : -1;
}

bool efx_meters_running() {
  EfxState* s = built_state();
  return s && s->poll_timer && s->draw_timer;
}

bool efx_writing_effect_type() {
  EfxState* s = built_state();
  return s && s->writing_type;
}
