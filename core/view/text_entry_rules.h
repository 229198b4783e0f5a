#pragma once
#include <cstddef>
#include <cstdint>

#include "core/view/tile_geometry.h"

// The rules of a typed entry and of the edit icon's place, free of any widget.

// Flags of a text entry: bits 0..7 are the caller's code, handed back on commit.
constexpr uint16_t TEXT_ENTRY_CODE_MASK = 0x00FF;
constexpr uint16_t TEXT_ENTRY_MASKED = 0x2000;    // a secret: the box shows bullets
constexpr uint16_t TEXT_ENTRY_EMPTY_OK = 0x4000;     // an empty text is delivered too
constexpr uint16_t TEXT_ENTRY_TAP_COMMITS = 0x8000;  // a tap outside commits (else it cancels)
// What most pages pass.
constexpr uint16_t TEXT_ENTRY_FLAGS_DEFAULT = TEXT_ENTRY_TAP_COMMITS | TEXT_ENTRY_EMPTY_OK;
constexpr uint16_t TEXT_ENTRY_ID_NONE = 0xFFFF;
// The typed text, terminator included.
constexpr size_t TEXT_ENTRY_BUFFER_SIZE = 256;

// Removes every carriage return, closing the gaps; returns the new length.
size_t text_remove_cr(char* text);
// Whether a commit hands `text` to the handler.
bool text_entry_delivers(const char* text, uint16_t flags);
bool text_entry_tap_commits(uint16_t flags);
inline uint8_t text_entry_code(uint16_t flags) { return static_cast<uint8_t>(flags & TEXT_ENTRY_CODE_MASK); }

// Top-left corner of the edit icon for `rect` (screen coordinates). On the screen it
// sits in the rectangle's top-right corner. Inside the target (`target_x1/y1` its
// top-left corner on the screen) the position is relative to the target and kept clear
// of its right border: x = x2 - icon width - (border + 1).
void edit_icon_position(Area rect, bool on_screen, int target_x1, int target_y1, int border_width, int icon_width,
                        int* x, int* y);
