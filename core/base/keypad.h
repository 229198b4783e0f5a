#pragma once
#include <cstdint>

// Key codes of the toolkit's keypad device.
enum : uint32_t {
  KEY_HOME = 2,
  KEY_END = 3,
  KEY_BACKSPACE = 8,
  KEY_NEXT = 9,
  KEY_ENTER = 10,
  KEY_PREV = 11,
  KEY_UP = 17,
  KEY_DOWN = 18,
  KEY_RIGHT = 19,
  KEY_LEFT = 20,
  KEY_ESC = 27,
  KEY_DEL = 127,
};

// Virtual key codes as the window reports them (Windows numbering: letters are their
// upper-case ASCII code, digits their ASCII code).
enum : uint32_t {
  VK_BACK = 8,
  VK_RETURN = 13,
  VK_ESCAPE = 27,
  VK_PRIOR = 33,
  VK_NEXT = 34,
  VK_END = 35,
  VK_HOME = 36,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
  VK_DELETE = 46,
  VK_TAB = 9,
  VK_F1 = 0x70,
  VK_F11 = 0x7A,
};

// Maps a virtual key to the keypad's key code; keys without an entry pass unchanged.
uint32_t keypad_map(uint32_t virtual_key);

// The keypad reports the last key message: its key, pressed while it was a key-down.
void keypad_record(uint32_t virtual_key, bool down);
struct KeypadState {
  uint32_t key;
  bool pressed;
};
KeypadState keypad_read();
