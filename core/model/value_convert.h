#pragma once
#include <cstdint>

// Conversions between raw values, display values (dB, ms, Hz, ratio, ...) and knob
// positions, by value type. Pure arithmetic: the store and the texts build on it.

// Frequencies below 100 Hz are carried in tenths of a hertz with bit 15 set.
double frequency_hz(uint16_t raw);

// The display value of a raw value of the given type (dB, ms, Hz, ratio, ...).
double value_to_display(int type, uint16_t raw);
// The raw value of a display value; types 13..15 give the level bits only. Display
// values beyond what the encoding holds end at its nearest bound.
uint16_t display_to_raw(int type, double display);
// Knob position: scale x display value, rounded; and back.
int value_to_position(int type, double display);
double position_to_display(int type, int position);
