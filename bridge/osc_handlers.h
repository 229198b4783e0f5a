#pragma once
#include <lo/lo_lowlevel.h>

#include <cstdio>

#include "bridge/osc_out.h"

// What each incoming message does. An address of the map with no argument asks for its
// value (answered to the sender), with one argument sets it; the commands (/subscribe,
// /meters/subscribe, /mode/recall, /mode/save) have a table of their own. Whatever is
// refused (unknown path, wrong type, out of range, not connected, busy) is answered with
// /error s <reason> and changes nothing.

// Whether the bridge may act on the mixer now: connected, and its values read once.
// Kept up to date by the bridge's loop.
extern bool osc_link_ready;

// Handles one message from `from`.
void osc_handle(const OscPeer& from, const char* path, lo_message message);

// The commands with their arguments, for --print-map.
void osc_commands_print(std::FILE* out);
