#pragma once
#include <QPointF>

class QWidget;

// Shows the screen in a window smaller than it. Below a scale of 1 Qt's widgets clip their
// children wrongly (Qt 6.4 draws nested widgets cut short at device pixel ratios under 1),
// so such a window keeps a ratio of 1, the screen stays at (0, 0) at its logical size, and
// the mirror covers the window: it draws the screen with a scaled painter (text and
// pictures drawn at that size, not a scaled bitmap) and hands pointer events on to the
// widget under the mapped point.
//
// It redraws only what changed on the screen: the widgets' own repaint requests, and
// widgets shown, hidden, moved, resized, raised or deleted. Nothing changed, nothing drawn.

// On: the mirror over `window` shows `screen` at `scale`, its top-left corner at `origin`
// (window pixels). Off: hidden, the screen is drawn by Qt again.
void mirror_set(QWidget* window, QWidget* screen, bool on, double scale, QPointF origin);
bool mirror_shown();
// The window is going (the mirror, its child, goes with it).
void mirror_forget();
