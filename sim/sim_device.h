#pragma once
#include <cstdint>
#include <string>

#include "core/model/param_ids.h"

// What the device holds: the live parameter values, the 40 strip names, the device name
// and 16 stored modes, each a full copy of the values with its strip names and a name.
// Meter words are not stored: they are generated when read (sim_meters.h).

constexpr int SIM_MODE_COUNT = 16;
constexpr int SIM_STRIP_NAMES = 40;
constexpr int SIM_TEXT_MAX = 31;  // bytes of a mode or strip name

struct SimMode {
  uint16_t values[PARAM_COUNT];
  std::string strip_names[SIM_STRIP_NAMES];
  std::string name;
};

struct SimDevice {
  uint16_t values[PARAM_COUNT];
  std::string strip_names[SIM_STRIP_NAMES];
  SimMode modes[SIM_MODE_COUNT];  // modes[0] is mode 1
  std::string name;               // DEVNAME and the name in the identity reply
};

extern SimDevice sim_device;

// The factory state: default values, empty strip names, every mode a copy of the
// defaults named "Mode N", the device name of the command line.
void sim_device_reset();

// The live value of an id (a meter word is made at the time of reading; 0 above 2606).
uint16_t sim_device_value(ParamId id);
// Stores a live value; returns whether it changed. Ids above 2606 and meter ids are not
// stored (returns false, *stored = false); stored tells whether the id takes values.
bool sim_device_store(ParamId id, uint16_t value, bool* stored = nullptr);

// Mode n (1..16), or nullptr.
SimMode* sim_device_mode(int n);
// Recall: mode n becomes the live state (the panel lock excepted) and the current mode
// (ParamId 2196) is n.
// Save: the live state is copied into mode n. Both false for n outside 1..16.
bool sim_device_recall(int n);
bool sim_device_save(int n);

// A name as the device keeps it: the bytes up to the first zero byte, cut to 31 bytes
// without splitting a UTF-8 character.
std::string sim_name_text(const uint8_t* bytes, int length);
