#pragma once
#include <cstdint>

#include "core/view/flex.h"

class Box;

// Shorthands the pages build their boxes with (main part, default state).

// A negative padding or radius leaves those alone; background opacity, background colour
// and border width are always set. A negative width or height is a flex grow factor
// (-1 grow 1, -2 grow 2); otherwise it is a size (pixels, pct() or SIZE_CONTENT).
void box_style(Box* box, int32_t width, int32_t height, int32_t padding, uint8_t bg_opa, uint16_t bg_color,
               int32_t radius, int32_t border_width);

// Flex layout with this flow and placement; a gap of 0 or more becomes the row and the
// column gap, a negative one leaves them alone.
void flex_style(Box* box, uint8_t flow, FlexAlign main_place, FlexAlign cross_place, FlexAlign track_place,
                int32_t gap);

// Centres the label's text horizontally and, before every drawing, vertically: the text
// moves down by (height - lines x line height - 2 x border width) / 2, where the lines are
// 1 + the "\n" and the lone "\r" characters of the text.
void label_center_vertically(Box* label);
// The offset label_center_vertically applies to `label` now.
int32_t label_center_offset(const Box* label);
