#pragma once
#include <cstdint>

#include "core/model/param_ids.h"

// Typed text back to a raw value (the text entry opens with format_param_plain and
// hands the typed text here).

// The raw value to store for the typed text; the stored value when the text is not
// accepted. Numbers outside the type's range end at the nearer bound. selector as for
// step_param. The caller stores the result with param_apply.
uint16_t parse_value(const char* text, ParamId id, int selector);
