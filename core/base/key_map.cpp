/*
 * Holds the keyboard table and answers questions about it: the full list, the command for a key
 * press, and how that command behaves. The lookup yields a command, whose flags are then asked for
 * separately, so two keys for one command behave alike.
 */
#include "core/base/key_map.h"

#include <iterator>

#include "core/base/keypad.h"

namespace {

// The lookup takes the first row that matches, so each pair of key and modifiers may appear once.
// A command may have several rows, as redo does.
constexpr KeyBinding BINDINGS[] = {
    {VK_UP, 0, KEY_CMD_STEP_UP, "Up", "选中的数值加一步"},
    {VK_DOWN, 0, KEY_CMD_STEP_DOWN, "Down", "选中的数值减一步"},
    {VK_PRIOR, 0, KEY_CMD_STEP_UP_COARSE, "Page Up", "选中的数值加十步"},
    {VK_NEXT, 0, KEY_CMD_STEP_DOWN_COARSE, "Page Down", "选中的数值减十步"},
    {VK_TAB, 0, KEY_CMD_SELECT_NEXT, "Tab", "选择下一个控件"},
    {VK_TAB, KEY_MOD_SHIFT, KEY_CMD_SELECT_PREV, "Shift+Tab", "选择上一个控件"},
    {VK_LEFT, 0, KEY_CMD_STRIP_PREV, "Left", "上一个通道"},
    {VK_RIGHT, 0, KEY_CMD_STRIP_NEXT, "Right", "下一个通道"},
    {VK_ESCAPE, 0, KEY_CMD_ESCAPE, "Esc", "关闭弹窗或返回"},
    {'1', KEY_MOD_CTRL, KEY_CMD_PAGE_HOME, "Ctrl+1", "主页"},
    {'2', KEY_MOD_CTRL, KEY_CMD_PAGE_LAYER, "Ctrl+2", "推子层"},
    {'3', KEY_MOD_CTRL, KEY_CMD_PAGE_AUX, "Ctrl+3", "辅助输出"},
    {'4', KEY_MOD_CTRL, KEY_CMD_PAGE_MEDIA, "Ctrl+4", "多媒体"},
    {'5', KEY_MOD_CTRL, KEY_CMD_PAGE_SETTINGS, "Ctrl+5", "系统设置"},
    {'Z', KEY_MOD_CTRL, KEY_CMD_UNDO, "Ctrl+Z", "撤销上一步操作"},
    {'Z', KEY_MOD_CTRL | KEY_MOD_SHIFT, KEY_CMD_REDO, "Ctrl+Shift+Z", "重做上一步操作"},
    {'Y', KEY_MOD_CTRL, KEY_CMD_REDO, "Ctrl+Y", "重做上一步操作"},
    {VK_F1, 0, KEY_CMD_HELP, "F1", "显示按键说明"},
    {VK_F11, 0, KEY_CMD_FULL_SCREEN, "F11", "全屏"},
};

}  // namespace

const KeyBinding* key_bindings(int* count) {
  if (count) *count = static_cast<int>(std::size(BINDINGS));
  return BINDINGS;
}

KeyCommand key_command_for(uint32_t virtual_key, uint8_t modifiers) {
  for (const KeyBinding& b : BINDINGS)
    if (b.virtual_key == virtual_key && b.modifiers == modifiers) return b.command;
  return KEY_CMD_NONE;
}

uint8_t key_command_flags(KeyCommand command) {
  switch (command) {
    case KEY_CMD_STEP_UP:
    case KEY_CMD_STEP_DOWN:
    case KEY_CMD_STEP_UP_COARSE:
    case KEY_CMD_STEP_DOWN_COARSE:
    case KEY_CMD_SELECT_NEXT:
    case KEY_CMD_SELECT_PREV:
    case KEY_CMD_STRIP_PREV:
    case KEY_CMD_STRIP_NEXT:
      return KEY_REPEATS;
    case KEY_CMD_ESCAPE:
      return KEY_ACTS_OVER_MODAL;
    case KEY_CMD_HELP:
    case KEY_CMD_FULL_SCREEN:
      return KEY_ACTS_WHILE_TYPING | KEY_ACTS_OVER_MODAL;
    // Page changes, undo and redo end here: they do not repeat while held, nor act during typing
    // or over a dialog.
    default:
      return 0;
  }
}
