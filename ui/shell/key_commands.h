#pragma once
#include <cstdint>

#include "core/base/key_map.h"

class Box;

// The desktop keyboard, carried out on the screen: the key table (core/base/key_map) names
// the command; this module decides whether it may act now and does it with what the
// pointer, the wheel and the panel encoder already use (the encoder bridge, the selection
// groups' clicks, page_open, the dialogs' own cancel actions).
//
// Where input is limited: a text entry with the focus keeps its keys (only F1 and F11
// act); over a modal dialog only Escape (which closes it) and F1 / F11 act; while the lock
// screen, a busy or loading overlay, or a blocking message is up, only F11 acts.

// Handlers the app sets; unset ones do nothing.
struct KeyCommandHandlers {
  void (*undo)() = nullptr;
  void (*redo)() = nullptr;
};
extern KeyCommandHandlers key_command_handlers;

// Routes the window's key presses here (once, after the window exists).
void key_commands_install();

// A key press as the window reports it (Qt key and modifiers). True when the key is the
// program's (whether or not its command could act now): the focused widget does not get it.
bool key_commands_key(int qt_key, int qt_modifiers, bool auto_repeat);

// Carries a command out when it may act now; false when it did nothing.
bool key_command_run(KeyCommand command);

// The overlay listing the keys (F1); a click, Escape or F1 closes it.
void key_overlay_show();
void key_overlay_hide();
bool key_overlay_visible();
Box* key_overlay();
