/*
 * Runs the behaviour common to the processing pages, with a ProcessingKind supplying what differs:
 * slot numbers, layout and optional hooks. Creation builds the widgets once; each activation then
 * binds them to a channel, asks for its words and starts the meter timers, which leaving stops.
 * Changed parameters pass from the strip to the EQ section to the kind's own hook until one takes
 * them. User input goes the other way, through the selection to the encoder or text entry, or
 * straight from the strip's controls to the parameter store. ProcessingPage holds the channel and
 * selection that all of this shares.
 */
#include "ui/pages/mixing/processing_page.h"

#include <cstdio>
#include <cstring>

#include "core/base/timer.h"
#include "core/link/connection.h"
#include "core/link/link_hooks.h"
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
#include "ui/toolkit/label.h"
#include "ui/toolkit/obj.h"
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

constexpr uint16_t BUTTON_BG = 0x39E8;
constexpr uint16_t BUTTON_BORDER = 0x52CB;
constexpr uint16_t FADER_FILL = 0xF568;
// Polling runs 20 times a second and drawing 50 times, so two or three drawing steps fall between
// polls and the bars keep moving.
constexpr uint32_t METER_POLL_MS = 50;
constexpr uint32_t METER_DRAW_MS = 20;

// The page object of each processing page once built (it is created once and kept).
Box* g_built[PAGE_COUNT] = {};

ProcessingPage* state_of(Box* page) { return page ? static_cast<ProcessingPage*>(page->user_data()) : nullptr; }

// The kind's hook may return a word of another record than the shown channel's; activation
// compares the two for that reason.
ParamId slot_param(const ProcessingPage* s, int slot) {
  if (s->kind->slot_param) return s->kind->slot_param(s, slot);
  return s->kind->param(s->channel, slot);
}

void stop_timers(ProcessingPage* s) {
  if (s->poll_timer) timer_del(s->poll_timer);
  if (s->draw_timer) timer_del(s->draw_timer);
  // Clearing the pointers lets this run twice, on leave and again on delete, and lets the next
  // activation create new timers.
  s->poll_timer = s->draw_timer = nullptr;
}

void refresh_indicators() {
  if (link_hooks.indicators_refresh_all) link_hooks.indicators_refresh_all();
}

// ---- texts ----

void name_button_show(ProcessingPage* s, const char* text) {
  Box* name = s->parts->strip->name_button;
  strip_label_set_name(name, text);
  // A two-line name needs the height, so it gets 2 px of padding instead of 8.
  name->set_pad_all(std::strchr(text, '\n') ? 2 : 8);
}

void set_texts(ProcessingPage* s) {
  const int kind = s->kind->kind;
  ChannelStrip* strip = s->parts->strip;
  const char* display = strip_display_name(kind, s->channel);
  // A two-line name takes the smaller font. If the chosen font is null the label keeps the one it
  // has.
  if (const QFont* f = std::strchr(display, '\n') ? font_16 : font_20) strip->top_label->set_text_font(*f);
  channel_strip_set_top_text(strip, display);
  name_button_show(s, strip_shown_name(kind, s->channel));
  strip->enter_button->set_text(tr("进入"));
  strip->mute_button->set_text(tr("静音"));
  strip->solo_button->set_text(tr("监听"));
  eq_section_set_texts(&s->parts->eq);
  if (s->popup_button) s->popup_button->set_text(tr(s->kind->popup_text));
  if (s->kind->set_texts) s->kind->set_texts(s);
}

// ---- values shown ----

// The strip's words; false for the others. The pan also shows on a box of the page.
bool show_on_strip(ProcessingPage* s, ParamId id, uint16_t value) {
  const ProcessingKind* k = s->kind;
  ChannelStrip* strip = s->parts->strip;
  // This is -1 for a word of another channel or kind. The `slot >= 0` tests below keep that from
  // matching a kind whose phantom or pan slot is also -1.
  const int slot = processing_page_slot(s, id);
  if (id == strip_fader_param(k->kind, s->channel))
    channel_strip_set_level(strip, param_position(id));
  else if (id == strip_on_param(k->kind, s->channel))
    channel_strip_set_mute(strip, value == 0);
  else if (id == strip_monitor_param(k->kind, s->channel))
    channel_strip_set_solo(strip, monitor_is_on(value));
  else if (slot >= 0 && slot == k->slot_phantom)
    channel_strip_set_phantom(strip, value != 0);
  else if (slot >= 0 && slot == k->slot_pan)
    channel_strip_set_pan(strip, static_cast<int32_t>(param_display(id)));
  else
    return false;
  // Pan reports false although the strip has drawn it, so show_value goes on to the page's own pan
  // box.
  return slot != k->slot_pan;
}

void show_value(ProcessingPage* s, ParamId id, uint16_t value) {
  const int slot = processing_page_slot(s, id);
  if (show_on_strip(s, id, value)) return;
  // The EQ section counts slots from its own start: if eq_first were 10, slot 12 would go in as 2.
  if (slot >= s->kind->eq_first && eq_section_show(&s->parts->eq, slot - s->kind->eq_first, id, value)) return;
  if (s->kind->show) s->kind->show(s, id, value);
}

// ---- selection ----

bool icon_allowed(const ProcessingPage* s, Box* control) {
  // Controls listed here can be stepped but not typed into. Unused entries are null and are
  // skipped.
  for (const Box* b : s->stepped_only)
    if (b && b == control) return false;
  if (value_box_cast(control)) return true;
  return eq_section_icon_allowed(&s->parts->eq, control);  // not the pan control
}

// Derives everything that depends on the selected control: the slot, the parameter, the step
// sensitivity and the edit icon. A null control, or one without a slot, leaves selected_id at -1
// and hides the icon.
void selection_changed(ProcessingPage* s, Box* control) {
  s->selector = 0;
  const int box = eq_section_box_index(&s->parts->eq, control);
  if (box >= 0) {
    // A band box edits the slot of its selected row.
    const int row = band_box_selected_row(control);
    // Registering again moves the box to the slot of its selected row, so the lookup below finds
    // that row's parameter and not the one from an earlier selection.
    if (row >= 0) slot_register(control, s->kind->eq_first + eq_section_row_offset(box, row));
    // In the filter boxes, which come before the numbered bands, the third row shares its editing
    // path with a selector of 1; other selections keep 0.
    if (box < EQ_FIRST_BAND_BOX && row == 2) s->selector = 1;
  }
  const int32_t slot = control ? slot_lookup(control) : -1;
  s->selected_id = slot < 0 ? -1 : slot_param(s, slot);
  edit_column_set_sensitivity(s->parts->column, s->selected_id < 0 ? 0 : param_edit_hint(s->selected_id));
  if (s->selected_id >= 0 && icon_allowed(s, control))
    param_edit_show_icon(control, static_cast<ParamId>(s->selected_id), s->selector);
  else
    param_edit_hide_icon();
  // Runs last, so the hook sees the new selected_id and selector.
  if (s->kind->selected) s->kind->selected(s);
}

void on_selection(SelectionGroup* group, Box* clicked) {
  selection_changed(static_cast<ProcessingPage*>(selection_group_user_data(group)), clicked);
}

// A dragged graph point selects its band box.
void select_band_box(BandBox* band, void* user) {
  ProcessingPage* s = static_cast<ProcessingPage*>(user);
  selection_group_select(s->parts->group, band);
  // The row has to be set before selection_changed, which reads it to choose the slot.
  band_box_select_row(band, 0);
  selection_changed(s, band);
}

void on_popup(Event* e) {
  ProcessingPage* s = static_cast<ProcessingPage*>(e->user_data);
  Box* nested = s->parts->nested;
  obj_set_hidden(nested, false);
  obj_move_foreground(nested);
  // Passes the channel at each opening, so the popup shows the bus or input now on the page.
  page_container_open(nested, s->kind->popup, s->channel);
  // With nothing selected, the encoder no longer steps a parameter of the page behind the popup.
  processing_page_clear_selection(s);
}

// ---- the strip ----

void on_name_entered(QWidget*, uint16_t, uint8_t, void* user, const char* text) {
  ProcessingPage* s = static_cast<ProcessingPage*>(user);
  const int kind = s->kind->kind;
  // Clearing the name brings back the strip's default name, which is then stored like a typed one.
  const char* name = text[0] ? text : strip_display_name(kind, s->channel);
  // Holds 63 bytes and the terminator; longer text is cut. The button and the name store get the
  // same copy, so they agree.
  char kept[64];
  std::snprintf(kept, sizeof kept, "%s", name);
  name_button_show(s, kept);
  strip_name_set(strip_number(kind, s->channel), kept);
}

// Carries a touch on the strip over to the parameter store. The strip has already changed its own
// state, so each case reads the new state back from it. Phantom and pan do nothing for a kind
// whose slot is negative.
void on_strip_action(ChannelStrip* strip, int32_t action, void* user) {
  ProcessingPage* s = static_cast<ProcessingPage*>(user);
  const ProcessingKind* k = s->kind;
  const int c = s->channel;
  switch (action) {
    case STRIP_ACTION_ENTER: page_open(PAGE_HOME_LAYER, -1); break;
    // The stored word means "on", the opposite of mute: a muted strip writes 0.
    case STRIP_ACTION_MUTE: param_apply(strip_on_param(k->kind, c), channel_strip_mute(strip) ? 0 : 1); break;
    case STRIP_ACTION_SOLO: {
      const ParamId id = strip_monitor_param(k->kind, c);
      // The current word goes in as well, because the new one is worked out from it and the solo
      // state together.
      param_apply(id, monitor_word(k->kind, channel_strip_solo(strip), param_get(id)));
      break;
    }
    case STRIP_ACTION_PHANTOM:
      if (k->slot_phantom >= 0) param_apply(k->param(c, k->slot_phantom), channel_strip_phantom(strip) ? 1 : 0);
      break;
    case STRIP_ACTION_PAN:
      if (k->slot_pan >= 0) {
        const ParamId id = k->param(c, k->slot_pan);
        param_apply(id, display_to_raw(param_type(id), channel_strip_pan(strip)));
      }
      break;
    case STRIP_ACTION_FADER: {
      const ParamId id = strip_fader_param(k->kind, c);
      const int type = param_type(id);
      // The knob position is first turned into a display value and then into the raw level, both
      // on the parameter's own scale.
      const uint16_t level = display_to_raw(type, position_to_display(type, fader_value(strip->fader)));
      // Combines the new level with the word already stored instead of overwriting that word
      // outright.
      const uint16_t word = fader_word(param_get(id), level);
      param_set_linked(id, word);
      // The figure in the top bar comes from the word just built, so it shows the stored level
      // after conversion, not the raw knob position.
      top_bar_show_fader(top_bar(), k->kind, c, value_to_display(type, word));
      break;
    }
    case STRIP_ACTION_NAME: {
      // Must stay a named variable: constData() points into it and is used during the call below.
      const QByteArray current = strip->name_button->text().toUtf8();
      // The flags equal PARAM_EDIT_FLAGS, so empty text also reaches on_name_entered and can
      // restore the default name.
      text_entry_open(on_name_entered, nullptr, strip->name_button, 0xFFFF, 0xC000, s, current.constData());
      break;
    }
    default: break;
  }
}

// ---- meters ----

bool meters_live() { return link_online && dump_complete; }

void poll_meters(Timer* timer) {
  // The timer keeps running while the link is down or the dump is incomplete; it merely skips its
  // work, so the meters resume without a restart.
  if (!meters_live()) return;
  const ProcessingPage* s = static_cast<ProcessingPage*>(timer_get_user_data(timer));
  ParamId words[2];
  // Fills at most two words and returns how many are valid.
  const int n = strip_meter_words(s->kind->kind, s->channel, words);
  for (int i = 0; i < n; ++i) param_request(words[i]);
}

void draw_meters(Timer* timer) {
  if (!meters_live()) return;
  const ProcessingPage* s = static_cast<ProcessingPage*>(timer_get_user_data(timer));
  ChannelStrip* strip = s->parts->strip;
  const MeterBytes bytes = strip_meter_bytes(s->kind->kind, s->channel);
  // meter_next takes the level now shown and the newest target and yields the next level to draw,
  // so each tick depends on the one before.
  channel_strip_set_meter(strip, 0, meter_next(channel_strip_meter(strip, 0), meter_level(bytes.first) * 10));
  // The second bar is fed only on the left strip of a stereo pair, matching the two-meter mode
  // that processing_page_show_strip sets.
  if (strip_is_stereo_left(s->kind->kind, s->channel))
    channel_strip_set_meter(strip, 1, meter_next(channel_strip_meter(strip, 1), meter_level(bytes.second) * 10));
}

void show_meters(ProcessingPage* s, bool two) {
  ChannelStrip* strip = s->parts->strip;
  channel_strip_set_meter_mode(strip, two ? STRIP_METERS_TWO : STRIP_METERS_ONE);
  channel_strip_set_meter_range(strip, -1, 0, METER_MAX);
  // Drops the previous channel's level, so the bars start from empty.
  channel_strip_set_meter(strip, -1, 0);
}

// ---- layout ----

void build_strip_column(ProcessingPage* s, Box* page) {
  const ProcessingKind* k = s->kind;
  Box* holder = page_parts_plain_box(page, pct(12), pct(100));
  // Caps the 12 % width: a 1280 px page would otherwise give about 153 px.
  obj_set_max_width(holder, 140);
  ChannelStrip* strip = channel_strip_create(holder);
  s->parts->strip = strip;
  obj_set_size(strip, pct(100), pct(100));
  strip->set_pad_all(8);
  strip->set_bg_color(BUTTON_BG);
  strip->set_bg_opa(OPA_COVER);
  strip->set_text_color(COLOR_WHITE);
  strip->set_border_width(0);
  strip->name_button->set_bg_color(k->name_color);
  fader_set_knob_image(strip->fader, k->knob);
  fader_set_fill_color(strip->fader, FADER_FILL);
  obj_set_hidden(strip->enter_button, true);
  // A negative slot means this kind has no such word, so its control is removed from view.
  if (k->slot_phantom < 0) channel_strip_hide_phantom(strip);
  if (k->slot_pan < 0) channel_strip_hide_pan(strip);
  // One meter for now; processing_page_show_strip switches to two where the channel needs them.
  show_meters(s, false);
  channel_strip_set_handler(strip, on_strip_action, s);
}

void forward_enter_leave(ProcessingPage* s, bool enter) {
  Box* nested = nullptr;
  // Gives no descriptor for a page without a popup container, and the function then does nothing.
  const PageDescriptor* d = s->parts->nested ? page_container_current(s->parts->nested, &nested) : nullptr;
  if (!d) return;
  if (enter && d->enter) d->enter(nested);
  if (!enter && d->leave) d->leave(nested);
}

void on_page_deleted(Event* e) {
  ProcessingPage* s = static_cast<ProcessingPage*>(e->user_data);
  // The timers carry the page state as user data, so they must stop before it is deleted below.
  stop_timers(s);
  // The registry is program-wide: a page that goes (tests build it again and again) takes
  // its controls out, so the table never fills with dead objects.
  for (int i = 0; i < s->registered_count; ++i) slot_unregister(s->registered[i]);
  selection_group_destroy(s->parts->group);
  // The handler would otherwise outlive the state it is called with, as the graph is a child
  // widget and not freed here.
  s->parts->graph->handler = nullptr;
  // Clears the entry only if it still names this page; a page built later may have taken its
  // place.
  if (g_built[s->kind->page] == e->current_target) g_built[s->kind->page] = nullptr;
  // The hook needs the state intact, so it comes before the delete.
  if (s->kind->release) s->kind->release(s);
  delete s;
}

}  // namespace

// Builds the page around a state object that must come from new, because on_page_deleted deletes
// it. The parts are not deleted there. The order matters: build and controls use widgets and parts
// set up before them, and set_texts needs the strip and any popup button to exist.
void processing_page_create(Box* page, ProcessingPage* s, const ProcessingKind* kind, ProcessingParts* parts) {
  s->kind = kind;
  s->parts = parts;
  g_built[kind->page] = page;
  page->set_user_data(s);
  page->add_event_cb(on_page_deleted, EVENT_DELETE, s);

  Box* left = page_parts_skeleton(page);
  EqControls* eq = &parts->eq;
  // These fields have to be filled before eq_section_build_upper, which receives the whole struct.
  eq->band_count = kind->eq_bands;
  eq->reset_slots = kind->eq_reset_slots;
  eq->select_box = select_band_box;
  eq->user = s;
  eq_section_build_upper(eq, left, pct(kind->eq_height_pct));
  parts->back = eq->back;
  parts->reset = eq->reset;
  parts->bypass = eq->bypass;
  parts->graph = eq->graph;
  // Below the graph: the page's rows, the edit column at their right.
  Box* lower = page_parts_plain_box(left, pct(100), -1);
  flex_style(lower, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 8);
  Box* rows = page_parts_plain_box(lower, -1, pct(100));
  flex_style(rows, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 8);
  kind->build(s, rows);
  parts->column = edit_column_create(lower);
  build_strip_column(s, page);

  // Fills the member list through processing_page_add, so it must run before the selection group
  // is created from that list.
  kind->controls(s);
  parts->group = selection_group_create(s->members, s->member_count);
  selection_group_set_user_data(parts->group, s);
  selection_group_set_handler(parts->group, on_selection);

  if (kind->popup != PAGE_NONE) {
    const PageId popup[] = {kind->popup};
    parts->nested = page_container_create(page, popup, 1);
    // Keeps the popup container out of the page's flex row, where it would push the columns aside.
    obj_set_ignore_layout(parts->nested, true);
    obj_set_hidden(parts->nested, true);
  }
  set_texts(s);
}

void processing_page_enter(Box* page) {
  ProcessingPage* s = state_of(page);
  if (!s) return;
  s->selected_id = -1;
  edit_column_set_sensitivity(s->parts->column, 0);
  selection_group_select(s->parts->group, nullptr);
  forward_enter_leave(s, true);
}

void processing_page_leave(Box* page) {
  ProcessingPage* s = state_of(page);
  if (!s) return;
  // The next activation starts them again; entering alone does not.
  stop_timers(s);
  forward_enter_leave(s, false);
  if (s->kind->left) s->kind->left(s);
}

int32_t processing_page_activate(Box* page, int32_t channel) {
  ProcessingPage* s = state_of(page);
  // A channel outside 0..count-1 is ignored, and the page stays on the one it had.
  if (!s || channel < 0 || channel >= s->kind->count) return 0;
  const ProcessingKind* k = s->kind;
  s->channel = channel;
  // The EQ section works from the id of its first parameter, which moves with the channel, so this
  // comes before the words are shown.
  s->parts->eq.first = k->param(channel, k->eq_first);
  if (k->show_channel) k->show_channel(s);
  set_texts(s);
  for (int slot = 0; slot < k->record_slots; ++slot) {
    const ParamId id = k->param(channel, slot);
    param_request(id);
    param_notify(id);
    // A control that edits another record's word shows that word.
    if (const ParamId other = slot_param(s, slot); other != id) {
      param_request(other);
      param_notify(other);
    }
  }
  refresh_indicators();
  // Created only when missing, so switching channels on an open page does not stack timers.
  if (!s->poll_timer) s->poll_timer = timer_create(poll_meters, METER_POLL_MS, s);
  if (!s->draw_timer) s->draw_timer = timer_create(draw_meters, METER_DRAW_MS, s);
  if (Box* nested = s->parts->nested) {
    // A channel change closes the popup, but its page is opened for the new channel while hidden.
    obj_set_hidden(nested, true);
    page_container_open(nested, k->popup, channel);
  }
  processing_page_clear_selection(s);
  if (k->activated) k->activated(s);
  return 0;
}

// Encoder 0 steps the selected parameter. A visible popup gets the turns of each encoder, 0
// included, and on_popup has cleared the page's selection by then, so one turn does not move two
// values.
void processing_page_encoder(Box* page, int index, int delta) {
  ProcessingPage* s = state_of(page);
  if (!s) return;
  if (index == 0 && s->selected_id >= 0 && selection_group_selected(s->parts->group))
    step_param(static_cast<ParamId>(s->selected_id), delta, s->selector);
  if (s->parts->nested && !obj_hidden(s->parts->nested))
    page_container_forward_encoder(s->parts->nested, index, delta);
}

void processing_page_changed(Box* page, ParamId id, uint16_t value, uint8_t flag) {
  ProcessingPage* s = state_of(page);
  if (!s) return;
  // Ids past PARAM_LAST are not shown by the page itself but still go on to the popup.
  if (id <= PARAM_LAST) show_value(s, id, value);
  // A hidden popup gets changes too, so it is current when it is shown.
  if (s->parts->nested) page_container_forward_changed(s->parts->nested, id, value, flag);
}

void processing_page_strip_name_changed(Box* page, int strip, const char* text) {
  ProcessingPage* s = state_of(page);
  if (!s || strip != strip_number(s->kind->kind, s->channel)) return;
  // Null or empty text falls back to the default name.
  name_button_show(s, text && text[0] ? text : strip_display_name(s->kind->kind, s->channel));
}

ProcessingPage* processing_page_of(Box* page) { return state_of(page); }

ProcessingPage* processing_page_built(PageId page) {
  // Gives nullptr for an id outside the page table and for a page that is not built.
  return page >= 0 && page < PAGE_COUNT ? state_of(g_built[page]) : nullptr;
}

const ProcessingParts* processing_page_parts(PageId page) {
  const ProcessingPage* s = processing_page_built(page);
  return s ? s->parts : nullptr;
}

int processing_page_channel(PageId page) {
  const ProcessingPage* s = processing_page_built(page);
  return s ? s->channel : -1;
}

int32_t processing_page_selected_param(PageId page) {
  const ProcessingPage* s = processing_page_built(page);
  return s ? s->selected_id : -1;
}

bool processing_page_meters_running(PageId page) {
  const ProcessingPage* s = processing_page_built(page);
  return s && s->poll_timer && s->draw_timer;
}

// Puts the control in the selection group and, with a slot of 0 or more, in the program-wide slot
// registry. Registered controls are listed separately so that deletion takes out exactly those.
// Beyond PROCESSING_MEMBERS a control is not added.
void processing_page_add(ProcessingPage* s, Box* control, int slot) {
  if (s->member_count < PROCESSING_MEMBERS) s->members[s->member_count++] = control;
  if (slot < 0 || s->registered_count >= PROCESSING_MEMBERS) return;
  slot_register(control, slot);
  s->registered[s->registered_count++] = control;
}

void processing_page_add_bands(ProcessingPage* s) {
  // The filter boxes come first: the output page has 2 filters and 7 bands, 9 boxes. Each starts
  // on its first row's slot, and selection_changed moves it later.
  for (int i = 0; i < EQ_FIRST_BAND_BOX + s->parts->eq.band_count; ++i)
    processing_page_add(s, s->parts->eq.bands[i], s->kind->eq_first + eq_section_row_offset(i, 0));
}

int processing_page_slot(const ProcessingPage* s, ParamId id) {
  // The range test stands first, so the id is taken apart only when it is a real parameter.
  if (id > PARAM_LAST || param_kind(id) != s->kind->kind || param_channel(id) != s->channel) return -1;
  return param_slot(id);
}

Box* processing_page_popup_button(ProcessingPage* s, QWidget* parent, int32_t border_width) {
  Box* b = new Box(parent);
  box_style(b, pct(50), pct(100), 0, OPA_COVER, BUTTON_BG, 6, border_width);
  b->set_border_color(BUTTON_BORDER);
  b->set_bg_color(PALETTE_BLUE, STATE_PRESSED);
  b->set_text_color(COLOR_WHITE);
  b->set_text_align(TEXT_ALIGN_CENTER);
  label_center_vertically(b);
  b->set_clickable(true);
  b->set_scrollable(false);
  b->add_event_cb(on_popup, EVENT_CLICKED, s);
  // Remembered so that set_texts can label it; the button has no text until then.
  s->popup_button = b;
  return b;
}

void processing_page_clear_selection(ProcessingPage* s) {
  selection_group_select(s->parts->group, nullptr);
  // Set here directly, since the encoder and the selected-parameter query both read this field.
  s->selected_id = -1;
  param_edit_hide_icon();
}

void processing_page_show_strip(ProcessingPage* s, uint16_t name_color, const char* knob) {
  ChannelStrip* strip = s->parts->strip;
  strip->name_button->set_bg_color(name_color);
  fader_set_knob_image(strip->fader, knob);
  // Whether two meters are needed depends on the channel, so this has to run again when it
  // changes.
  show_meters(s, strip_is_stereo_left(s->kind->kind, s->channel));
}

void processing_page_show_send(ValueBox* box, ParamId id, uint16_t value) {
  value_box_set_value(box, format_param(id));
  // The mark follows the top bit of the word: 0x8123 shows it, 0x0123 does not.
  value_box_set_p_mark(box, (value & 0x8000) != 0);
}

// Turns a slot into its position in the list: with slots {20, 22, 24}, slot 22 gives 1. Returns -1
// when it is not a send.
int processing_page_send_index(const int* send_slots, int count, int slot) {
  for (int i = 0; i < count; ++i)
    if (send_slots[i] == slot) return i;
  return -1;
}

// Expects six boxes in `outputs`. Titles are translated or taken from strip names, so they must be
// set again when either changes.
void processing_page_send_titles(ValueBox* const* outputs, ValueBox* main_left, ValueBox* main_right) {
  char title[32];
  for (int o = 0; o < 6; ++o) {
    // Output 4 is the left of the stereo aux 5/6; its send carries the aux's number.
    if (o == 4)
      std::snprintf(title, sizeof title, tr("辅助输出%d"), 5);
    else
      std::snprintf(title, sizeof title, "%s", strip_display_name(KIND_OUTPUT, o));
    value_box_set_title(outputs[o], title);
  }
  value_box_set_title(main_left, tr("主输出(左)"));
  value_box_set_title(main_right, tr("主输出(右)"));
}
