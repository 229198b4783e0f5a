#pragma once
#include <QRect>
#include <QSize>
#include <cstdint>

class QWidget;

// The main window. Its client area is the program's screen: width x height logical
// pixels (Qt scales them to the monitor), in which every page is laid out.
bool window_create(int width, int height);
void window_destroy();
QWidget* window_main();
// The widget that plays the active screen: parent of the main container and overlays.
QWidget* window_screen();
void window_set_title(const char* title);

// Draws everything larger by `requested` (0: the largest step at which the window of
// width x height still fits the primary screen's available area; core/base/screen_scale).
// Qt's own high-DPI scaling does it, so pointer positions, the text box and pictures keep
// their logical coordinates. Call before the first window exists. Returns the scale.
double window_scale_apply(double requested, int width, int height);
// The scale in force (1 until window_scale_apply).
double window_scale();

// The window opens at its normal size when the primary screen holds it, else maximised.
bool window_should_maximise(QSize screen, QSize client);
// Top-left corner that centres a frame of `frame` size on `screen`.
QRect window_centred(QRect screen, QSize frame);

// Virtual key code for a Qt key (0 for keys the keypad does not know).
uint32_t window_virtual_key(int qt_key);

// The program's window icon.
class QIcon;
QIcon window_icon();
