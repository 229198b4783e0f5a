#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "sim/sim_net.h"

// Frames of (id, value) pairs the stand-in sends: replies, pushes and front-panel input.
// A list longer than a frame holds travels in several frames of at most 60 pairs.

using SimPair = std::pair<uint16_t, uint16_t>;
using SimPairs = std::vector<SimPair>;

constexpr int SIM_PAIRS_PER_FRAME = 60;

// Pairs under `command` to one client.
void sim_send_pairs(SimClient* to, uint8_t command, const SimPairs& pairs);
// CMD_PARAM_NOTIFY to every client except `except` (nullptr: to all). Nothing while silent.
void sim_push(const SimPairs& pairs, const SimClient* except);
// CMD_PANEL_INPUT to every client (a key: id 1; an encoder: id 53 + index). Nothing while silent.
void sim_panel_input(const SimPairs& pairs);
