#pragma once

class Box;

// The permanent warning after the device turned out to speak another protocol: a dimmed
// full screen on the system layer, above everything, that takes every press. It is
// never removed; the program stays so until it is closed.

// Shows the warning (once; later calls leave the one shown).
void incompatible_overlay_show();
// The warning, or nullptr before it is shown.
Box* incompatible_overlay();
