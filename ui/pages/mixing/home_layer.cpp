/*
 * Shows full channel strips on two layers of a pager, one layer at a time, and turns strip actions
 * into parameter writes. The member shown decides which layer is polled, drawn, scrolled by the
 * arrows and given new output values, so it must always match the pager. Stored words reach the
 * strips through layer_param_changed, both when a parameter changes and when the page is first
 * filled. Creation builds the widgets and shows the stored values; activation chooses the layer,
 * requests everything again and starts the meter timers, which leaving stops. A selection group
 * over the input pans tells the encoder which one to move.
 */
#include "ui/pages/mixing/home_layer.h"

#include "core/base/timer.h"
#include "core/link/connection.h"
#include "core/model/param_descriptor.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/model/value_format.h"
#include "core/model/value_step.h"
#include "core/resources/res_path.h"
#include "core/text/translate.h"
#include "core/view/mixer_strips.h"
#include "ui/pages/mixing/strip_label.h"
#include "ui/shell/top_bar.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/images.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/scroll.h"
#include "ui/toolkit/slider.h"
#include "ui/toolkit/style_helpers.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/pager.h"
#include "ui/widgets/selection_group.h"

namespace {

constexpr uint16_t STRIP_BG = 0x3186;
constexpr uint16_t FADER_FILL = 0xF568;
constexpr uint16_t PAN_SHADOW = PALETTE_BLUE;  // 0x24BE
constexpr int32_t STRIP_MIN_W = 142;
constexpr int32_t STRIP_MAX_W = 180;
constexpr uint32_t METER_POLL_MS = 50;
constexpr uint32_t METER_DRAW_MS = 20;
// The number of strips really present on each layer. Loops over strips must use it, because both
// rows of LayerState::strips have the length of layer 0.
constexpr int LAYER_STRIPS[HOME_LAYER_COUNT] = {HOME_LAYER0_STRIPS, HOME_LAYER1_STRIPS};

// Owned by the page and freed in on_page_deleted. Entries past a layer's strip count stay null.
struct LayerState {
  ChannelStrip* strips[HOME_LAYER_COUNT][HOME_LAYER0_STRIPS] = {};
  Box* layers[HOME_LAYER_COUNT] = {};
  int shown = 0;
  Box* pager = nullptr;
  Box* arrow_bar = nullptr;
  Image* arrows[2] = {};  // left, right
  SelectionGroup* pan_group = nullptr;
  Timer* poll_timer = nullptr;
  Timer* draw_timer = nullptr;
};

void* code_data(uint32_t code) { return reinterpret_cast<void*>(static_cast<uintptr_t>(code)); }
uint32_t data_code(void* data) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)); }

LayerState* state_of(Box* page) { return page ? static_cast<LayerState*>(page->user_data()) : nullptr; }
// Null until the page has been built; the accessors at the end rely on this.
LayerState* built_state() { return state_of(page_container_page(main_pages(), PAGE_HOME_LAYER)); }

bool meters_live() { return link_online && dump_complete; }

void stop_timers(LayerState* s) {
  if (s->poll_timer) timer_del(s->poll_timer);
  if (s->draw_timer) timer_del(s->draw_timer);
  // Null marks a stopped timer, so this can run on leaving and again on deletion, and activation
  // knows to create new ones.
  s->poll_timer = s->draw_timer = nullptr;
}

// ---- arrows ----

void arrows_update(LayerState* s) {
  Box* layer = s->layers[s->shown];
  // An arrow is shown only while there is something left to scroll to on its side.
  obj_set_hidden(s->arrows[0], scroll_left(layer) <= 0);
  obj_set_hidden(s->arrows[1], scroll_right(layer) <= 0);
  // The bar lies over the layers, so it is raised and centred again after each move or size
  // change.
  obj_move_foreground(s->arrow_bar);
  obj_center(s->arrow_bar);
}

// Attached to both layers, but the arrows are worked out from the one shown, whichever layer sent
// the event.
void on_layer_moved(Event* e) { arrows_update(static_cast<LayerState*>(e->user_data)); }

void on_arrow_clicked(Event* e) {
  LayerState* s = static_cast<LayerState*>(e->user_data);
  const int count = LAYER_STRIPS[s->shown];
  // An arrow goes straight to the end of the layer: left to the first strip, right to the last one
  // present.
  ChannelStrip* target = e->current_target == s->arrows[0] ? s->strips[s->shown][0] : s->strips[s->shown][count - 1];
  scroll_to_view(target, true);
}

// ---- strip actions: every write stores with propagation and queues for the device ----

void on_strip_action(ChannelStrip* strip, int32_t action, void* user_data) {
  // The handler needs only the code, so a strip on either layer writes the same parameter for the
  // same kind and channel.
  const uint32_t code = data_code(user_data);
  const int kind = strip_code_kind(code);
  const int channel = strip_code_channel(code);
  switch (action) {
    case STRIP_ACTION_ENTER:
      page_open(strip_processing_page(kind), channel);
      break;
    case STRIP_ACTION_MUTE:
      // The stored word means on, the button means muted, so the value is inverted: muted writes
      // 0.
      param_set_linked(strip_on_param(kind, channel), channel_strip_mute(strip) ? 0 : 1);
      break;
    case STRIP_ACTION_SOLO: {
      const ParamId id = strip_monitor_param(kind, channel);
      // The monitor word is built from the stored one and the button, not written as a plain 0 or
      // 1.
      param_set_linked(id, monitor_word(kind, channel_strip_solo(strip), param_get(id)));
      break;
    }
    case STRIP_ACTION_PHANTOM:
      // The kind must be tested because input_param takes only a channel: the first aux, channel
      // 0, would otherwise change the first input. The pan action has the same test for the same
      // reason.
      if (kind == KIND_INPUT) param_set_linked(input_param(channel, 1), channel_strip_phantom(strip) ? 1 : 0);
      break;
    case STRIP_ACTION_PAN:
      if (kind == KIND_INPUT) param_set_linked(input_param(channel, 7), display_to_raw(2, channel_strip_pan(strip)));
      break;
    case STRIP_ACTION_FADER: {
      const ParamId id = strip_fader_param(kind, channel);
      const uint16_t level = display_to_raw(14, position_to_display(14, fader_value(strip->fader)));
      // The level is combined with the stored word, which must be read before it is overwritten.
      const uint16_t word = fader_word(param_get(id), level);
      param_set_linked(id, word);
      top_bar_show_fader(top_bar(), kind, channel, value_to_display(14, word));
      break;
    }
    default:  // the name button does nothing here
      break;
  }
}

// ---- values ----

void show_fader(ChannelStrip* strip, uint16_t value) {
  channel_strip_set_level(strip, value_to_position(14, value_to_display(14, value)));
}

// Decodes the id into kind and slot, since a slot means different things by kind: slot 1 is
// phantom power on an input but the on word of an effect.
void layer_param_changed(Box* page, ParamId id, uint16_t value, uint8_t flag) {
  (void)flag;
  LayerState* s = state_of(page);
  // Ids past the last parameter are dropped before they are decoded.
  if (!s || id > PARAM_LAST) return;
  int layer = 0;
  // An aux output has a strip on both layers, and s->shown decides which one is updated. The other
  // keeps its old picture until its layer is activated and request_all notifies every value again.
  const int index = home_layer_strip_of(id, s->shown, &layer);
  if (index < 0) return;
  ChannelStrip* strip = s->strips[layer][index];
  const int kind = param_kind(id);
  const int slot = param_slot(id);
  if (kind == KIND_INPUT) {
    switch (slot) {
      case 1: channel_strip_set_phantom(strip, value != 0); break;
      case 6: channel_strip_set_mute(strip, value == 0); break;
      // The cast drops any fraction of the display value.
      case 7: channel_strip_set_pan(strip, static_cast<int32_t>(value_to_display(2, value))); break;
      case 8: show_fader(strip, value); break;
      case 19: channel_strip_set_solo(strip, monitor_is_on(value)); break;
      default: break;
    }
  } else if (kind == KIND_EFFECT) {
    switch (slot) {
      case 0: show_fader(strip, value); break;
      case 1: channel_strip_set_mute(strip, value == 0); break;
      case 12: channel_strip_set_solo(strip, monitor_is_on(value)); break;
      // The tag text is formatted from the id; value is not used for it.
      case 40: channel_strip_set_tag_text(strip, format_param(id)); break;
      default: break;
    }
  } else if (kind == KIND_OUTPUT) {
    switch (slot) {
      case 0: show_fader(strip, value); break;
      case 2: channel_strip_set_mute(strip, value == 0); break;
      case 12: channel_strip_set_solo(strip, monitor_is_on(value)); break;
      default: break;
    }
  }
}

// Covers both layers, also the one not shown. The name comes from the code kept as the strip's
// user data, and the button texts are translated anew on each call.
void set_texts(LayerState* s) {
  for (int l = 0; l < HOME_LAYER_COUNT; ++l) {
    for (int i = 0; i < LAYER_STRIPS[l]; ++i) {
      ChannelStrip* strip = s->strips[l][i];
      const uint32_t code = data_code(channel_strip_user_data(strip));
      strip_label_set_name(strip->name_button, strip_shown_name(strip_code_kind(code), strip_code_channel(code)));
      strip->enter_button->set_text(tr("进入"));
      strip->mute_button->set_text(tr("静音"));
      strip->solo_button->set_text(tr("监听"));
    }
  }
}

// ---- meters ----

void poll_meters(Timer* timer) {
  if (!meters_live()) return;
  const LayerState* s = static_cast<LayerState*>(timer_get_user_data(timer));
  // Only the layer in view is polled, which keeps requests for invisible meters out of the queue.
  const ParamId* ids = s->shown == 1 ? LAYER1_METER_POLL : LAYER0_METER_POLL;
  const int count = s->shown == 1 ? LAYER1_METER_POLL_COUNT : LAYER0_METER_POLL_COUNT;
  for (int i = 0; i < count; ++i) param_request(ids[i]);
}

void draw_meters(Timer* timer) {
  if (!meters_live()) return;
  LayerState* s = static_cast<LayerState*>(timer_get_user_data(timer));
  // The bars of the layer not shown keep their last value until it is shown again.
  for (int i = 0; i < LAYER_STRIPS[s->shown]; ++i) {
    ChannelStrip* strip = s->strips[s->shown][i];
    const uint32_t code = data_code(channel_strip_user_data(strip));
    const MeterBytes bytes = strip_meter_bytes(strip_code_kind(code), strip_code_channel(code));
    const int8_t level[2] = {bytes.first, bytes.second};
    // A strip with one bar ignores the second value.
    for (int m = 0; m < 2 && strip->meters[m]; ++m)
      channel_strip_set_meter(strip, m, meter_next(channel_strip_meter(strip, m), meter_level(level[m]) * 10));
  }
}

// ---- layout ----

struct StripLook {
  uint16_t name_color;
  const char* knob;
};

// Mono and stereo inputs look alike here; the rest differ by kind, with output channel 8 as the
// main output.
StripLook look_of(int kind, int channel) {
  if (kind == KIND_INPUT) return {0x8410, "res/assets/slider/normal/img_slider_grey.png"};
  if (kind == KIND_EFFECT) return {0xF567, "res/assets/slider/normal/img_slider_gold.png"};
  if (channel == 8) return {0xE002, "res/assets/slider/normal/img_slider_red.png"};
  return {0x7458, "res/assets/slider/normal/img_slider_blue.png"};
}

// Here s is the strip, not the page state. layer_index matters only for aux 5/6, whose number of
// meters depends on the layer.
ChannelStrip* build_strip(Box* layer, int layer_index, int kind, int channel) {
  const StripLook look = look_of(kind, channel);
  ChannelStrip* s = channel_strip_create(layer);
  // Strips share the width within these limits. When the minimum no longer fits, the layer
  // scrolls: ten strips need 10 * 142 pixels plus 9 for the gaps, 1429 in all.
  obj_set_min_width(s, STRIP_MIN_W);
  obj_set_max_width(s, STRIP_MAX_W);
  obj_set_flex_grow(s, 1);
  obj_set_height(s, pct(100));
  s->set_bg_color(STRIP_BG);
  s->set_text_color(COLOR_WHITE);
  s->set_border_width(0);
  if (font_16) s->top_label->set_text_font(*font_16);
  s->name_button->set_pad_left(1);
  s->name_button->set_pad_right(1);
  s->name_button->set_bg_color(look.name_color);
  fader_set_fill_color(s->fader, FADER_FILL);
  fader_set_knob_image(s->fader, res_path(look.knob));
  // The pan control takes part in a selection (for the encoder) and shows it by a glow.
  s->pan_slider->add_flag(FLAG_CHECKABLE);
  s->pan_slider->set_shadow_color(PAN_SHADOW, STATE_CHECKED);
  s->pan_slider->set_shadow_width(12, STATE_CHECKED);
  s->pan_slider->set_shadow_spread(5, STATE_CHECKED);
  s->pan_slider->set_shadow_opa(OPA_60, STATE_CHECKED);

  // Inputs show +48V (mono) and pan; the stereo inputs and the main output have two
  // meters, and aux 5/6 has two on its own layer only.
  const bool stereo_input = kind == KIND_INPUT && strip_is_stereo(kind, channel);
  const bool two_meters = stereo_input || (kind == KIND_OUTPUT && channel == 8) ||
                          (layer_index == 1 && kind == KIND_OUTPUT && channel == 4);
  if (kind != KIND_INPUT || stereo_input) channel_strip_hide_phantom(s);
  if (kind != KIND_INPUT) channel_strip_hide_pan(s);
  if (two_meters) channel_strip_set_meter_mode(s, STRIP_METERS_TWO);
  channel_strip_set_meter_range(s, -1, 0, METER_MAX);
  channel_strip_set_meter(s, -1, 0);
  if (kind == KIND_EFFECT) channel_strip_show_tag(s);

  const char* display = strip_display_name(kind, channel);
  channel_strip_set_top_text(s, display);
  // Only a first text: set_texts later puts the shown name on the name button, while the top text
  // keeps the display name.
  channel_strip_set_name(s, display);
  // The user data must be the strip code, because set_texts, draw_meters, the encoder and
  // home_layer_strip all read it back.
  channel_strip_set_handler(s, on_strip_action, code_data(strip_code(kind, channel)));
  return s;
}

Box* build_layer(Box* pager) {
  Box* layer = new Box(pager);
  pager_add(pager, layer);
  layer->set_flex_flow(FLEX_FLOW_ROW);
  layer->set_flex_align(FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER);
  layer->set_pad_gap(1);
  layer->set_pad_all(0);
  scroll_set_dir(layer, DIR_HOR);
  return layer;
}

Image* build_arrow(Box* bar, const char* path, uint8_t align, LayerState* s) {
  Image* arrow = new Image(bar);
  arrow->set_src(image_get(path));
  arrow->set_clickable(true);
  // Placed by alignment and not by the bar's layout, so hiding one arrow cannot move the other.
  obj_set_ignore_layout(arrow, true);
  obj_align(arrow, align, 0, 0);
  arrow->set_img_opa(OPA_50);
  arrow->set_img_opa(OPA_COVER, STATE_PRESSED);
  arrow->add_event_cb(on_arrow_clicked, EVENT_CLICKED, s);
  return arrow;
}

void on_page_deleted(Event* e) {
  LayerState* s = static_cast<LayerState*>(e->user_data);
  // The timers use the state as their user data and must stop before it is freed. The strips' own
  // handlers carry only a code and may stay.
  stop_timers(s);
  // The children outlive this handler: nothing of theirs may reach the freed state.
  selection_group_destroy(s->pan_group);
  for (Box* layer : s->layers) layer->remove_event_cb_with_user_data(on_layer_moved, s);
  for (Image* arrow : s->arrows) arrow->remove_event_cb_with_user_data(on_arrow_clicked, s);
  delete s;
}

// The ids read and shown on activation, in this order.
void request_and_notify(ParamId id) {
  // The request asks for a fresh value; the notification shows the stored one in the meantime.
  param_request(id);
  param_notify(id);
}

void request_all() {
  for (int c = 0; c < INPUT_COUNT; ++c)
    for (int slot : {6, 19, 1, 7, 8}) request_and_notify(input_param(c, slot));
  for (int o = 0; o < OUTPUT_COUNT; ++o)
    for (int slot : {2, 12, 0}) request_and_notify(output_param(o, slot));
  // The first eight are slots 1, 12, 0 and 40 of the two effect engines, whose records start at
  // 2088 and 2133: 2088 + 12 = 2100 and 2133 + 40 = 2173.
  static const ParamId REST[] = {2089, 2100, 2088, 2128, 2134, 2145, 2133, 2173, 2248,
                                 2249, 2247, 2250, 2251, 2253, 2254, 2252, 2255, 2256};
  for (ParamId id : REST) request_and_notify(id);
}

// Shows every stored value on the strips without asking the device (the page's
// first picture, before any activation reaches it through the notifications).
void show_stored(Box* page, LayerState* s) {
  // Calls the page's own handler directly, so the slots listed here have to be ones that it shows.
  auto show = [page](ParamId id) { layer_param_changed(page, id, param_get(id), 0); };
  for (int c = 0; c < INPUT_COUNT; ++c)
    for (int slot : {6, 19, 1, 7, 8}) show(input_param(c, slot));
  for (int e = 0; e < EFFECT_COUNT; ++e)
    for (int slot : {1, 12, 0, 40}) show(effect_param(e, slot));
  // Aux 1-4 and 5/6 go to the strips of the layer shown: fill both.
  const int shown = s->shown;
  for (int layer = 0; layer < HOME_LAYER_COUNT; ++layer) {
    s->shown = layer;
    for (int o = 0; o < OUTPUT_COUNT; ++o)
      for (int slot : {2, 12, 0}) show(output_param(o, slot));
  }
  s->shown = shown;
}

void layer_create(Box* page, PageId) {
  LayerState* s = new LayerState;
  // Attached first, because show_stored below reaches the state through the page's user data.
  page->set_user_data(s);
  page->add_event_cb(on_page_deleted, EVENT_DELETE, s);

  obj_set_size(page, pct(100), pct(100));
  page->set_bg_opa(OPA_TRANSP);
  flex_style(page, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 0);
  page->set_scrollable(false);

  s->pager = pager_create(page);
  obj_set_size(s->pager, pct(100), pct(100));
  for (int l = 0; l < HOME_LAYER_COUNT; ++l) s->layers[l] = build_layer(s->pager);
  for (int i = 0; i < HOME_LAYER0_STRIPS; ++i)
    s->strips[0][i] = build_strip(s->layers[0], 0, HOME_STRIPS[i].kind, HOME_STRIPS[i].channel);
  for (int i = 0; i < HOME_LAYER1_STRIPS; ++i)
    s->strips[1][i] = build_strip(s->layers[1], 1, AUX_LAYER_STRIPS[i].kind, AUX_LAYER_STRIPS[i].channel);
  // The filler continues the strip background on the second layer. It is not in s->strips, so no
  // loop over strips meets it.
  Box* filler = new Box(s->layers[1]);
  box_style(filler, -1, pct(100), -1, OPA_COVER, STRIP_BG, 0, 0);
  filler->set_clickable(false);
  // Index 0 matches the initial value of shown.
  pager_show_index(s->pager, 0);

  Box* pans[10];
  // The first ten strips of layer 0 are the inputs, the only strips whose pan control is not
  // hidden.
  for (int i = 0; i < 10; ++i) pans[i] = s->strips[0][i]->pan_slider;
  s->pan_group = selection_group_create(pans, 10);

  s->arrow_bar = new Box(page);
  // Floating keeps the bar out of the page's row layout, so it lies over the pager and takes no
  // width from it.
  obj_set_floating(s->arrow_bar, true);
  obj_set_size(s->arrow_bar, pct(100), SIZE_CONTENT);
  flex_style(s->arrow_bar, FLEX_FLOW_ROW, FLEX_ALIGN_SPACE_BETWEEN, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, -1);
  // Touches between the two arrows must reach the strips below the bar.
  s->arrow_bar->set_clickable(false);
  s->arrow_bar->set_scrollable(false);
  s->arrows[0] = build_arrow(s->arrow_bar, "res/common/img_arrow_left.png", ALIGN_LEFT_MID, s);
  s->arrows[1] = build_arrow(s->arrow_bar, "res/common/img_arrow_right.png", ALIGN_RIGHT_MID, s);
  obj_center(s->arrow_bar);

  // Attached only now, because arrows_update reads the arrows and the bar, which did not exist
  // while the layers were being filled.
  for (Box* layer : s->layers) {
    layer->add_event_cb(on_layer_moved, EVENT_SIZE_CHANGED, s);
    layer->add_event_cb(on_layer_moved, EVENT_SCROLL_END, s);
  }
  set_texts(s);
  show_stored(page, s);
  // The layers' events may not have come yet, so the arrows get their first state here.
  arrows_update(s);
}

int32_t layer_activate(Box* page, int32_t argument) {
  LayerState* s = state_of(page);
  // Another argument, such as the -1 passed by the EQ's back image, keeps the layer last shown.
  if (argument == 0 || argument == 1) {
    pager_show_index(s->pager, argument);
    // Must be set before arrows_update and request_all, which both work on the layer in shown.
    s->shown = argument;
  }
  arrows_update(s);
  selection_group_select(s->pan_group, nullptr);
  set_texts(s);
  request_all();
  obj_move_foreground(s->arrow_bar);
  // A second activation without leaving in between keeps the running timers.
  if (!s->poll_timer) s->poll_timer = timer_create(poll_meters, METER_POLL_MS, s);
  if (!s->draw_timer) s->draw_timer = timer_create(draw_meters, METER_DRAW_MS, s);
  return 0;
}

void layer_leave(Box* page) {
  LayerState* s = state_of(page);
  if (!s) return;
  stop_timers(s);
  // With no pan selected, layer_encoder has nothing to move.
  selection_group_select(s->pan_group, nullptr);
}

// Encoder 0 moves the selected input's pan by one detent, on layer 0 of the shown page.
void layer_encoder(Box* page, int index, int delta) {
  LayerState* s = state_of(page);
  if (!s || index != 0 || s->shown != 0) return;
  Box* current = nullptr;
  // The page can exist without being the current one, and a turn of the encoder must not change a
  // pan that is out of sight.
  page_current(&current);
  if (current != page) return;
  Box* selected = selection_group_selected(s->pan_group);
  if (!selected) return;
  for (int i = 0; i < HOME_LAYER0_STRIPS; ++i) {
    ChannelStrip* strip = s->strips[0][i];
    const uint32_t code = data_code(channel_strip_user_data(strip));
    // The selection knows only the slider, so the strip is found by comparing pointers, and its
    // code gives the input channel.
    if (strip->pan_slider != selected || strip_code_kind(code) != KIND_INPUT) continue;
    step_param(input_param(strip_code_channel(code), 7), delta, 0);
    return;
  }
}

}  // namespace

// The entries are positional. Unlike the overview, this page refreshes in its activation function,
// which takes the layer as argument, and has no enter function.
const PageDescriptor home_layer_page = {
    PAGE_HOME_LAYER, "home_layer", layer_create, layer_leave, nullptr, layer_activate, nullptr, layer_encoder,
    layer_param_changed, nullptr, nullptr,
};

ChannelStrip* home_layer_strip(int layer, int kind, int channel) {
  LayerState* s = built_state();
  // The layer is checked before it is used as an index. A channel without a strip on that layer
  // also gives null.
  if (!s || layer < 0 || layer >= HOME_LAYER_COUNT) return nullptr;
  for (int i = 0; i < LAYER_STRIPS[layer]; ++i)
    if (data_code(channel_strip_user_data(s->strips[layer][i])) == strip_code(kind, channel)) return s->strips[layer][i];
  return nullptr;
}

ChannelStrip* home_layer_strip_at(int layer, int index) {
  LayerState* s = built_state();
  // The limit for index depends on the layer, so the null tail of a shorter layer is not handed
  // out.
  if (!s || layer < 0 || layer >= HOME_LAYER_COUNT || index < 0 || index >= LAYER_STRIPS[layer]) return nullptr;
  return s->strips[layer][index];
}

int home_layer_shown() {
  LayerState* s = built_state();
  return s ? s->shown : -1;
}

Box* home_layer_layer(int layer) {
  LayerState* s = built_state();
  return s && layer >= 0 && layer < HOME_LAYER_COUNT ? s->layers[layer] : nullptr;
}

Box* home_layer_pager() {
  LayerState* s = built_state();
  return s ? s->pager : nullptr;
}

Box* home_layer_arrow(bool right) {
  LayerState* s = built_state();
  return s ? s->arrows[right ? 1 : 0] : nullptr;
}

Box* home_layer_arrow_bar() {
  LayerState* s = built_state();
  return s ? s->arrow_bar : nullptr;
}

SelectionGroup* home_layer_pan_group() {
  LayerState* s = built_state();
  return s ? s->pan_group : nullptr;
}

void home_layer_names_refresh() {
  // Also translates the button texts again. Before the page is built there is nothing to do, as
  // layer_create sets them.
  if (LayerState* s = built_state()) set_texts(s);
}

bool home_layer_meters_running() {
  LayerState* s = built_state();
  return s && s->poll_timer && s->draw_timer;
}
