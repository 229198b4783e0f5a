/*
 * Checks how effect types are named, limited and displayed, and which values the effect memory
 * starts with. Types 1 to 32 are real ones; 0 and 33 probe the edges, where lookups give an empty
 * text, a maximum of 0 or an invalid default. Tests that read names load the language packs and
 * select a language first, since the texts follow the current selection.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/model/effects.h"
#include "core/text/translate.h"

namespace {

TEST(Effects, DisplayFormats) {
  // The unit depends on the type: raw 78 reads "7.8s" in tenths of a second, while raw 30 of type
  // 6 reads "150ms", five milliseconds a step.
  struct Case {
    int type;
    char which;
    uint16_t raw;
    const char* text;
  } cases[] = {
      {11, 'A', 78, "7.8s"}, {6, 'A', 30, "150ms"}, {1, 'B', 78, "7.8s"},  {13, 'B', 50, "50%"},
      {1, 'A', 12, "12ms"},  {12, 'A', 63, "63"},   {16, 'A', 127, "127Hz"}, {26, 'A', 100, "10.0s"},
      {0, 'A', 5, ""},       {33, 'B', 5, ""},
  };
  for (const Case& c : cases) {
    const char* text = c.which == 'A' ? format_effect_a(c.type, c.raw) : format_effect_b(c.type, c.raw);
    EXPECT_STREQ(text, c.text) << c.type << c.which << c.raw;
  }
}

TEST(Effects, NamesRangesAndDefaults) {
  tr_init(tr_builtin_packs);
  tr_select("zh-cn");
  EXPECT_STREQ(effect_name(3), "板式混响");
  EXPECT_STREQ(effect_name(33), "");
  EXPECT_STREQ(effect_param_a_name(0), "未定义");
  tr_select("en");
  EXPECT_STREQ(effect_name(26), "EARLY REF.");
  EXPECT_STREQ(effect_param_b_name(28), "Rvb Ratio");
  EXPECT_STREQ(effect_param_a_name(40), "undef");

  EXPECT_EQ(effect_a_max(3), 30);
  EXPECT_EQ(effect_a_max(16), 127);
  EXPECT_EQ(effect_a_max(0), 0);
  EXPECT_EQ(effect_b_max(32), 100);
  EXPECT_EQ(effect_b_max(33), 0);
  // The third effect of engine 2 is a plate reverb with its own defaults.
  const int type = effect_type_of_choice(1, 2);
  // Engine and choice count from 0, types from 1: 1 * 16 + 2 + 1 = 19.
  EXPECT_EQ(type, 19);
  const EffectDefaults d = effect_defaults(type);
  EXPECT_TRUE(d.valid);
  EXPECT_EQ(d.a, 8);
  EXPECT_EQ(d.b, 80);
  EXPECT_FALSE(effect_defaults(0).valid);
}

TEST(Effects, NumbersAndFactoryMemory) {
  tr_init(tr_builtin_packs);
  tr_select("en");
  EXPECT_STREQ(format_effect_number(20), "EFF(USER4)");
  EXPECT_STREQ(format_effect_number(16), "EFF16");
  tr_select("zh-cn");
  EXPECT_STREQ(format_effect_number(1), "效果1");

  uint16_t memory[EFFECT_MEMORY_RECORDS * EFFECT_MEMORY_RECORD_SIZE];
  effect_memory_defaults(1, memory);
  // Effect numbers count from 1, so number 10 starts at 9 * 5 = 45 in the flat array.
  const uint16_t record10[5] = {10, 70, 50, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(memory[9 * 5 + i], record10[i]);
  const uint16_t user[5] = {1, 0, 78, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(memory[31 * 5 + i], user[i]);
  // Refills the same buffer for the first engine.
  effect_memory_defaults(0, memory);
  EXPECT_EQ(memory[2 * 5 + 1], 8);  // plate reverb on engine 1
}

}  // namespace
