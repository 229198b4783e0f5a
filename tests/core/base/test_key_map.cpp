/*
 * Checks the table that turns a key and its modifiers into a command, and the flags that say when
 * a command may act. Lookups go through key_command_for(), the table itself is walked through
 * key_bindings(), and key_command_flags() is asked by command rather than by key. Together the
 * tests make a new command fail here until it has a key and a description.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "core/base/key_map.h"
#include "core/base/keypad.h"

namespace {

// Shift can select a different command, as with Tab or Ctrl+Z, so modifiers are compared as a
// whole. Ctrl+Y and Ctrl+Shift+Z both mean redo: one command may have several keys.
TEST(KeyMap, KeysAndModifiersNameTheirCommands) {
  struct Case {
    uint32_t vk;
    uint8_t mods;
    KeyCommand command;
  } cases[] = {
      {VK_UP, 0, KEY_CMD_STEP_UP},
      {VK_DOWN, 0, KEY_CMD_STEP_DOWN},
      {VK_PRIOR, 0, KEY_CMD_STEP_UP_COARSE},
      {VK_NEXT, 0, KEY_CMD_STEP_DOWN_COARSE},
      {VK_TAB, 0, KEY_CMD_SELECT_NEXT},
      {VK_TAB, KEY_MOD_SHIFT, KEY_CMD_SELECT_PREV},
      {VK_ESCAPE, 0, KEY_CMD_ESCAPE},
      {'1', KEY_MOD_CTRL, KEY_CMD_PAGE_HOME},
      {'2', KEY_MOD_CTRL, KEY_CMD_PAGE_LAYER},
      {'3', KEY_MOD_CTRL, KEY_CMD_PAGE_AUX},
      {'4', KEY_MOD_CTRL, KEY_CMD_PAGE_MEDIA},
      {'5', KEY_MOD_CTRL, KEY_CMD_PAGE_SETTINGS},
      {VK_LEFT, 0, KEY_CMD_STRIP_PREV},
      {VK_RIGHT, 0, KEY_CMD_STRIP_NEXT},
      {VK_F1, 0, KEY_CMD_HELP},
      {VK_F11, 0, KEY_CMD_FULL_SCREEN},
      {'Z', KEY_MOD_CTRL, KEY_CMD_UNDO},
      {'Z', KEY_MOD_CTRL | KEY_MOD_SHIFT, KEY_CMD_REDO},
      {'Y', KEY_MOD_CTRL, KEY_CMD_REDO},
      // The modifiers must match exactly: a digit typed, a held Ctrl or Alt, are no command.
      {'1', 0, KEY_CMD_NONE},
      {'6', KEY_MOD_CTRL, KEY_CMD_NONE},
      {'Z', 0, KEY_CMD_NONE},
      {'Y', KEY_MOD_CTRL | KEY_MOD_SHIFT, KEY_CMD_NONE},
      {VK_UP, KEY_MOD_CTRL, KEY_CMD_NONE},
      {VK_TAB, KEY_MOD_ALT, KEY_CMD_NONE},
      {'2', KEY_MOD_CTRL | KEY_MOD_ALT, KEY_CMD_NONE},
      {VK_RETURN, 0, KEY_CMD_NONE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(key_command_for(c.vk, c.mods), c.command) << "key " << c.vk << " mods " << int(c.mods);
}

TEST(KeyMap, EveryCommandHasAKeyAndNoKeyTwoCommands) {
  int count = 0;
  const KeyBinding* bindings = key_bindings(&count);
  std::set<std::pair<uint32_t, uint8_t>> keys;
  std::set<int> commands;
  for (int i = 0; i < count; ++i) {
    // Key and modifiers together make the entry, so Ctrl+1 and Ctrl+2 or Tab and Shift+Tab do not
    // clash; the same pair twice does.
    EXPECT_TRUE(keys.insert({bindings[i].virtual_key, bindings[i].modifiers}).second) << bindings[i].keys;
    commands.insert(bindings[i].command);
    // Both texts must be present and not empty.
    EXPECT_TRUE(bindings[i].keys && *bindings[i].keys);
    EXPECT_TRUE(bindings[i].what && *bindings[i].what) << bindings[i].keys;
  }
  // Relies on the commands being numbered without gaps between KEY_CMD_NONE and KEY_CMD_COUNT; an
  // added one is covered without a change here.
  for (int c = KEY_CMD_NONE + 1; c < KEY_CMD_COUNT; ++c) EXPECT_TRUE(commands.count(c)) << "command " << c;
}

TEST(KeyMap, OnlyEscapeAndTheWindowKeysActOverADialog) {
  for (int c = KEY_CMD_NONE + 1; c < KEY_CMD_COUNT; ++c) {
    const auto command = static_cast<KeyCommand>(c);
    const bool over_modal = key_command_flags(command) & KEY_ACTS_OVER_MODAL;
    const bool while_typing = key_command_flags(command) & KEY_ACTS_WHILE_TYPING;
    // Compares for equality, so it fails both when a listed command lacks the flag and when
    // another command has it.
    EXPECT_EQ(over_modal, command == KEY_CMD_ESCAPE || command == KEY_CMD_HELP || command == KEY_CMD_FULL_SCREEN) << c;
    // A text entry keeps every key it uses itself (Escape cancels it, arrows move its cursor).
    EXPECT_EQ(while_typing, command == KEY_CMD_HELP || command == KEY_CMD_FULL_SCREEN) << c;
  }
  // Holding a page key opens its page once; holding an arrow keeps stepping.
  EXPECT_FALSE(key_command_flags(KEY_CMD_PAGE_LAYER) & KEY_REPEATS);
  // With repeats, holding the key would switch full screen back and forth.
  EXPECT_FALSE(key_command_flags(KEY_CMD_FULL_SCREEN) & KEY_REPEATS);
  EXPECT_TRUE(key_command_flags(KEY_CMD_STEP_UP) & KEY_REPEATS);
}

}  // namespace
