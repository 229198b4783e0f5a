#pragma once
#include <cstdint>

// The panel lock follows the device's ParamId 2279 alone (0 unlocked), whoever set it:
// locking shows the lock screen and sets panel_locked (no meter requests, no panel
// keys); unlocking removes it and refreshes the panel's lamps.

// The dispatcher's entry for every 2279 that arrives (reply or push).
void lock_state_changed(uint16_t value);
// The last value seen (0 at start).
uint16_t lock_state_last();
// The lock dialog was cancelled: no lock screen, panel_locked cleared.
void lock_dialog_dismissed();
// Back to the start state (tests).
void lock_state_reset();
