#pragma once
#include <cstdint>
#include <cstring>

#include "core/model/param_ids.h"
#include "core/model/value_convert.h"

// Stored values and what they mean on screen: the display values and knob positions of
// stored parameters (the conversions themselves are in value_convert.h), and the short
// texts shown on knobs and labels. Every text is written into the shared 24-byte format buffer
// (core/model/format_buffer.h) and lives until the next format call.

// Value type of a stored parameter; 0 for ids above 2606.
int param_value_type(ParamId id);
// The effect type (1..32) currently set on the engine that owns an effect parameter.
int param_effect_type(ParamId id);
double param_display(ParamId id);
int param_position(ParamId id);

// Display text of a raw value; the _plain variants leave out the unit suffix (the text
// the text entry opens with).
const char* format_value(int type, uint16_t raw);
const char* format_value_plain(int type, uint16_t raw);
// Text of a stored parameter; effect parameters A and B are shown the way the engine's
// current effect type shows them.
const char* format_param(ParamId id);
const char* format_param_plain(ParamId id);

// "OFF", "19.7Hz", "102Hz", "1.02kHz".
const char* format_frequency(uint16_t raw);
// Two consecutive texts: the translated family name, then the slope text ("24dB"); read
// the second with format_second_text. Both empty for a code that is no shape.
const char* format_filter_shape(uint16_t raw);
inline const char* format_second_text(const char* first) { return first + std::strlen(first) + 1; }
