#pragma once
#include <QRect>
#include <QSize>
#include <cstdint>

#include "core/base/screen_scale.h"

class QWidget;

// The main window. It shows the program's screen: width x height logical pixels, in which
// every page is laid out, drawn as large as the window allows keeping its proportions
// (black bars fill the rest) at whatever size the window is given.
// `placement`: the window's remembered place and state (its size too with `placement_size`);
// without it the window opens at width x height, centred, or maximised when it does not fit.
bool window_create(int width, int height, const WindowPlacement* placement = nullptr, bool placement_size = true);
// With remembering on, window_destroy stores the window's place and state in the settings file.
void window_set_remembering(bool on);
void window_destroy();
QWidget* window_main();
// The widget that plays the active screen (width x height, centred in the window): parent
// of the main container and overlays.
QWidget* window_screen();
// Where the screen sits in the window (logical pixels); (0, 0) when they have one shape.
QPoint window_screen_offset();
// Whether the window is smaller than the screen: then the screen is drawn scaled down into
// it and pointer events are mapped onto the screen (window_screen_offset is (0, 0)).
bool window_mirrored();
// The scale at which width x height fills a window of window_width x window_height pixels.
double window_scale_to_fit(int window_width, int window_height, int width, int height);
// Windows smaller than this (device pixels, either side) keep the scale they have.
constexpr int WINDOW_FIT_MIN = 64;
void window_set_title(const char* title);

// Draws everything larger by `requested` (0: the largest step at which the window of
// width x height still fits the primary screen's available area; core/base/screen_scale).
// Qt's own high-DPI scaling does it, so pointer positions, the text box and pictures keep
// their logical coordinates. Call before the first window exists. Returns the scale.
double window_scale_apply(double requested, int width, int height);
// The scale in force (1 until window_scale_apply); it follows the window's size.
double window_scale();

// The window opens at its normal size when the primary screen holds it, else maximised.
bool window_should_maximise(QSize screen, QSize client);
// Top-left corner that centres a frame of `frame` size on `screen`.
QRect window_centred(QRect screen, QSize frame);

// Every key press in the main window goes here first (Qt key, Qt modifiers, whether it is
// the repeat of a held key); true takes it from the widget with the focus. Unset: keys
// only reach the widgets.
extern bool (*window_key_handler)(int qt_key, int qt_modifiers, bool auto_repeat);

// Full screen on or off; off returns to the window's former state (normal or maximised).
void window_set_full_screen(bool on);
bool window_full_screen();

// Virtual key code for a Qt key (0 for keys the keypad does not know).
uint32_t window_virtual_key(int qt_key);

// The program's window icon.
class QIcon;
QIcon window_icon();
