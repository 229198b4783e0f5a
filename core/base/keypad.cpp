/*
 * Keeps the last key message in two globals and translates its key when the state is read, not
 * when it is recorded.
 */
#include "core/base/keypad.h"

namespace {
uint32_t g_last_key = 0;
bool g_down = false;
}  // namespace

uint32_t keypad_map(uint32_t vk) {
  switch (vk) {
    case VK_BACK: return KEY_BACKSPACE;
    case VK_ESCAPE: return KEY_ESC;
    case VK_RETURN: return KEY_ENTER;
    case VK_PRIOR: return KEY_PREV;
    case VK_NEXT: return KEY_NEXT;
    case VK_END: return KEY_END;
    case VK_HOME: return KEY_HOME;
    case VK_LEFT: return KEY_LEFT;
    case VK_UP: return KEY_UP;
    case VK_RIGHT: return KEY_RIGHT;
    case VK_DOWN: return KEY_DOWN;
    case VK_DELETE: return KEY_DEL;
    // Tab needs no case: VK_TAB is 9, the same number as KEY_NEXT.
    default: break;
  }
  if (vk >= 'A' && vk <= 'Z') return vk + 32;
  return vk;
}

void keypad_record(uint32_t virtual_key, bool down) {
  g_last_key = virtual_key;
  g_down = down;
}

KeypadState keypad_read() { return {keypad_map(g_last_key), g_down}; }
