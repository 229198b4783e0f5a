/*
 * Adapts the shared processing page to one input channel: a table of hooks, INPUT_KIND, tells the
 * common code how to build the lower row, tie controls to slots, set titles and show values.
 * Building fills the parts, controls then registers the boxes under their slots, and from there
 * each value comes back through show, which picks the box by slot. A stereo-left channel runs
 * through it all, since its main-right send is kept in the next channel's record; slot_param and
 * show must agree on that detour, or the last box would edit one channel and display another.
 */
#include "ui/pages/mixing/input.h"

#include "core/model/param_descriptor.h"
#include "core/model/param_store.h"
#include "core/model/param_types.h"
#include "core/model/strips.h"
#include "core/model/value_format.h"
#include "core/text/translate.h"
#include "core/view/slot_registry.h"
#include "ui/pages/mixing/page_parts.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/slider.h"
#include "ui/toolkit/style_helpers.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/edit_column.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/value_box.h"

// The position here is also the position in InputParts::sends: controls registers sends[i] under
// entry i, and show searches the array backwards to find the box. Slot 21 is entry 6, so its value
// lands in sends[6], the first effect send. Reordering it means changing the fixed indices 6 to 9
// in set_texts and show too.
const int INPUT_SEND_SLOTS[INPUT_SEND_COUNT] = {9, 10, 11, 12, 13, 14, 21, 22, 17, 18};

namespace {

constexpr uint16_t DIVIDER = 0x630C;
constexpr uint16_t NAME_GREY = 0x8410;
constexpr int SLOT_MAIN_RIGHT = 18;
// The parameter type that on_send_long_pressed demands before it touches bit 15.
constexpr int TYPE_SEND = 15;
constexpr char KNOB_GREY[] = "res/assets/slider/normal/img_slider_grey.png";
constexpr char KNOB_GREEN[] = "res/assets/slider/normal/img_slider_green.png";

struct InputState : ProcessingPage {
  InputParts parts{};
};

// The cast is unchecked. It holds because the descriptor at the end pairs InputState with the
// hooks that call this.
InputState* own(ProcessingPage* s) { return static_cast<InputState*>(s); }

bool stereo_left(const ProcessingPage* s) { return strip_is_stereo_left(KIND_INPUT, s->channel); }

// Slot 18 (main right) of a stereo-left channel belongs to its partner's record.
ParamId slot_param(const ProcessingPage* s, int slot) {
  // With channel 4 as the stereo-left one, slot 18 gives input_param(5, 18), while slot 17 stays
  // input_param(4, 17).
  if (slot == SLOT_MAIN_RIGHT && stereo_left(s)) return input_param(s->channel + 1, SLOT_MAIN_RIGHT);
  return input_param(s->channel, slot);
}

void set_texts(ProcessingPage* ps) {
  InputParts& p = own(ps)->parts;
  value_box_set_title(p.preamp, tr("前置增益"));
  value_box_set_title(p.balance, tr("平衡"));
  value_box_set_title(p.phase, tr("相位"));
  // Boxes 6 and 7 are the effect sends, titled with the effects' display names instead of a fixed
  // text.
  for (int e = 0; e < 2; ++e) value_box_set_title(p.sends[6 + e], strip_display_name(KIND_EFFECT, e));
  processing_page_send_titles(p.sends, p.sends[8], p.sends[9]);
}

void show(ProcessingPage* s, ParamId id, uint16_t value) {
  InputParts& p = own(s)->parts;
  // The partner's value is matched by its full id, because it belongs to channel + 1 and not to
  // the channel shown.
  if (stereo_left(s) && id == slot_param(s, SLOT_MAIN_RIGHT)) processing_page_show_send(p.sends[9], id, value);
  const int slot = processing_page_slot(s, id);
  switch (slot) {
    case 4: value_box_set_value(p.preamp, format_param(id)); break;
    case 5: value_box_set_value(p.phase, format_param(id)); break;
    case 7: value_box_set_value(p.balance, format_param(id)); break;
    default:
      // This channel's own slot 18 is left out while it is stereo-left: box 9 then shows the
      // partner's value, and drawing here would overwrite it.
      if (const int i = processing_page_send_index(INPUT_SEND_SLOTS, INPUT_SEND_COUNT, slot);
          i >= 0 && !(slot == SLOT_MAIN_RIGHT && stereo_left(s)))
        processing_page_show_send(p.sends[i], id, value);
      break;
  }
}

// Long press on an aux or effect send: the send's bit 15 (its P mark) flips.
void on_send_long_pressed(Event* e) {
  const ProcessingPage* s = static_cast<ProcessingPage*>(e->user_data);
  const int32_t slot = slot_lookup(e->current_target);
  // A negative result means the object has no registered slot, so there is no parameter to change.
  if (slot < 0) return;
  const ParamId id = slot_param(s, slot);
  if (param_type(id) != TYPE_SEND) return;
  // XOR touches bit 15 alone and keeps the level below it: 0x0123 becomes 0x8123, and a second
  // long press brings back 0x0123.
  param_apply(id, static_cast<uint16_t>(param_get(id) ^ 0x8000));
}

// ---- layout ----

void build_bottom_row(InputParts& p, ProcessingPage* s, Box* area) {
  Box* bottom = page_parts_plain_box(area, pct(100), -1);
  flex_style(bottom, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 4);

  Box* column = page_parts_plain_box(bottom, pct(36), pct(100));
  flex_style(column, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);
  Box* holder = page_parts_plain_box(column, pct(100), -1);
  holder->set_pad_all(8);
  flex_style(holder, FLEX_FLOW_ROW, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, -1);
  p.dynamics = processing_page_popup_button(s, holder, 0);
  Box* values = page_parts_plain_box(column, pct(100), -1);
  flex_style(values, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 4);
  // The texts given here are only starting values; show replaces them when the channel's
  // parameters come in.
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
    for (int i = 0; i < 5; ++i) p.sends[r * 5 + i] = page_parts_value_box(line, "0.0dB", 100);
  }
}

void build(ProcessingPage* s, Box* column) {
  InputParts& p = own(s)->parts;
  eq_section_build_bands(&p.eq, column);
  // Only the pointers are copied. The EQ section has already created the boxes, so it has to run
  // before this loop.
  for (int i = 0; i < INPUT_BAND_BOXES; ++i) p.bands[i] = p.eq.bands[i];
  build_bottom_row(p, s, column);
}

void controls(ProcessingPage* s) {
  InputParts& p = own(s)->parts;
  // The strip is used without a null check, so it must exist before this hook runs.
  Slider* pan = p.strip->pan_slider;
  pan->add_flag(FLAG_CHECKABLE);
  // The glow is set for the checked state alone, so the slider looks normal until it is checked.
  pan->set_shadow_color(PALETTE_BLUE, STATE_CHECKED);
  pan->set_shadow_width(12, STATE_CHECKED);
  pan->set_shadow_spread(5, STATE_CHECKED);
  pan->set_shadow_opa(OPA_60, STATE_CHECKED);
  processing_page_add(s, p.preamp, 4);
  processing_page_add(s, p.balance, 7);
  processing_page_add(s, p.phase, 5);
  for (int i = 0; i < INPUT_SEND_COUNT; ++i) processing_page_add(s, p.sends[i], INPUT_SEND_SLOTS[i]);
  processing_page_add_bands(s);
  // The pan slider and the balance box share slot 7, two controls for the same parameter.
  processing_page_add(s, pan, 7);
  s->stepped_only[0] = p.phase;
  // Aux and effect sends flip their P mark on a long press; the main sends have none.
  for (int i = 0; i < 8; ++i) p.sends[i]->add_event_cb(on_send_long_pressed, EVENT_LONG_PRESSED, s);
}

// A stereo-left channel: green, two bars, no "+48V" and no preamp.
void show_channel(ProcessingPage* s) {
  // The page is reused from channel to channel, so both outcomes are set explicitly; otherwise
  // going from a stereo pair to a mono channel would leave "+48V" and the preamp hidden.
  const bool stereo = stereo_left(s);
  processing_page_show_strip(s, stereo ? PALETTE_GREEN : NAME_GREY, stereo ? KNOB_GREEN : KNOB_GREY);
  if (stereo)
    channel_strip_hide_phantom(own(s)->parts.strip);
  else
    channel_strip_show_phantom(own(s)->parts.strip);
  obj_set_hidden(own(s)->parts.preamp, stereo);
}

// An input's EQ block runs from slot 32 (its bypass word) to 57; its strip has "+48V" and
// a pan; its popup is the gate and limiter.
constexpr ProcessingKind INPUT_KIND = {
    .page = PAGE_INPUT, .name = "input",
    .kind = KIND_INPUT, .count = INPUT_COUNT, .record_slots = INPUT_SLOTS, .param = input_param,
    .eq_first = 32,
    .name_color = NAME_GREY, .knob = KNOB_GREY, .slot_phantom = 1, .slot_pan = 7,
    .popup = PAGE_CHARTS, .popup_text = "噪声门／限幅",
    .build = build, .controls = controls, .set_texts = set_texts, .show_channel = show_channel, .show = show,
    .slot_param = slot_param,
};

}  // namespace

const PageDescriptor input_page = processing_page_descriptor<InputState, &INPUT_KIND>();
