/*
 * Turns key and encoder events into page changes, parameter writes and mode recalls or saves, and
 * mirrors the resulting state in the lamp bits. Key codes and lamp numbers line up from 0 to 60:
 * key 7 opens input 0, and lamp 7 shows that this page is open. Lamp changes collect in
 * panel_leds, where indicator_set marks a word dirty and starts a one-shot timer, after which
 * send_dirty puts the dirty words into one frame. Pages are reached only through panel_pages,
 * whose entries may be null.
 */
#include "core/link/panel.h"

#include <cstring>

#include "core/base/app_state.h"
#include "core/base/console.h"
#include "core/base/timer.h"
#include "core/link/frame.h"
#include "core/link/link_hooks.h"
#include "core/link/protocol.h"
#include "core/link/transport.h"
#include "core/model/param_descriptor.h"
#include "core/model/param_store.h"
#include "core/model/value_step.h"

PanelLeds panel_leds{};
PanelPages panel_pages{};

namespace {

// Page numbers of the registry the panel knows.
constexpr int PG_HOME = 0, PG_LAYER = 1, PG_INPUT = 2, PG_OUTPUT = 3, PG_EFX = 4, PG_PLAYER = 6, PG_SETTING = 7;

constexpr int INPUT_MAIN_SLOT = 19, INPUT_ON_SLOT = 6, EFX_ON_SLOT = 1, OUTPUT_ON_SLOT = 2, TO_MAIN_SLOT = 12;
constexpr uint16_t ASSIGN_OFF_BIT = 0x4000;

// Each strip owns a run of consecutive ids: 58 per input, 45 per effect engine and 48 per output
// bus. Input 24, slot 19 is 64 + 58 * 24 + 19 = 1475.
ParamId input_id(int c, int slot) { return static_cast<ParamId>(64 + 58 * c + slot); }
ParamId efx_id(int e, int slot) { return static_cast<ParamId>(2088 + 45 * e + slot); }
ParamId output_id(int b, int slot) { return static_cast<ParamId>(1572 + 48 * b + slot); }

// On needs both a clear 0x4000 bit and a nonzero value in the low 14 bits. Bit 15 plays no part:
// 0x84B0 is on, while 0x44B0 and 0 are off.
bool assignment_on(uint16_t v) { return !(v & ASSIGN_OFF_BIT) && (v & 0x3FFF) != 0; }

// The nine input keys and their 10th (channel 24); the six output keys (bus 8 first).
int input_of(int i) { return i < 9 ? i : 24; }
// Key 0 gives bus 8 and keys 1..5 give buses 0..4. page_indicator holds the inverse of this
// mapping and of input_of, so they must change together.
int output_of(int i) { return i == 0 ? 8 : i - 1; }

int current_page() { return panel_pages.current ? panel_pages.current() : -1; }
int shown(int page) { return panel_pages.shown ? panel_pages.shown(page) : -1; }

void open_page(int page, int argument) {
  if (panel_pages.open) panel_pages.open(page, argument);
}

// The page indicator the current page lights, or -1.
int page_indicator() {
  const int page = current_page();
  switch (page) {
    case PG_PLAYER: return 4;
    case PG_SETTING: return 5;
    case PG_HOME: return 6;
    case PG_INPUT: {
      const int c = shown(page);
      if (c >= 0 && c <= 8) return 7 + c;
      return c == 24 ? 16 : -1;
    }
    case PG_EFX: {
      const int e = shown(page);
      return e == 0 || e == 1 ? 17 + e : -1;
    }
    case PG_OUTPUT: {
      const int b = shown(page);
      if (b == 8) return 19;
      return b >= 0 && b <= 4 ? 20 + b : -1;
    }
    default: return -1;
  }
}

int mode_indicator() {
  // Modes 1..4 have lamps 0..3; any other mode gives -1, which indicator_set ignores.
  const int mode = param_get(PARAM_MODE);
  return mode >= 1 && mode <= 4 ? mode - 1 : -1;
}

// Indicators 25..60 from the parameters.
void set_param_indicators() {
  for (int i = 0; i < 10; ++i) {
    // The on parameters are inverted: a stored 0 lights the lamp, and toggle_on writes 0 to switch
    // on.
    indicator_set(25 + i, param_get(input_id(input_of(i), INPUT_ON_SLOT)) == 0);
    indicator_set(43 + i, assignment_on(param_get(input_id(input_of(i), INPUT_MAIN_SLOT))));
  }
  for (int e = 0; e < 2; ++e) {
    indicator_set(35 + e, param_get(efx_id(e, EFX_ON_SLOT)) == 0);
    indicator_set(53 + e, assignment_on(param_get(efx_id(e, TO_MAIN_SLOT))));
  }
  for (int i = 0; i < 6; ++i) {
    indicator_set(37 + i, param_get(output_id(output_of(i), OUTPUT_ON_SLOT)) == 0);
    indicator_set(55 + i, assignment_on(param_get(output_id(output_of(i), TO_MAIN_SLOT))));
  }
}

void send_dirty(Timer*) {
  // The timer is one-shot. Forgetting it here lets the next indicator_set start a new one;
  // otherwise no later change would be sent.
  panel_leds.send_timer = nullptr;
  uint8_t payload[PANEL_WORDS_PER_FRAME * 4];
  int pairs = 0;
  for (int w = 0; w < PANEL_WORDS; ++w) {
    if (!panel_leds.dirty[w]) continue;
    // The mark is cleared even when no local device is there to receive the frame, so such changes
    // are not kept for later.
    panel_leds.dirty[w] = false;
    if (pairs == PANEL_WORDS_PER_FRAME) continue;
    const uint16_t id = PANEL_WORD_FIRST_ID + w, v = panel_leds.words[w];
    uint8_t* p = payload + 4 * pairs++;
    // Each pair is a big-endian id and value. Lamp 25 is bit 9 of word 1, so that lamp alone gives
    // the bytes 00 9E 02 00.
    p[0] = id >> 8, p[1] = id & 0xFF, p[2] = v >> 8, p[3] = v & 0xFF;
  }
  if (pairs == 0 || !local_device) return;
  // A buffer of its own: the lamps may go out between two frames built in the shared one.
  uint8_t frame[FRAME_CAPACITY];
  const int size = frame_build(frame, sizeof frame, CMD_PANEL_OUTPUT, payload, 4 * pairs);
  if (size > 0) link_send(frame, size);
}

void update_fired(Timer*) {
  panel_leds.update_timer = nullptr;
  indicators_update();
}

void blink_tick(Timer* timer) {
  const int n = static_cast<int>(reinterpret_cast<intptr_t>(timer_get_user_data(timer)));
  // The count runs down from 25, so odd counts light the lamp and even ones put it out. The tick
  // at count 1 ends the blinking: all four mode lamps go dark and then the lamp of the stored mode
  // is lit, about five seconds after the start.
  indicator_set(n, panel_leds.blink_count & 1);
  if (panel_leds.blink_count <= 1) {
    timer_del(timer);
    panel_leds.blink_timer = nullptr;
    for (int i = 0; i < 4; ++i) indicator_set(i, false);
    const int mode = mode_indicator();
    if (mode >= 0) indicator_set(mode, true);
    return;
  }
  --panel_leds.blink_count;
}

void blink_start(int n) {
  // A blink still running is dropped first, so two timers never share blink_count.
  if (panel_leds.blink_timer) timer_del(panel_leds.blink_timer);
  panel_leds.blink_count = PANEL_BLINK_STEPS;
  panel_leds.blink_timer = timer_create(blink_tick, PANEL_BLINK_MS, reinterpret_cast<void*>(static_cast<intptr_t>(n)));
  for (int i = 0; i < 4; ++i) indicator_set(i, false);
}

void toggle_on(ParamId id) { param_apply(id, param_get(id) == 0 ? 1 : 0); }
// 1200 has the 0x4000 bit clear and is nonzero, so assignment_on reads it as on.
void toggle_to_main(ParamId id) { param_apply(id, assignment_on(param_get(id)) ? 0 : 1200); }
void toggle_input_main(ParamId id) {
  const uint16_t v = param_get(id);
  // Switching off keeps the low 14 bits and sets the off bit: 0x84B0 becomes 0x44B0. Switching on
  // writes the fixed 0x84B0 whatever level was stored before.
  param_apply(id, assignment_on(v) ? static_cast<uint16_t>((v & 0x3FFF) | ASSIGN_OFF_BIT) : 0x84B0);
}

// A strip key: the page of what is already shown goes back to the fader layer.
void open_or_return(int page, int argument) {
  if (current_page() == page && shown(page) == argument)
    open_page(PG_LAYER, -1);
  else
    open_page(page, argument);
}

void schedule_update() {
  // A pass already waiting covers this change too, since it reads the parameters when it runs. A
  // burst of changes therefore costs one update.
  if (!panel_leds.update_timer) {
    panel_leds.update_timer = timer_create(update_fired, PANEL_UPDATE_MS, nullptr);
    timer_set_repeat_count(panel_leds.update_timer, 1);
  }
}

}  // namespace

void panel_reset() {
  // The timers go before the structure is cleared, because clearing it loses the pointers needed
  // to delete them.
  for (Timer* t : {panel_leds.send_timer, panel_leds.update_timer, panel_leds.blink_timer})
    if (t) timer_del(t);
  panel_leds = {};
}

void indicator_set(int n, bool on) {
  if (n < 0 || n >= PANEL_INDICATORS || indicator_get(n) == on) return;
  const int w = n / 16;
  // Calls that change nothing have already returned, so flipping the bit always gives the wanted
  // state.
  panel_leds.words[w] ^= static_cast<uint16_t>(1u << (n % 16));
  panel_leds.dirty[w] = true;
  if (!panel_leds.send_timer) {
    panel_leds.send_timer = timer_create(send_dirty, PANEL_SEND_MS, nullptr);
    timer_set_repeat_count(panel_leds.send_timer, 1);
  }
}

bool indicator_get(int n) {
  if (n < 0 || n >= PANEL_WORDS * 16) return false;
  return (panel_leds.words[n / 16] >> (n % 16)) & 1;
}

void indicators_refresh_all() {
  // Clearing everything first removes the lamps of the former page and mode. Lamps that are
  // switched off and on again here do not flicker on the panel, since the words are sent later
  // from the timer, in their final state.
  for (int n = 0; n < PANEL_INDICATORS; ++n) indicator_set(n, false);
  indicator_set(page_indicator(), true);
  indicator_set(mode_indicator(), true);
  set_param_indicators();
}

void indicators_update() {
  // Only adds the page and mode lamps; putting out the former ones is left to
  // indicators_refresh_all. The parameter lamps are set both ways.
  indicator_set(page_indicator(), true);
  indicator_set(mode_indicator(), true);
  set_param_indicators();
}

void indicators_param_changed(ParamId id) {
  const int kind = param_kind(id);
  if (local_device && kind >= KIND_INPUT && kind <= KIND_OUTPUT) schedule_update();
}

void panel_key(uint16_t code16) {
  // A running blink blocks every key, which keeps a second recall or save from being started from
  // the panel until the blink ends.
  if (panel_leds.blink_timer || panel_locked) return;
  // The top bit asks for a save and the rest is the mode counted from 0, so 0x8002 saves mode 3.
  if (code16 & 0x8000) {
    const int n = code16 & 0x7FFF;
    if (n > 3) return;
    if (panel_pages.mode_start && panel_pages.mode_start(true, n + 1)) blink_start(n);
    console_printf("save scene %d\n", n + 1);
    return;
  }
  const int code = code16;
  // The tests below run in ascending order and each relies on the ones before it. Code 61 is taken
  // early as a second home key, which is why the last branch starts at 62.
  if (code <= 3) {
    if (panel_pages.mode_start && panel_pages.mode_start(false, code + 1)) blink_start(code);
    return;
  }
  bool opened = true;
  if (code == 4) {
    open_page(PG_PLAYER, panel_pages.media_play_state && panel_pages.media_play_state() == 5 ? 5 : 2);
  } else if (code == 5) {
    open_page(PG_SETTING, 0);
  } else if (code == 6 || code == 61) {
    open_page(PG_HOME, 0);
  } else if (code <= 16) {
    open_or_return(PG_INPUT, input_of(code - 7));
  } else if (code <= 18) {
    open_or_return(PG_EFX, code - 17);
  } else if (code <= 24) {
    open_or_return(PG_OUTPUT, output_of(code - 19));
  } else {
    // These keys open no page, so the full refresh is skipped; schedule_update is the route for
    // lamps that follow parameters.
    opened = false;
    if (code <= 34)
      toggle_on(input_id(input_of(code - 25), INPUT_ON_SLOT));
    else if (code <= 36)
      toggle_on(efx_id(code - 35, EFX_ON_SLOT));
    else if (code <= 42)
      toggle_on(output_id(output_of(code - 37), OUTPUT_ON_SLOT));
    else if (code <= 52)
      toggle_input_main(input_id(input_of(code - 43), INPUT_MAIN_SLOT));
    else if (code <= 54)
      toggle_to_main(efx_id(code - 53, TO_MAIN_SLOT));
    else if (code <= 60)
      toggle_to_main(output_id(output_of(code - 55), TO_MAIN_SLOT));
    else if (code >= 62 && panel_pages.key)
      panel_pages.key(code);
  }
  if (opened) indicators_refresh_all();
}

void panel_encoder(int index, int delta) {
  if (panel_locked) return;
  // Entry 0 only fills the place of encoder 0, which the range check keeps out. Encoders 3 and 4
  // are crossed: they drive buses 3 and 2.
  static constexpr int BUS_OF_ENCODER[6] = {-1, 0, 1, 3, 2, 4};
  if (index >= 1 && index <= 5) {
    // Only the direction of delta is used, so a delta of 5 still moves the value by one step.
    step_param(output_id(BUS_OF_ENCODER[index], 0), delta > 0 ? 1 : -1, 0);
    return;
  }
  if (panel_pages.encoder) panel_pages.encoder(index, delta);
}

void panel_install() {
  link_hooks.panel_key = panel_key;
  link_hooks.panel_encoder = panel_encoder;
  link_hooks.indicators_refresh_all = indicators_refresh_all;
  param_indicator_hook = schedule_update;
}
