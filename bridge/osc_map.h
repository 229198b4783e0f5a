#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "core/model/param_ids.h"

// The bridge's address space, made once from the layout tables: /param/<id> for every one
// of the 2607 values, and readable paths (/ch/<n>/fader, /bus/<n>/eq/<b>/freq, ...) for
// the slots people reach for. A readable path names a slot; its argument type, unit and
// range follow from the slot's value type in the model, so the map cannot drift from it.

// How an address takes and gives its value.
enum OscLeaf : uint8_t {
  OSC_LEAF_RAW,        // i: the raw value, 0..65535 (/param/<id>)
  OSC_LEAF_NUMBER,     // f: the value as the screen shows it (dB, Hz, ms, Q, ratio, pan, %)
  OSC_LEAF_CHOICE,     // i: a switch (0/1) or a choice within the type's range
  OSC_LEAF_EFFECT,     // i: effect parameter A or B, within the engine's current effect
  OSC_LEAF_NAME,       // s: a strip name (target is the strip number)
  OSC_LEAF_READ_ONLY,  // i: asked only (the current mode)
};

struct OscAddress {
  std::string path;
  OscLeaf leaf;
  uint16_t target;  // the ParamId; the strip number for names
};

// Builds the map (once; later calls do nothing).
void osc_map_build();
// Every address, /param/<id> first in id order, then the readable paths.
std::span<const OscAddress> osc_map();
// The address of an exact path, or nullptr.
const OscAddress* osc_map_find(const char* path);
// The /param/<id> address of an id (id <= 2606).
const OscAddress& osc_map_raw(ParamId id);
// The readable addresses that show an id (none for most system values).
std::span<const OscAddress* const> osc_map_readable_of(ParamId id);
// The name address of a strip (0..37), or nullptr.
const OscAddress* osc_map_name_of(int strip);

// Which leaf a value type takes on a readable path.
OscLeaf osc_leaf_of_type(int type);
// The integer range of an i address (raw, choice, effect parameter, read-only).
void osc_leaf_range(const OscAddress& address, int* low, int* high);
// The display range of an f address.
void osc_number_range(const OscAddress& address, double* low, double* high);
// Decimals that show the bounds of an f address exactly (19.6 Hz, 0.60).
int osc_number_decimals(const OscAddress& address);
// The unit shown by --print-map and the error texts ("dB", "Hz", "ms", "Q", ...; "" for none).
const char* osc_unit(const OscAddress& address);

// Every address with its argument type, unit and range, one per line.
void osc_map_print(std::FILE* out);
