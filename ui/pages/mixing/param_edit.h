#pragma once

#include "core/base/param_id.h"

class Box;

// Typing a value on the processing pages: the edit icon on the selected control, and the
// text entry its tap opens over the control's value (a value box's value area, a band
// box's selected row), prefilled with the plain text of the parameter. What is typed is
// read with parse_value (with the selector, e.g. the slope row of a filter) and stored
// with param_apply.

constexpr uint16_t PARAM_EDIT_FLAGS = 0xC000;  // a tap outside commits; empty text reaches the parser

// Shows the icon at the control's top-right corner for this parameter and selector.
void param_edit_show_icon(Box* control, ParamId id, int selector);
// What a tap on the icon does: the text entry over the control's value.
void param_edit_open(Box* control, ParamId id, int selector);
void param_edit_hide_icon();
