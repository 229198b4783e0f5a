/*
 * Keeps the live state and the stored modes in one global, sim_device, and gives the rest of the
 * simulator checked ways to read, store, recall and save. sim_device_reset must run after the
 * options are parsed, as it takes the device name from them.
 */
#include "sim/sim_device.h"

#include <cstdio>
#include <cstring>

#include "core/base/clock.h"
#include "core/base/utf8.h"
#include "core/model/defaults.h"
#include "sim/sim_meters.h"
#include "sim/sim_state.h"

SimDevice sim_device;

void sim_device_reset() {
  SimDevice& d = sim_device;
  defaults_build(d.values, PARAM_COUNT);
  for (std::string& s : d.strip_names) s.clear();
  for (int n = 1; n <= SIM_MODE_COUNT; ++n) {
    SimMode& m = d.modes[n - 1];
    std::memcpy(m.values, d.values, sizeof m.values);
    m.values[PARAM_MODE] = static_cast<uint16_t>(n);
    for (std::string& s : m.strip_names) s.clear();
    char name[16];
    std::snprintf(name, sizeof name, "Mode %d", n);
    m.name = name;
  }
  d.name = sim.options.name;
}

uint16_t sim_device_value(ParamId id) {
  if (id > PARAM_LAST) return 0;
  if (param_is_meter(id)) return sim_meter_word(id, tick_ms());
  return sim_device.values[id];
}

bool sim_device_store(ParamId id, uint16_t value, bool* stored) {
  // There are two answers: stored tells whether the id takes values, the return value whether this
  // one changed. Writing 7 over 7 sets stored to true but returns false, so on_param_set
  // acknowledges it without pushing.
  const bool takes = id <= PARAM_LAST && !param_is_meter(id);
  if (stored) *stored = takes;
  if (!takes || sim_device.values[id] == value) return false;
  sim_device.values[id] = value;
  return true;
}

SimMode* sim_device_mode(int n) { return n >= 1 && n <= SIM_MODE_COUNT ? &sim_device.modes[n - 1] : nullptr; }

bool sim_device_recall(int n) {
  const SimMode* m = sim_device_mode(n);
  if (!m) return false;
  const uint16_t lock = sim_device.values[PARAM_PANEL_LOCK];  // the lock is not part of a mode
  std::memcpy(sim_device.values, m->values, sizeof sim_device.values);
  sim_device.values[PARAM_PANEL_LOCK] = lock;
  for (int s = 0; s < SIM_STRIP_NAMES; ++s) sim_device.strip_names[s] = m->strip_names[s];
  // The stored copy may carry another number: after recall 3 and save 5, mode 5 holds 3 in this
  // word.
  sim_device.values[PARAM_MODE] = static_cast<uint16_t>(n);
  return true;
}

bool sim_device_save(int n) {
  SimMode* m = sim_device_mode(n);
  if (!m) return false;
  std::memcpy(m->values, sim_device.values, sizeof m->values);
  for (int s = 0; s < SIM_STRIP_NAMES; ++s) m->strip_names[s] = sim_device.strip_names[s];
  return true;
}

std::string sim_name_text(const uint8_t* bytes, int length) {
  const char* text = reinterpret_cast<const char*>(bytes);
  // A length of zero or less, as from a frame with no text, gives an empty name.
  const size_t n = length > 0 ? strnlen(text, static_cast<size_t>(length)) : 0;
  return std::string(text, utf8_cut_length(text, n, SIM_TEXT_MAX));
}
