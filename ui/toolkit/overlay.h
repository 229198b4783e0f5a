#pragma once

class Box;
class QWidget;

// Two full-screen layers above the page area of the screen: the top layer (toasts,
// popups) and above it the system layer. They draw nothing themselves and take no input,
// so presses where nothing lies on them reach the pages below. They stay the last
// children of the screen: whatever is added to or raised on the screen later still lies
// beneath them (except the widgets given to overlay_keep_above).

// Creates both layers on `screen` (the window's screen by default); false without one.
bool overlay_create(QWidget* screen = nullptr);
void overlay_destroy();
// The layers, created on the window's screen on first use (nullptr when there is none).
Box* overlay_top_layer();
Box* overlay_sys_layer();
// `w` (a child of the screen) stays above the layers, e.g. the native text box.
void overlay_keep_above(QWidget* w);
