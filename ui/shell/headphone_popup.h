#pragma once
#include <cstdint>

class QWidget;

// The headphone level popup: shown over whatever page is current when the device pushes
// a new headphone level, hidden 2 s after the last push.
constexpr uint32_t HEADPHONE_POPUP_MS = 2000;

// Where the popup floats (the main screen's root); set before the first show.
void headphone_popup_set_parent(QWidget* root);
// Shows the level of ParamId 2053 and restarts the 2 s timer.
void headphone_popup_show();
// Drops the hide timer (the program stops; the popup goes with its screen).
void headphone_popup_reset();
bool headphone_popup_visible();
QWidget* headphone_popup_widget();
