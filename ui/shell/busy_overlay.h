#pragma once
#include <cstdint>

class Box;
class QWidget;

// The full-screen busy overlay: a dark veil with a spinner and a message below it. While
// shown it takes every press meant for the page. Created once at start-up, hidden.

Box* busy_overlay_create(QWidget* screen);
// Sets the message colour (white for progress, red 0xF800 for a failure) and text, shows
// the overlay and brings it to the front of the screen.
void busy_overlay_show(const char* text, uint16_t color);
void busy_overlay_set_text(const char* text);
void busy_overlay_hide();
bool busy_overlay_visible();
// The overlay and its message label (nullptr before busy_overlay_create).
Box* busy_overlay();
Box* busy_overlay_label();
