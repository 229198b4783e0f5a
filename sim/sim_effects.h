#pragma once

#include "core/model/param_ids.h"
#include "sim/sim_push.h"

// What the device does on its own when an effect engine changes. Selecting an effect number
// loads that effect's record from the engine's effect memory into the engine (type, A, B)
// and reports the three values; while a user effect (17..32) is selected, writes of the
// type and the parameters are kept in its own record, so it comes back as it was left.

// Called after a written pair was stored; returns the pairs the device reports (already stored).
SimPairs sim_effect_follow(ParamId id, uint16_t value);
