#pragma once
#include <cstdint>

#include "core/model/param_ids.h"

// The live meter words the stand-in reports: a slow, music-like level per strip that
// depends only on the time, so every client sees the same movement.
//
// A level is a signed byte in dB relative to the meter's reference. Input channel c sits
// in word 2 + c/2 (low byte for even c, high byte for odd c), effect engine e in the low
// byte of word 41 + e, output bus b in word 43 + b/2 (byte b mod 2). Every other id of the
// meter area (2..53) reads 0.

// Level of strip s (0..25 inputs, 26..35 outputs, 36..37 effect engines) at now_ms.
int8_t sim_meter_level(int strip, uint32_t now_ms);
// The meter word of `id` at now_ms.
uint16_t sim_meter_word(ParamId id, uint32_t now_ms);
