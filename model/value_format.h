#pragma once
#include <cstdint>

// Raw store values and what they mean on screen.

// The display value of a raw value of the given type (dB, ms, Hz, ratio, ...).
double value_to_display(int type, uint16_t raw);
