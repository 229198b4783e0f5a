#pragma once
#include <cstdint>

// The desktop keyboard: which key (a virtual key code as the window reports it, with the
// modifiers held) runs which command. The UI carries the commands out; the table is also
// what the key overlay and the documentation list.

enum KeyCommand : uint8_t {
  KEY_CMD_NONE,
  KEY_CMD_STEP_UP,           // the selected value one detent up, as one encoder step
  KEY_CMD_STEP_DOWN,
  KEY_CMD_STEP_UP_COARSE,    // KEY_COARSE_STEPS detents at once
  KEY_CMD_STEP_DOWN_COARSE,
  KEY_CMD_SELECT_NEXT,       // the next member of the page's selection group
  KEY_CMD_SELECT_PREV,
  KEY_CMD_ESCAPE,            // close the open popup, list or dialog; else back
  KEY_CMD_PAGE_HOME,         // the top bar's five pages, in its order
  KEY_CMD_PAGE_LAYER,
  KEY_CMD_PAGE_AUX,
  KEY_CMD_PAGE_MEDIA,
  KEY_CMD_PAGE_SETTINGS,
  KEY_CMD_STRIP_PREV,        // a channel page: the previous strip of the same kind
  KEY_CMD_STRIP_NEXT,
  KEY_CMD_HELP,              // the overlay that lists the keys
  KEY_CMD_FULL_SCREEN,
  KEY_CMD_UNDO,
  KEY_CMD_REDO,
  KEY_CMD_COUNT,
};

// Modifier bits; other modifiers (keypad, meta) make a key match nothing.
enum : uint8_t {
  KEY_MOD_SHIFT = 1,
  KEY_MOD_CTRL = 2,
  KEY_MOD_ALT = 4,
};

constexpr int KEY_COARSE_STEPS = 10;

// How a command behaves where input is limited.
enum : uint8_t {
  KEY_ACTS_WHILE_TYPING = 1,  // also while a text entry has the focus (it does not use the key)
  KEY_ACTS_OVER_MODAL = 2,    // also while a dialog or popup is open (it is about that dialog, or the window)
  KEY_REPEATS = 4,            // a held key repeats the command
};

struct KeyBinding {
  uint32_t virtual_key;
  uint8_t modifiers;
  KeyCommand command;
  const char* keys;  // as shown: "Ctrl+Shift+Z"
  const char* what;  // Chinese source text of what it does (through tr)
};

// Every binding, in the order the overlay lists them.
const KeyBinding* key_bindings(int* count);
// The command of a key with these modifiers; KEY_CMD_NONE when it has none.
KeyCommand key_command_for(uint32_t virtual_key, uint8_t modifiers);
// The KEY_ACTS_* / KEY_REPEATS bits of a command.
uint8_t key_command_flags(KeyCommand command);
