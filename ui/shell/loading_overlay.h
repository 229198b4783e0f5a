#pragma once

class Box;

// The screen half of the loading overlay: a dimmed full screen with a spinner and
// "加载中..." while the first full read runs. The link watchdog decides when it shows and
// hides (and times it out) through ui_handlers; at most one exists.

constexpr unsigned LOADING_SPINNER_PERIOD_MS = 1000;
constexpr int LOADING_SPINNER_ARC_DEG = 60;

// Creates the overlay on the connection screen, or brings the existing one to the front.
void loading_overlay_show();
// Deletes it, if it exists.
void loading_overlay_hide();
// The overlay, or nullptr when none is shown.
Box* loading_overlay();
