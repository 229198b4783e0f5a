#pragma once
#include <cstdint>

#include "model/param_ids.h"

// The core reaches the screen only through this table, which the UI fills at start-up.
// An unset entry is skipped; tests install recording ones.
struct UiHandlers {
  // The active page's parameter-changed entry; pushed is 1 for a change the device
  // pushed, 0 otherwise.
  void (*param_changed)(ParamId id, uint16_t value, int pushed);
  // Moves the top bar's small fader of a strip (display value in dB).
  void (*top_bar_show_fader)(int kind, int channel, double display_value);
};

extern UiHandlers ui_handlers;
