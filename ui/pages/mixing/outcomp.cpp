/*
 * Runs the limiter popup of one output bus at a time. Creation builds the widgets once and hangs
 * an OutcompState on the page; each activation then picks the bus and pulls its values in. Drags
 * on the curve, the switch and encoder steps write to the parameter store, while
 * outcomp_param_changed carries values the other way, into boxes, switch and curve. The selected
 * parameter is held as a complete id with the bus in it, so it is dropped on entering, leaving,
 * closing and changing bus.
 */
#include "ui/pages/mixing/outcomp.h"

#include "core/model/param_descriptor.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/model/param_types.h"
#include "core/model/value_convert.h"
#include "core/model/value_format.h"
#include "core/model/value_step.h"
#include "core/text/translate.h"
#include "core/view/slot_registry.h"
#include "ui/pages/mixing/param_edit.h"
#include "ui/pages/mixing/popup_frame.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/style_helpers.h"
#include "ui/widgets/dynamics_graph.h"
#include "ui/widgets/edit_column.h"
#include "ui/widgets/selection_group.h"
#include "ui/widgets/value_box.h"

// Runs parallel to parts.boxes, the titles and the initial texts: box 0 is the threshold at slot
// 10, box 1 the ratio at slot 7. outcomp_param_changed uses the box indices directly, so a new
// order has to be carried through all of them.
const int OUTCOMP_BOX_SLOTS[OUTCOMP_BOX_COUNT] = {10, 7, 8, 9};

namespace {

constexpr int SLOT_ON = 6, SLOT_RATIO = 7, SLOT_ATTACK = 8, SLOT_RELEASE = 9, SLOT_THRESHOLD = 10;
// Value types that on_curve_dragged needs to turn the graph's figures into raw ones.
constexpr int TYPE_THRESHOLD = 9, TYPE_RATIO = 11;

struct OutcompState {
  OutcompParts parts{};
  Label* title = nullptr;
  int bus = 0;
  // Signed and wider than needed for an id, so that -1 can mean that nothing is selected.
  int32_t selected_id = -1;
};

// The page created last, kept for the two accessors at the end; the page callbacks work on the
// page passed to them.
Box* g_page = nullptr;

// Gives nullptr for a null page or one without state, which the callers test before going on.
OutcompState* state_of(Box* page) { return page ? static_cast<OutcompState*>(page->user_data()) : nullptr; }

// The group's mark, the stored id and the edit icon go together; clearing just one would leave an
// icon or a step target with no visible selection.
void clear_selection(OutcompState* s) {
  selection_group_select(s->parts.group, nullptr);
  s->selected_id = -1;
  param_edit_hide_icon();
}

void outcomp_param_changed(Box* page, ParamId id, uint16_t value, uint8_t) {
  OutcompState* s = state_of(page);
  // The range test comes first, so ids past PARAM_LAST are never split into kind and channel.
  // Values of other buses are dropped, as the popup shows one bus only.
  if (!s || id > PARAM_LAST || param_kind(id) != KIND_OUTPUT || param_channel(id) != s->bus) return;
  OutcompParts& p = s->parts;
  switch (param_slot(id)) {
    case SLOT_ON: p.limiter_switch->set_checked(value != 0); break;
    case SLOT_RATIO:
      value_box_set_value(p.boxes[1], format_param(id));
      // The box takes the formatted text, the curve the numeric display value of the same
      // parameter; the threshold below is handled the same way.
      dynamics_graph_set_ratio(p.curve, param_display(id));
      break;
    case SLOT_ATTACK: value_box_set_value(p.boxes[2], format_param(id)); break;
    case SLOT_RELEASE: value_box_set_value(p.boxes[3], format_param(id)); break;
    case SLOT_THRESHOLD:
      value_box_set_value(p.boxes[0], format_param(id));
      dynamics_graph_set_threshold(p.curve, param_display(id));
      break;
    default: break;
  }
}

void on_selection(SelectionGroup* group, Box* clicked) {
  OutcompState* s = static_cast<OutcompState*>(selection_group_user_data(group));
  const int32_t slot = slot_lookup(clicked);
  // The bus is fixed into the id at this moment. Without a registered slot the id is -1, which
  // then gives sensitivity 0 and hides the icon.
  s->selected_id = slot < 0 ? -1 : output_param(s->bus, slot);
  edit_column_set_sensitivity(s->parts.column, s->selected_id < 0 ? 0 : param_edit_hint(s->selected_id));
  if (s->selected_id >= 0)
    param_edit_show_icon(clicked, static_cast<ParamId>(s->selected_id), 0);
  else
    param_edit_hide_icon();
}

void on_switch(Event* e) {
  OutcompState* s = static_cast<OutcompState*>(e->user_data);
  const bool on = s->parts.limiter_switch->checked();
  param_set_linked(output_param(s->bus, SLOT_ON), on ? 1 : 0);
  dynamics_graph_set_active(s->parts.curve, on);
}

// Threshold, then ratio: the order in which the two values are stored and shown. On the
// wire the write pump decides: both ids leave together in the next CMD_PARAM_SET frame,
// listed in ascending id order (the ratio's slot 7 before the threshold's slot 10). The
// device takes the frame's pairs as one batch and asks for no order among them.
void on_curve_dragged(DynamicsGraph* graph, void* user) {
  const OutcompState* s = static_cast<OutcompState*>(user);
  // The graph works in display units and the store in raw ones, so each value is converted by its
  // type, the reverse of param_display in outcomp_param_changed.
  param_apply(output_param(s->bus, SLOT_THRESHOLD), display_to_raw(TYPE_THRESHOLD, dynamics_graph_threshold(graph)));
  param_apply(output_param(s->bus, SLOT_RATIO), display_to_raw(TYPE_RATIO, dynamics_graph_ratio(graph)));
}

void on_closed(Box* page) {
  if (OutcompState* s = state_of(page)) clear_selection(s);
}

void set_texts(OutcompState* s) {
  s->title->set_text(tr("限幅"));
  const char* titles[OUTCOMP_BOX_COUNT] = {"阈值", "比例", "启动时间", "释放时间"};
  for (int i = 0; i < OUTCOMP_BOX_COUNT; ++i) value_box_set_title(s->parts.boxes[i], tr(titles[i]));
}

void on_page_deleted(Event* e) {
  OutcompState* s = static_cast<OutcompState*>(e->user_data);
  selection_group_destroy(s->parts.group);
  for (ValueBox* v : s->parts.boxes) slot_unregister(v);  // the registry outlives the page
  // Cleared only if it still points at this page, so deleting an older page does not cut off a
  // newer one.
  if (g_page == e->current_target) g_page = nullptr;
  // Last, because the group and the boxes above are reached through the state.
  delete s;
}

void outcomp_create(Box* page, PageId) {
  OutcompState* s = new OutcompState;
  g_page = page;
  // From here the page carries the state, and the delete callback on the next line frees it;
  // nothing else does.
  page->set_user_data(s);
  page->add_event_cb(on_page_deleted, EVENT_DELETE, s);
  OutcompParts& p = s->parts;
  const PopupFrame frame = popup_frame_build(page, on_closed);
  p.panel = frame.panel;
  p.close = frame.close;

  Box* column = popup_plain_box(p.panel, pct(80), pct(100));
  column->set_pad_all(8);
  column->set_pad_top(24);
  flex_style(column, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 8);
  popup_header(column, &s->title, &p.limiter_switch);
  p.curve = popup_limiter_curve(column);
  Box* row = popup_box_row(column, pct(80));
  const char* initial[OUTCOMP_BOX_COUNT] = {"0dB", "1:1.0", "10ms", "100ms"};
  for (int i = 0; i < OUTCOMP_BOX_COUNT; ++i) p.boxes[i] = popup_value_box(row, initial[i]);
  p.column = popup_stepper(p.panel);

  Box* members[OUTCOMP_BOX_COUNT];
  for (int i = 0; i < OUTCOMP_BOX_COUNT; ++i) {
    members[i] = p.boxes[i];
    // This registration lets on_selection turn a clicked box into a slot, and so into a parameter
    // id.
    slot_register(p.boxes[i], OUTCOMP_BOX_SLOTS[i]);
  }
  p.group = selection_group_create(members, OUTCOMP_BOX_COUNT);
  selection_group_set_user_data(p.group, s);
  selection_group_set_handler(p.group, on_selection);
  p.limiter_switch->add_event_cb(on_switch, EVENT_VALUE_CHANGED, s);
  dynamics_graph_set_handler(p.curve, on_curve_dragged, s);
  set_texts(s);
}

int32_t outcomp_activate(Box* page, int32_t bus) {
  OutcompState* s = state_of(page);
  // An invalid bus leaves the popup as it was; the return value is 0 in either case.
  if (!s || bus < 0 || bus >= OUTPUT_COUNT) return 0;
  // A selection made for another bus would step that bus's value.
  if (bus != s->bus) clear_selection(s);
  // Has to be set before the loop below: outcomp_param_changed discards ids of any bus but s->bus,
  // so the new values would be ignored.
  s->bus = bus;
  set_texts(s);
  // Slots 6 to 10 have a control here. Slot 11 is requested as well, but the change handler has no
  // case for it and shows nothing.
  for (int slot = 6; slot <= 11; ++slot) {
    const ParamId id = output_param(bus, slot);
    param_request(id);
    outcomp_param_changed(page, id, param_get(id), 0);
  }
  return 0;
}

void outcomp_enter(Box* page) {
  OutcompState* s = state_of(page);
  if (!s) return;
  clear_selection(s);
  // Raises the close button above its siblings so that none of them covers it.
  obj_move_foreground(s->parts.close);
}

void outcomp_leave(Box* page) {
  if (OutcompState* s = state_of(page)) clear_selection(s);
}

// The ratio steps against the stepper: "+" lowers the stored ratio value.
void outcomp_encoder(Box* page, int index, int delta) {
  OutcompState* s = state_of(page);
  // Only encoder 0 steps, and only while both the stored id and the group report a selection.
  if (!s || index != 0 || s->selected_id < 0 || !selection_group_selected(s->parts.group)) return;
  const ParamId id = static_cast<ParamId>(s->selected_id);
  step_param(id, param_slot(id) == SLOT_RATIO ? -delta : delta, 0);
}

}  // namespace

// The entries are positional, with leave before enter. Both have the same signature, so swapping
// them would still compile.
const PageDescriptor outcomp_page = {
    PAGE_OUTCOMP,          "outcomp", outcomp_create, outcomp_leave, outcomp_enter, outcomp_activate, nullptr,
    outcomp_encoder,       outcomp_param_changed, nullptr, nullptr,
};

const OutcompParts* outcomp_parts() {
  OutcompState* s = state_of(g_page);
  // The pointer leads into the page's state and becomes invalid when the page is deleted, so
  // callers should fetch it anew.
  return s ? &s->parts : nullptr;
}

int32_t outcomp_selected_param() {
  OutcompState* s = state_of(g_page);
  return s ? s->selected_id : -1;
}
