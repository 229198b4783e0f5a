#pragma once
#include <cstdint>

#include "core/model/param_ids.h"

// One detent up or down for encoders, knob buttons and arrow keys.

// Sends an (id, value) pair to the device at once, beside the write queue. The link
// installs it; stepping an effect number calls it after storing a changed value. Unset:
// nothing beyond the write queue is sent.
extern void (*step_send_now_handler)(ParamId id, uint16_t value);

// Moves the parameter one detent in the direction of delta (delta itself for effect
// parameters and the filter family) and stores the result with param_apply when it
// changed. selector: 0 the level or main value, 1 bit 14, 2 bit 15 (types 13..15); for
// filter shapes 0 the family, 1 the slope. Returns the new raw value.
uint16_t step_param(ParamId id, int delta, int selector);

// The new raw value of one detent, without storing it. `effect_type` is the engine's
// current effect type, used by effect parameters A and B (types 24, 25).
uint16_t step_value(int type, uint16_t raw, int delta, int selector, int effect_type);
