/*
 * Supplies what is particular to the effect engine page: effect number and type, two parameters
 * whose meaning depends on the type, eight sends and two popup lists. The shared processing page
 * calls in through EFX_KIND to build, fill, activate and release it. Confirming a list writes
 * parameters; changes come back through show, which refreshes the boxes and requests the
 * parameters of a new type, except while confirm_types is writing them itself. The popups hang on
 * the screen, so they have to be hidden when the page is left and deleted when it is released.
 */
#include "ui/pages/mixing/efx.h"

#include <QPointer>
#include <cstdio>

#include "core/model/effects.h"
#include "core/model/param_descriptor.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/model/param_types.h"
#include "core/model/value_format.h"
#include "core/model/value_step.h"
#include "core/text/translate.h"
#include "ui/pages/mixing/page_parts.h"
#include "ui/pages/mixing/param_edit.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/images.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/style_helpers.h"
#include "ui/toolkit/window.h"
#include "ui/widgets/edit_column.h"
#include "ui/widgets/selection_group.h"
#include "ui/widgets/value_box.h"

// In the order of EfxParts::sends. The slots jump from 7 to 10, so an index cannot be computed
// from a slot: slot 10 belongs to sends[6].
const int EFX_SEND_SLOTS[EFX_SEND_COUNT] = {2, 3, 4, 5, 6, 7, 10, 11};

namespace {

constexpr uint16_t DIVIDER = 0x52CB;
constexpr uint16_t NAME_COLOR = 0xF567;
constexpr uint16_t CELL_BG = 0x4208;
constexpr uint16_t BLUE_GREY = 0x63F1;  // the palette's blue grey
constexpr uint8_t OVERLAY_OPA = 178;
// Slots in the engine's record: the effect type and its two parameters. The effect number is not
// in the record; number_id gives its id.
constexpr int SLOT_TYPE = 40, SLOT_A = 41, SLOT_B = 42;
constexpr int TYPE_EFFECT_NUMBER = 26;
constexpr char KNOB_GOLD[] = "res/assets/slider/normal/img_slider_gold.png";

// The member parts hides one of the same name in ProcessingPage: through an EfxState it is the
// struct below, through a ProcessingPage pointer it is the base's pointer. efx_encoder uses both.
struct EfxState : ProcessingPage {
  EfxParts parts{};
  // True while confirm_types writes a type with its parameters.
  bool writing_type = false;
  // The popups sit on the screen, which may go before or after the page.
  QPointer<Box> overlays[2];
};

// The unchecked cast holds because efx_page names EfxState as the state type of this page.
EfxState* own(ProcessingPage* s) { return static_cast<EfxState*>(s); }

// Channel 0 gives PARAM_EFFECT_NUMBER_1 and channel 1 the id right after it, so the number ids
// have to stay adjacent and in engine order.
ParamId number_id(const EfxState* s) { return static_cast<ParamId>(PARAM_EFFECT_NUMBER_1 + s->channel); }
ParamId slot_id(const EfxState* s, int slot) { return effect_param(s->channel, slot); }

// ---- the effect box ----

// The edit image offers the type list: only for a user effect, and only while the box is
// the selected control.
void update_edit_image(ProcessingPage* ps) {
  const EfxState* s = own(ps);
  const EfxParts& p = s->parts;
  // Number 16 keeps the image hidden, 17 is the first user effect. The number and the selection
  // can change independently, so this function runs after a change of either and on activation.
  const bool user = param_get(number_id(s)) > 16;
  obj_set_hidden(p.edit, !(user && selection_group_selected(p.group) == p.effect));
}

// ---- popups ----

void popup_show(EfxPopup& popup, int checked_cell) {
  // A cell outside the grid, such as -1, clears the selection. Otherwise the check from the last
  // opening would linger, and a confirm would write it.
  selection_group_select(popup.group, checked_cell >= 0 && checked_cell < EFX_POPUP_CELLS ? popup.cells[checked_cell]
                                                                                           : nullptr);
  obj_set_hidden(popup.overlay, false);
  obj_move_foreground(popup.overlay);
}

void popup_hide(EfxPopup& popup) { obj_set_hidden(popup.overlay, true); }

// The lists lie on the screen, not the page: left open over the next page, their "确认"
// would still choose an effect for this engine.
void popups_hide(ProcessingPage* s) {
  popup_hide(own(s)->parts.list);
  popup_hide(own(s)->parts.types);
}

int popup_checked(const EfxPopup& popup) {
  // The group knows the checked box, not its index, so the index is found by comparing pointers;
  // -1 means that nothing is checked.
  const Box* checked = selection_group_selected(popup.group);
  for (int i = 0; i < EFX_POPUP_CELLS; ++i)
    if (popup.cells[i] == checked) return i;
  return -1;
}

void confirm_list(EfxState* s) {
  EfxPopup& list = s->parts.list;
  // Cells count from 0 and effect numbers from 1, so cell 4 stores number 5. With nothing checked
  // no value is written, but the list still closes.
  if (const int cell = popup_checked(list); cell >= 0) param_apply(number_id(s), static_cast<uint16_t>(cell + 1));
  popup_hide(list);
}

void confirm_types(EfxState* s) {
  EfxPopup& types = s->parts.types;
  if (const int cell = popup_checked(types); cell >= 0) {
    const int type = effect_type_of_choice(s->channel, cell);
    const EffectDefaults d = effect_defaults(type);
    // The page asks the device for the parameters whenever the type changes; here it
    // writes them itself, so that question is held back.
    s->writing_type = true;
    // The type goes first because the two parameters are read according to it; they follow once
    // the new type is in place.
    param_apply(slot_id(s, SLOT_TYPE), static_cast<uint16_t>(type));
    param_apply(slot_id(s, SLOT_A), d.a);
    param_apply(slot_id(s, SLOT_B), d.b);
    // If this stayed set, show_type would stop requesting parameters on later type changes.
    s->writing_type = false;
  }
  popup_hide(types);
}

// What the click callbacks of one popup need, since each gets a single pointer. build_popup
// allocates one per popup for the overlay and both buttons to share, and the overlay's delete
// event frees it.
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
  // The target is the box that was hit; a tap on the panel or a cell has another target and leaves
  // the popup open.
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
  // A child of the screen, so that it covers the whole display and not just the page's area. It
  // therefore does not go away with the page; release deletes it.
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
      // Numbered row by row: row 2, column 1 is cell 9. set_texts, popup_checked and the confirm
      // functions rely on this order.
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
  // Starts hidden; popup_show reveals it and raises it to the front.
  obj_set_hidden(popup.overlay, true);
}

void on_choose(Event* e) {
  EfxState* s = own(static_cast<ProcessingPage*>(e->user_data));
  const uint16_t number = param_get(number_id(s));
  const uint16_t type = param_get(slot_id(s, SLOT_TYPE));
  // The mask drops the block of 16 that belongs to the engine: type 20 gives 19 & 15 = 3, the cell
  // that set_texts labels with effect_name(20) on channel 1. For type 0 or a user effect the list
  // opens with nothing checked.
  const int cell = (number >= 1 && number <= 16 && type != 0) ? ((type - 1) & 15) : -1;
  popup_show(s->parts.list, cell);
}

void open_types(EfxState* s) {
  // A long press gets here even while the edit image is hidden, so the number has to be tested
  // again.
  if (param_get(number_id(s)) <= 16) return;
  const uint16_t type = param_get(slot_id(s, SLOT_TYPE));
  popup_show(s->parts.types, type != 0 ? ((type - 1) & 15) : -1);
}

// The edit image and a long press on the effect box.
void on_open_types(Event* e) { open_types(own(static_cast<ProcessingPage*>(e->user_data))); }

// ---- texts ----

void set_popup_texts(EfxPopup& popup) {
  popup.cancel->set_text(tr("取消"));
  popup.confirm->set_text(tr("确认"));
}

void set_texts(ProcessingPage* s) {
  EfxParts& p = own(s)->parts;
  p.choose->set_text(tr("选择效果"));
  processing_page_send_titles(p.sends, p.sends[6], p.sends[7]);
  set_popup_texts(p.list);
  set_popup_texts(p.types);
  char title[32];
  for (int i = 0; i < EFX_POPUP_CELLS; ++i) {
    // Each engine has its own 16 names: cell 0 shows name 1 on channel 0 and name 17 on channel 1.
    // A numbered title that does not fit is cut to 31 bytes.
    const char* name = effect_name(i + 1 + 16 * s->channel);
    std::snprintf(title, sizeof title, "%d. %s", i + 1, name);
    p.list.cells[i]->set_text(title);
    p.types.cells[i]->set_text(name);
  }
}

// ---- values shown ----

void show_type(EfxState* s, ParamId id, uint16_t type) {
  EfxParts& p = s->parts;
  // The box shows the type as its value, while its title carries the effect number, set in show.
  value_box_set_value(p.effect, format_param(id));
  value_box_set_title(p.param_a, effect_param_a_name(type));
  value_box_set_title(p.param_b, effect_param_b_name(type));
  // The parameters read differently under another type.
  value_box_set_value(p.param_a, format_param(slot_id(s, SLOT_A)));
  value_box_set_value(p.param_b, format_param(slot_id(s, SLOT_B)));
  if (s->writing_type) return;
  // Requests slots 41 to 44, two more than the page has boxes for.
  for (int slot = SLOT_A; slot <= 44; ++slot) param_request(slot_id(s, slot));
}

void show(ProcessingPage* ps, ParamId id, uint16_t value) {
  EfxState* s = own(ps);
  EfxParts& p = s->parts;
  // Tested before the slot lookup because the number's id lies outside the record. A new number
  // can also cross the limit of 16, so the edit image is checked again.
  if (id == number_id(s)) {
    value_box_set_title(p.effect, format_effect_number(value));
    update_edit_image(s);
    return;
  }
  const int slot = processing_page_slot(s, id);
  switch (slot) {
    case SLOT_TYPE: show_type(s, id, value); break;
    case SLOT_A: value_box_set_value(p.param_a, format_param(id)); break;
    case SLOT_B: value_box_set_value(p.param_b, format_param(id)); break;
    default:
      // Turns the slot back into a box index, for example 10 into 6. A negative result means that
      // no send box has this slot, and nothing is drawn.
      if (const int i = processing_page_send_index(EFX_SEND_SLOTS, EFX_SEND_COUNT, slot); i >= 0)
        processing_page_show_send(p.sends[i], id, value);
      break;
  }
}

// ---- layout ----

void build_effect_box(ProcessingPage* s, Box* parent) {
  EfxParts& p = own(s)->parts;
  p.effect = page_parts_value_box(parent, "-", 100);
  value_box_set_title(p.effect, tr("效果"));  // until the effect number is known
  p.choose = new Box(p.effect);
  box_style(p.choose, SIZE_CONTENT, SIZE_CONTENT, 0, OPA_TRANSP, 0, 0, 0);
  if (font_20) p.choose->set_text_font(*font_20);
  p.choose->set_text_color(PALETTE_LIGHT_BLUE);
  p.choose->set_clickable(true);
  p.choose->set_scrollable(false);
  // This label and the edit image lie inside the value box but outside its layout, so they take no
  // room from its title and value.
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
  // Stays hidden until update_edit_image finds a user effect with its box selected.
  obj_set_hidden(p.edit, true);
  p.edit->add_event_cb(on_open_types, EVENT_CLICKED, s);
  p.effect->add_event_cb(on_open_types, EVENT_LONG_PRESSED, s);
}

void build_bottom_row(ProcessingPage* s, Box* area) {
  EfxParts& p = own(s)->parts;
  Box* bottom = page_parts_plain_box(area, pct(100), -1);
  obj_set_flex_grow(bottom, 1);
  flex_style(bottom, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);

  // The effect column takes 35 % of the width, and the sends grow into what the divider leaves.
  Box* column = page_parts_plain_box(bottom, pct(35), pct(100));
  flex_style(column, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);
  Box* first = page_parts_plain_box(column, pct(100), -1);
  obj_set_flex_grow(first, 1);
  flex_style(first, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 4);
  build_effect_box(s, first);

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
    // The upper row holds sends[0] to sends[3], slots 2 to 5; the lower one holds sends[4] to
    // sends[7], slots 6, 7, 10 and 11.
    for (int i = 0; i < 4; ++i) p.sends[r * 4 + i] = page_parts_value_box(line, "0.0dB", 100);
  }
}

void build(ProcessingPage* s, Box* column) {
  // The bands are built first and so come first in the column; the bottom row grows into the
  // height left over.
  eq_section_build_bands(&own(s)->parts.eq, column);
  build_bottom_row(s, column);
}

void controls(ProcessingPage* ps) {
  EfxState* s = own(ps);
  EfxParts& p = s->parts;
  processing_page_add_bands(s);
  processing_page_add(s, p.effect, -1);  // it steps the effect number, outside the record
  processing_page_add(s, p.param_a, SLOT_A);
  processing_page_add(s, p.param_b, SLOT_B);
  for (int i = 0; i < EFX_SEND_COUNT; ++i) processing_page_add(s, p.sends[i], EFX_SEND_SLOTS[i]);
  s->stepped_only[0] = p.effect;
  s->stepped_only[1] = p.param_a;
  s->stepped_only[2] = p.param_b;
  build_popup(s, p.list, false);
  build_popup(s, p.types, true);
  // Kept a second time as QPointers, which turn null if the screen deletes the overlays first; the
  // plain pointers in parts would dangle.
  s->overlays[0] = p.list.overlay;
  s->overlays[1] = p.types.overlay;
}

// The activation asks for both effect numbers too.
void activated(ProcessingPage* s) {
  param_notify(PARAM_EFFECT_NUMBER_1);
  param_notify(PARAM_EFFECT_NUMBER_2);
  param_request(PARAM_EFFECT_NUMBER_1);
  param_request(PARAM_EFFECT_NUMBER_2);
  // The popup callbacks read the channel at the moment of the tap, so a list opened for one engine
  // would otherwise confirm into the engine activated now.
  popups_hide(s);
  update_edit_image(s);
}

void release(ProcessingPage* ps) {
  EfxState* s = own(ps);
  // The popups live on the screen, not in the page.
  for (EfxPopup* popup : {&s->parts.list, &s->parts.types}) selection_group_destroy(popup->group);
  // Deleting a null pointer does nothing, which covers overlays that went with the screen. For a
  // living one the delete event also frees its PopupTarget.
  for (QPointer<Box>& overlay : s->overlays) delete overlay.data();
}

// The effect box steps the engine's effect number, which goes out at once.
void efx_encoder(Box* page, int index, int delta) {
  ProcessingPage* s = processing_page_of(page);
  if (!s || index != 0) return;
  Box* selected = selection_group_selected(s->parts->group);
  if (!selected) return;
  if (selected == own(s)->parts.effect) {
    // The box was added with slot -1, which names no parameter, so its id is set here. Doing it on
    // each step keeps it on the current engine.
    s->selected_id = number_id(own(s));
    edit_column_set_sensitivity(s->parts->column, param_edit_hint(s->selected_id));
  }
  if (s->selected_id < 0) return;
  const auto id = static_cast<ParamId>(s->selected_id);
  // Read before the step, so that a step which leaves an effect number unchanged is not announced.
  const uint16_t before = param_get(id);
  // An effect number also goes out at once inside step_param.
  const uint16_t after = step_param(id, delta, s->selector);
  if (param_value_type(id) == TYPE_EFFECT_NUMBER && after != before) param_notify(id);
}

// An engine's EQ block runs from slot 14 (its bypass word) to 39; the popups are the page's
// own, on the screen.
constexpr ProcessingKind EFX_KIND = {
    .page = PAGE_EFX, .name = "efx",
    .kind = KIND_EFFECT, .count = EFFECT_COUNT, .record_slots = EFFECT_SLOTS, .param = effect_param,
    .eq_first = 14,
    .name_color = NAME_COLOR, .knob = KNOB_GOLD,
    .build = build, .controls = controls, .set_texts = set_texts, .show = show, .selected = update_edit_image,
    .activated = activated, .left = popups_hide, .release = release,
};

}  // namespace

// Passing EfxState here is what makes the downcast in own valid. The encoder function is a
// separate argument because EFX_KIND does not carry it.
const PageDescriptor efx_page = processing_page_descriptor<EfxState, &EFX_KIND>(efx_encoder);

bool efx_writing_effect_type() {
  // Gives null while the page is not built, and the answer is then false.
  const EfxState* s = static_cast<EfxState*>(processing_page_built(PAGE_EFX));
  return s && s->writing_type;
}
