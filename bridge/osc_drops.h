#pragma once
#include <cstdint>

#include "bridge/osc_packet.h"

// Counts of the datagrams the bridge drops, and the console line about them: at most one
// a second, only when something was dropped since the last one, so a flood of bad
// packets cannot flood the log.

constexpr uint32_t OSC_DROP_REPORT_MS = 1000;

void osc_drop_count(OscDrop why);
// Prints the line when it is due; returns whether it did.
bool osc_drops_report();
// Dropped since start, of one kind.
uint32_t osc_drops_total(OscDrop why);
void osc_drops_reset();
