#pragma once
#include <cstdint>

// The effects catalogue: 32 effect types (engine 1 offers 1..16, engine 2 17..32), each
// with two adjustable parameters A and B.

constexpr int EFFECT_TYPE_COUNT = 32;
constexpr int EFFECT_MEMORY_RECORDS = 32;
constexpr int EFFECT_MEMORY_RECORD_SIZE = 5;
constexpr int EFFECT_MEMORY_FIRST[2] = {2284, 2445};

// Translated names; "" (name) or the translated "未定义" (parameters) outside 1..32.
const char* effect_name(int type);
const char* effect_param_a_name(int type);
const char* effect_param_b_name(int type);

// Display texts of A and B, in the shared 24-byte format buffer; "" outside 1..32.
const char* format_effect_a(int type, uint16_t raw);
const char* format_effect_b(int type, uint16_t raw);

// Largest raw A (0 outside 1..32); B always spans 0..100 for a valid type.
int effect_a_max(int type);
int effect_b_max(int type);

struct EffectDefaults {
  uint16_t a;
  uint16_t b;
  bool valid;
};
EffectDefaults effect_defaults(int type);

// Choice 0..15 in the engine's list → effect type.
int effect_type_of_choice(int engine, int choice);

// Label of an effect number (1..16 factory, 17..32 user), in the shared format buffer.
const char* format_effect_number(int number);

// The factory effect memory of an engine: 32 records of (position, A, B, 0, 0).
void effect_memory_defaults(int engine, uint16_t out[EFFECT_MEMORY_RECORDS * EFFECT_MEMORY_RECORD_SIZE]);
