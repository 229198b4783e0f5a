/*
 * Builds and runs the popup that edits the noise gate and the limiter of one input channel. Its
 * state is a ChartsState that lives as long as the page, and g_page remembers the page for the two
 * accessors at the end. Stored values reach the widgets through charts_param_changed, which
 * charts_activate also calls itself to fill the popup; switches, graph drags and encoder steps go
 * the other way and write parameters of the current channel. Selecting a box fixes the id that the
 * encoder steps, so a selection must be dropped when the channel changes.
 */
#include "ui/pages/mixing/charts.h"

#include <cstdio>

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
#include "ui/toolkit/color.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/style_helpers.h"
#include "ui/toolkit/switch.h"
#include "ui/widgets/dynamics_graph.h"
#include "ui/widgets/edit_column.h"
#include "ui/widgets/gate_graph.h"
#include "ui/widgets/selection_group.h"
#include "ui/widgets/value_box.h"

// Indexed like ChartsParts::boxes: box i is registered under entry i, and on_selection looks the
// slot up again to form the parameter id. Reordering it means reordering the titles in set_texts
// and the box indices in charts_param_changed too. For example, boxes[1] has slot 29, the limiter
// threshold.
const int CHARTS_BOX_SLOTS[CHARTS_BOX_COUNT] = {3, 29, 26, 27, 28};

namespace {

constexpr int SLOT_GATE_ON = 2, SLOT_GATE_THRESHOLD = 3, SLOT_LIMITER_ON = 25, SLOT_RATIO = 26,
              SLOT_LIMITER_THRESHOLD = 29;
// Value types for display_to_raw when a graph drag is stored; each has to match the slot it is
// written to.
constexpr int TYPE_GATE_THRESHOLD = 4, TYPE_LIMITER_THRESHOLD = 9, TYPE_RATIO = 11;
constexpr uint16_t DIVIDER_BORDER = 0x52CB;
constexpr uint16_t GATE_COLOR = 0x07E0;
// Where the envelope returns after every drag: only the threshold is the operator's.
constexpr double GATE_X1 = 80, GATE_HOLD = 2300, GATE_FALL = 1500;

// Freed in on_page_deleted. selected_id is -1 or the full id of the selected parameter, channel
// included, which is why it goes stale when the channel changes.
struct ChartsState {
  ChartsParts parts{};
  Label* titles[2] = {};
  int channel = 0;
  int32_t selected_id = -1;
};

// The page created last, or null; a plain reference that owns nothing.
Box* g_page = nullptr;

ChartsState* state_of(Box* page) { return page ? static_cast<ChartsState*>(page->user_data()) : nullptr; }

GraphAxisEntry tick(double value, const char* label) {
  GraphAxisEntry e{value, "", 0};
  // snprintf cuts a label longer than the entry's array and still terminates it.
  std::snprintf(e.label, sizeof e.label, "%s", label);
  return e;
}

// Group, id and icon are reset together, since charts_encoder steps as soon as both the id and the
// group's selection are set.
void clear_selection(ChartsState* s) {
  selection_group_select(s->parts.group, nullptr);
  s->selected_id = -1;
  param_edit_hide_icon();
}

// ---- values ----

void charts_param_changed(Box* page, ParamId id, uint16_t value, uint8_t) {
  ChartsState* s = state_of(page);
  // Lets through input parameters of the shown channel. The range check stands first, so that the
  // lookups after it are not asked about an id past PARAM_LAST.
  if (!s || id > PARAM_LAST || param_kind(id) != KIND_INPUT || param_channel(id) != s->channel) return;
  ChartsParts& p = s->parts;
  switch (param_slot(id)) {
    case SLOT_GATE_ON:
      p.gate_switch->set_checked(value != 0);
      gate_graph_set_active(p.gate, value != 0);
      break;
    case SLOT_GATE_THRESHOLD:
      // The box gets formatted text, the graph a number in display units. Both are fetched by id,
      // so the value argument plays no part here.
      value_box_set_value(p.boxes[0], format_param(id));
      gate_graph_set_level(p.gate, param_display(id));
      break;
    case SLOT_LIMITER_ON: p.limiter_switch->set_checked(value != 0); break;
    case SLOT_RATIO:
      value_box_set_value(p.boxes[2], format_param(id));
      dynamics_graph_set_ratio(p.curve, param_display(id));
      break;
    // Attack and release have a box but no counterpart in the curve.
    case 27: value_box_set_value(p.boxes[3], format_param(id)); break;
    case 28: value_box_set_value(p.boxes[4], format_param(id)); break;
    case SLOT_LIMITER_THRESHOLD:
      value_box_set_value(p.boxes[1], format_param(id));
      dynamics_graph_set_threshold(p.curve, param_display(id));
      break;
    default: break;
  }
}

// ---- events ----

void on_selection(SelectionGroup* group, Box* clicked) {
  ChartsState* s = static_cast<ChartsState*>(selection_group_user_data(group));
  const int32_t slot = slot_lookup(clicked);
  // A negative slot means that the box stands for no parameter: the id becomes -1, the sensitivity
  // 0 and the icon is hidden. Otherwise channel and slot make the id, so the ratio box on channel
  // 2 gives input_param(2, 26).
  s->selected_id = slot < 0 ? -1 : input_param(s->channel, slot);
  edit_column_set_sensitivity(s->parts.column, s->selected_id < 0 ? 0 : param_edit_hint(s->selected_id));
  if (s->selected_id >= 0)
    param_edit_show_icon(clicked, static_cast<ParamId>(s->selected_id), 0);
  else
    param_edit_hide_icon();
}

void on_gate_switch(Event* e) {
  ChartsState* s = static_cast<ChartsState*>(e->user_data);
  const bool on = s->parts.gate_switch->checked();
  param_set_linked(input_param(s->channel, SLOT_GATE_ON), on ? 1 : 0);
  gate_graph_set_active(s->parts.gate, on);
}

void on_limiter_switch(Event* e) {
  ChartsState* s = static_cast<ChartsState*>(e->user_data);
  const bool on = s->parts.limiter_switch->checked();
  param_set_linked(input_param(s->channel, SLOT_LIMITER_ON), on ? 1 : 0);
  dynamics_graph_set_active(s->parts.curve, on);
}

void on_gate_dragged(GateGraph* graph, void* user) {
  const ChartsState* s = static_cast<ChartsState*>(user);
  // The three fixed values are put back first; of the whole drag just the level is kept, converted
  // to raw and stored.
  gate_graph_set_x1(graph, GATE_X1);
  gate_graph_set_hold(graph, GATE_HOLD);
  gate_graph_set_fall(graph, GATE_FALL);
  param_apply(input_param(s->channel, SLOT_GATE_THRESHOLD),
              display_to_raw(TYPE_GATE_THRESHOLD, gate_graph_level(graph)));
}

// Threshold, then ratio: the order in which the two values are stored and shown. On the
// wire the write pump decides: both ids leave together in the next CMD_PARAM_SET frame,
// listed in ascending id order (the ratio's slot 26 before the threshold's slot 29). The
// device takes the frame's pairs as one batch and asks for no order among them.
void on_curve_dragged(DynamicsGraph* graph, void* user) {
  const ChartsState* s = static_cast<ChartsState*>(user);
  param_apply(input_param(s->channel, SLOT_LIMITER_THRESHOLD),
              display_to_raw(TYPE_LIMITER_THRESHOLD, dynamics_graph_threshold(graph)));
  param_apply(input_param(s->channel, SLOT_RATIO), display_to_raw(TYPE_RATIO, dynamics_graph_ratio(graph)));
}

void on_closed(Box* page) {
  if (ChartsState* s = state_of(page)) clear_selection(s);
}

// ---- layout ----

Box* dynamics_column(Box* panel, int gap) {
  // Two columns of 43 % leave 14 % of the panel's width for the divider and the stepper.
  Box* col = popup_plain_box(panel, pct(43), pct(100));
  col->set_pad_all(8);
  // Has to follow set_pad_all, which would overwrite the larger top padding.
  col->set_pad_top(24);
  flex_style(col, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, gap);
  return col;
}

void set_texts(ChartsState* s) {
  s->titles[0]->set_text(tr("噪声门"));
  s->titles[1]->set_text(tr("限幅"));
  // In box order: the first "阈值" belongs to the gate, the second to the limiter.
  const char* titles[CHARTS_BOX_COUNT] = {"阈值", "阈值", "比例", "启动时间", "释放时间"};
  for (int i = 0; i < CHARTS_BOX_COUNT; ++i) value_box_set_title(s->parts.boxes[i], tr(titles[i]));
}

void on_page_deleted(Event* e) {
  ChartsState* s = static_cast<ChartsState*>(e->user_data);
  // The group and the registry entries go while the state that lists them still exists; the delete
  // comes last.
  selection_group_destroy(s->parts.group);
  for (ValueBox* v : s->parts.boxes) slot_unregister(v);  // the registry outlives the page
  // If another page was created since, g_page already points to that one and has to stay.
  if (g_page == e->current_target) g_page = nullptr;
  delete s;
}

void charts_create(Box* page, PageId) {
  ChartsState* s = new ChartsState;
  g_page = page;
  // The state is attached before any widget is built, so the page owns it from here on.
  page->set_user_data(s);
  page->add_event_cb(on_page_deleted, EVENT_DELETE, s);
  ChartsParts& p = s->parts;
  const PopupFrame frame = popup_frame_build(page, on_closed);
  p.panel = frame.panel;
  p.close = frame.close;

  // Gate: the envelope over -120 .. 0 dB (the lowest line unlabelled).
  Box* gate_col = dynamics_column(p.panel, 4);
  popup_header(gate_col, &s->titles[0], &p.gate_switch);
  const GraphAxisEntry gate_y[] = {tick(-120, ""), tick(-100, "-100"), tick(-80, "-80"), tick(-60, "-60"),
                                   tick(-40, "-40"),  tick(-20, "-20"),   tick(0, "0")};
  p.gate = gate_graph_create(gate_col, nullptr, 0, gate_y, 7);
  obj_set_hidden(p.gate, false);  // a plain widget made inside a shown page starts hidden
  obj_set_width(p.gate, pct(100));
  obj_set_flex_grow(p.gate, 1);
  gate_graph_set_indicator_color(p.gate, GATE_COLOR);
  if (font_14) gate_graph_set_font(p.gate, *font_14);
  gate_graph_set_x1(p.gate, GATE_X1);
  gate_graph_set_hold(p.gate, GATE_HOLD);
  gate_graph_set_fall(p.gate, GATE_FALL);
  Box* gate_row = popup_plain_box(gate_col, pct(60), SIZE_CONTENT);
  flex_style(gate_row, FLEX_FLOW_ROW, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 8);
  p.boxes[0] = popup_value_box(gate_row, "0dB");
  // No growing, so that the box keeps the half width set next.
  obj_set_flex_grow(p.boxes[0], 0);
  obj_set_size(p.boxes[0], pct(50), 80);

  Box* divider = popup_plain_box(p.panel, 1, pct(80));
  divider->set_border_width(1);
  divider->set_border_color(DIVIDER_BORDER);

  // Limiter: the curve over -80 .. 10 dB on both axes.
  Box* lim_col = dynamics_column(p.panel, 8);
  popup_header(lim_col, &s->titles[1], &p.limiter_switch);
  p.curve = popup_limiter_curve(lim_col);
  Box* row1 = popup_box_row(lim_col, pct(80));
  p.boxes[1] = popup_value_box(row1, "0dB");
  p.boxes[2] = popup_value_box(row1, "1:1.0");
  Box* row2 = popup_box_row(lim_col, pct(80));
  p.boxes[3] = popup_value_box(row2, "10ms");
  p.boxes[4] = popup_value_box(row2, "100ms");

  p.column = popup_stepper(p.panel);

  Box* members[CHARTS_BOX_COUNT];
  for (int i = 0; i < CHARTS_BOX_COUNT; ++i) {
    members[i] = p.boxes[i];
    slot_register(p.boxes[i], CHARTS_BOX_SLOTS[i]);
  }
  p.group = selection_group_create(members, CHARTS_BOX_COUNT);
  // on_selection uses this pointer without a null check, so it is set before the handler is.
  selection_group_set_user_data(p.group, s);
  selection_group_set_handler(p.group, on_selection);
  p.gate_switch->add_event_cb(on_gate_switch, EVENT_VALUE_CHANGED, s);
  p.limiter_switch->add_event_cb(on_limiter_switch, EVENT_VALUE_CHANGED, s);
  gate_graph_set_handler(p.gate, on_gate_dragged, s);
  dynamics_graph_set_handler(p.curve, on_curve_dragged, s);
  set_texts(s);
}

int32_t charts_activate(Box* page, int32_t channel) {
  ChartsState* s = state_of(page);
  // An out-of-range channel changes nothing: the popup goes on showing the previous one.
  if (!s || channel < 0 || channel >= INPUT_COUNT) return 0;
  // A selection made for another channel would step that channel's value.
  if (channel != s->channel) clear_selection(s);
  // Must be stored before the loop below, because charts_param_changed drops ids of a channel
  // other than this one.
  s->channel = channel;
  set_texts(s);
  for (int slot : {2, 3, 25, 26, 27, 28, 29, 30, 31}) {
    const ParamId id = input_param(channel, slot);
    // The value is requested, and the stored one is shown at once without waiting for the answer.
    param_request(id);
    charts_param_changed(page, id, param_get(id), 0);
  }
  return 0;
}

void charts_enter(Box* page) {
  ChartsState* s = state_of(page);
  if (!s) return;
  clear_selection(s);
  // Raises the close button above its siblings, so that none of them covers it.
  obj_move_foreground(s->parts.close);
}

void charts_leave(Box* page) {
  if (ChartsState* s = state_of(page)) clear_selection(s);
}

// The ratio steps against the stepper: "+" lowers the stored ratio value.
void charts_encoder(Box* page, int index, int delta) {
  ChartsState* s = state_of(page);
  if (!s || index != 0 || s->selected_id < 0 || !selection_group_selected(s->parts.group)) return;
  const ParamId id = static_cast<ParamId>(s->selected_id);
  // A delta of +1 reaches the ratio as -1; the other boxes get it unchanged.
  step_param(id, param_slot(id) == SLOT_RATIO ? -delta : delta, 0);
}

}  // namespace

const PageDescriptor charts_page = {
    PAGE_CHARTS,          "charts", charts_create, charts_leave, charts_enter, charts_activate, nullptr, charts_encoder,
    charts_param_changed, nullptr,  nullptr,
};

const ChartsParts* charts_parts() {
  ChartsState* s = state_of(g_page);
  // Points into the ChartsState, so the result is valid only as long as the page exists.
  return s ? &s->parts : nullptr;
}

int32_t charts_selected_param() {
  ChartsState* s = state_of(g_page);
  return s ? s->selected_id : -1;
}
