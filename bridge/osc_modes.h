#pragma once
#include "bridge/osc_out.h"
#include "bridge/osc_value.h"
#include "core/tools/mode_progress.h"

// /mode/recall and /mode/save: the same operation the modes page starts, followed on the
// same 100 ms tick; its end (the success or failure text the page shows) goes back to
// the sender as /mode/result s. One operation at a time.

// Starts the operation on mode n for `peer`: OSC_OK, OSC_OUT_OF_RANGE (n outside 1..16)
// or OSC_BUSY (one is running, or a save is still pending).
OscStatus osc_mode_start(const OscPeer& peer, ModeOpKind kind, int n);
// Forgets a running operation's sender and its tick (tests, a fresh start).
void osc_modes_reset();
