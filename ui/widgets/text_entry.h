#pragma once
#include <cstdint>

#include "core/view/text_entry_rules.h"
#include "core/view/tile_geometry.h"

class Box;
class QWidget;

// Typed entry over a rectangle of the screen and the edit icon.
//
// A text entry lays the native text box over the rectangle with the current text
// selected and covers the rest of the screen with an invisible layer that takes every
// touch. Enter commits, Escape cancels, a tap outside commits or cancels (flag bit 15),
// and every page switch cancels. The edit icon is a small pencil at the top-right corner
// of a control; tapping it calls the page back, which usually opens a text entry.
// Both share one target, id, flags and user pointer.

// The typed text (valid during the call only), with the code of bits 0..7 of the flags.
using TextEntryCommitFn = void (*)(QWidget* target, uint16_t id, uint8_t code, void* user, const char* text);
using EditIconClickFn = void (*)(QWidget* target, uint16_t id, uint16_t flags, void* user);

// Over `rect` (screen coordinates, inclusive corners) or, with nullptr, over the target.
void text_entry_open(TextEntryCommitFn on_commit, const Area* rect, QWidget* target, uint16_t id, uint16_t flags,
                     void* user, const char* initial_text);
// Ends the entry delivering the text: carriage returns removed, at most 255 bytes; an
// empty text only with flag bit 14; never without a handler and a target.
void text_entry_commit();
// Ends the entry delivering nothing.
void text_entry_cancel();
bool text_entry_typing();

// At the top-right corner of `rect` (or of the target): on the screen, or inside the
// target clear of its right border.
void edit_icon_show(EditIconClickFn on_click, const Area* rect, bool on_screen, QWidget* target, uint16_t id,
                    uint16_t flags, void* user);
// Hides the icon and forgets the shared target, id, flags and user pointer.
void edit_icon_hide();

// The shared objects (nullptr before the first use): the blocking layer and the icon.
Box* text_entry_overlay();
Box* edit_icon();
