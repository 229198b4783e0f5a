#pragma once
#include <cstdint>

class Box;
class QFont;

// A short message in a rounded box in the middle of the screen, on the top layer, for a
// given time. Green 0x07E0 reports success, red 0xF800 a failure, yellow 0xFFE0 a hint.

// Shows `text` (already translated, UTF-8) in `color` for `duration_ms`, replacing a toast
// that is still shown and restarting its time. The font is fixed by the call that creates
// the toast (font_16 when none is given). With `block` the toast swallows every press
// while shown; without it presses reach the page below. Returns the toast's full-screen
// layer. The toast hides on the first 100 ms check after its time is up.
Box* toast_show(const char* text, uint16_t color, uint32_t duration_ms, const QFont* font, bool block);
// Hides the toast at once and stops its timer.
void toast_hide();
// The toast's message label (nullptr before the first toast).
Box* toast_label();
