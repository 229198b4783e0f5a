#pragma once

// Undo and redo for the keyboard, and the gesture marks of the pointer.
//
// Ctrl+Z undoes the operator's latest step, Ctrl+Shift+Z and Ctrl+Y redo (the key table
// of ui/shell/key_commands calls these); each shows a short toast naming what was put
// back, and does nothing behind the lock screen, a modal dialog or an overlay that stands
// for one. A press of the pointer (mouse or touch) anywhere in the main window opens a
// gesture in the history and its release closes it.

// What the keys call.
void undo_key_undo();
void undo_key_redo();
// Whether the keys are ignored now (lock screen, modal dialog, busy or loading overlay,
// device list).
bool undo_keys_blocked();
// Installs the application-wide event filter of the gestures (once; the window must exist).
void undo_keys_install();
void undo_keys_remove();
