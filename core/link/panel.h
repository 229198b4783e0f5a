#pragma once
#include <cstdint>

#include "core/model/param_ids.h"

// The console's front panel: key and encoder events from the local control service and
// the indicator lamps sent back to it. Indicator n is bit n % 16 of word n / 16; only
// indicators 0..68 are used.

struct Timer;

constexpr int PANEL_WORDS = 101;
constexpr int PANEL_INDICATORS = 69;
constexpr uint16_t PANEL_WORD_FIRST_ID = 157;
constexpr int PANEL_WORDS_PER_FRAME = 62;
constexpr uint32_t PANEL_SEND_MS = 50;
constexpr uint32_t PANEL_UPDATE_MS = 50;
constexpr uint32_t PANEL_BLINK_MS = 200;
constexpr int PANEL_BLINK_STEPS = 25;

struct PanelLeds {
  uint16_t words[PANEL_WORDS];
  bool dirty[PANEL_WORDS];
  Timer* send_timer;
  Timer* update_timer;
  Timer* blink_timer;
  int blink_count;
};
extern PanelLeds panel_leds;

// What the panel needs from the pages (installed at start-up; unset entries count as
// "no page" and do nothing). Page numbers are those of the page registry.
struct PanelPages {
  int (*current)();                      // the shown top-level page, or -1
  int (*shown)(int page);                // the channel / bus / engine page 2, 3 or 4 shows
  void (*open)(int page, int argument);  // opens a top-level page
  void (*key)(int code);                 // codes >= 62: the home layer, then the current page
  void (*encoder)(int index, int delta); // other encoders: likewise
  bool (*mode_start)(bool save, int n);  // the modes page's recall / save; true when started
  int (*media_play_state)();             // the last media status byte p2
};
extern PanelPages panel_pages;

// Clears the words, dirty marks and timers (start-up, tests).
void panel_reset();

void indicator_set(int n, bool on);
bool indicator_get(int n);
void indicators_refresh_all();
void indicators_update();
// A stored value: strip parameters on the console schedule one update pass.
void indicators_param_changed(ParamId id);

void panel_key(uint16_t code);
void panel_encoder(int index, int delta);

// Sets the link hooks and the store's indicator hook to this panel.
void panel_install();
