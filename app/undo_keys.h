#pragma once

// Undo and redo from the keyboard, and the gesture marks of the pointer.
//
// Ctrl+Z undoes the operator's latest step, Ctrl+Shift+Z and Ctrl+Y redo; each shows a
// short toast naming what was put back. The keys do nothing behind the lock screen, a
// modal dialog or an overlay that stands for one, and leave a text being typed to its
// own box. A press of the pointer (mouse or touch) anywhere in the main window opens a
// gesture in the history and its release closes it.

// What the keys call; usable from any other key handling.
void undo_key_undo();
void undo_key_redo();
// Whether the keys are ignored now (lock screen, modal dialog, busy or loading overlay,
// device list).
bool undo_keys_blocked();
// Installs the application-wide event filter (once; the window must exist).
void undo_keys_install();
void undo_keys_remove();
