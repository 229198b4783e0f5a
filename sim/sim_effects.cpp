/*
 * Mirrors the selected effect record in an effect engine: writing an effect number copies that
 * record from effect memory into the engine's type, A and B values, and a later write of one of
 * those three goes back into the record if it is a user one. sim_effect_follow picks the
 * direction, and both directions locate the record through record_id.
 */
#include "sim/sim_effects.h"

#include "core/model/effects.h"
#include "sim/sim_device.h"

namespace {

constexpr int SLOT_TYPE = 40, SLOT_A = 41, SLOT_B = 42;
constexpr int FACTORY_EFFECTS = 16;

ParamId record_id(int engine, int number, int field) {
  return static_cast<ParamId>(EFFECT_MEMORY_FIRST[engine] + EFFECT_MEMORY_RECORD_SIZE * (number - 1) + field);
}

void store(ParamId id, uint16_t value) { sim_device_store(id, value); }

SimPairs load_effect(int engine, int number) {
  SimPairs pairs;
  if (number < 1 || number > EFFECT_MEMORY_RECORDS) return pairs;
  const int position = sim_device_value(record_id(engine, number, 0));
  // Records hold the type as a position among the engine's own sixteen, so position 4 on engine 1
  // becomes type 4 + 16 * 1 = 20; keep_in_user_record subtracts the same offset.
  const uint16_t type = static_cast<uint16_t>(position + FACTORY_EFFECTS * engine);
  const uint16_t values[3] = {type, sim_device_value(record_id(engine, number, 1)),
                              sim_device_value(record_id(engine, number, 2))};
  for (int i = 0; i < 3; ++i) {
    const ParamId id = effect_param(engine, SLOT_TYPE + i);
    store(id, values[i]);
    pairs.emplace_back(id, values[i]);
  }
  return pairs;
}

void keep_in_user_record(int engine, int slot, uint16_t value) {
  const int number = sim_device_value(static_cast<ParamId>(PARAM_EFFECT_NUMBER_1 + engine));
  // Edits made while a factory effect (1..16) is selected leave its record unchanged.
  if (number <= FACTORY_EFFECTS || number > EFFECT_MEMORY_RECORDS) return;
  if (slot == SLOT_TYPE) {
    const int position = value - FACTORY_EFFECTS * engine;
    if (position < 1 || position > FACTORY_EFFECTS) return;  // not a type of this engine
    store(record_id(engine, number, 0), static_cast<uint16_t>(position));
  } else {
    store(record_id(engine, number, slot - SLOT_TYPE), value);
  }
}

}  // namespace

SimPairs sim_effect_follow(ParamId id, uint16_t value) {
  if (id == PARAM_EFFECT_NUMBER_1 || id == PARAM_EFFECT_NUMBER_2) return load_effect(id - PARAM_EFFECT_NUMBER_1, value);
  for (int engine = 0; engine < EFFECT_COUNT; ++engine) {
    const int slot = id - effect_param(engine, 0);
    if (slot >= SLOT_TYPE && slot <= SLOT_B) keep_in_user_record(engine, slot, value);
  }
  return {};
}
