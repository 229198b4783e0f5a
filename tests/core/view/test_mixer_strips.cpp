/*
 * Checks the rules that tie mixer strips to parameters: packing a strip into a code, finding its
 * parameter ids, building monitor and fader words, scaling meters, and mapping a parameter back to
 * its strip. The cases are mostly tables run through one loop. MeterTest instead writes packed
 * levels into param_store and reads them back through strip_meter_bytes, so it depends on which
 * word and byte hold each channel.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/view/mixer_strips.h"
#include "support/model_fixture.h"

namespace {

TEST(MixerStrips, CodesAndPerKindParameters) {
  const uint32_t code = strip_code(KIND_OUTPUT, 8);
  // Channel 8 lands in bits 16 to 23 and the kind in the byte below, so each decoder can recover
  // its part alone.
  EXPECT_EQ(code, 0x080300u);
  EXPECT_EQ(strip_code_kind(code), KIND_OUTPUT);
  EXPECT_EQ(strip_code_channel(code), 8);
  // Input 0 uses plain ids to pin the absolute layout: 72, 70 and 83 are 64 plus the offsets 8, 6
  // and 19 that input 24 uses.
  struct Case {
    int kind, channel;
    ParamId fader, on, monitor;
    int page;
  } cases[] = {
      {KIND_INPUT, 0, 72, 70, 83, 2},
      {KIND_INPUT, 24, input_param(24, 8), input_param(24, 6), input_param(24, 19), 2},
      {KIND_EFFECT, 1, effect_param(1, 0), effect_param(1, 1), effect_param(1, 12), 4},
      {KIND_OUTPUT, 8, output_param(8, 0), output_param(8, 2), output_param(8, 12), 3},
      {KIND_DCA, 0, PARAM_NONE, PARAM_NONE, PARAM_NONE, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(strip_fader_param(c.kind, c.channel), c.fader);
    EXPECT_EQ(strip_on_param(c.kind, c.channel), c.on);
    EXPECT_EQ(strip_monitor_param(c.kind, c.channel), c.monitor);
    EXPECT_EQ(strip_processing_page(c.kind), c.page);
  }
}

TEST(MixerStrips, MonitorAndFaderWordsKeepTheirFlags) {
  EXPECT_TRUE(monitor_is_on(0x84B0));
  EXPECT_FALSE(monitor_is_on(0x44B0));
  EXPECT_FALSE(monitor_is_on(0x8000));  // level 0
  EXPECT_TRUE(monitor_is_on(1200));
  // Switching an input on drops the old level and writes 0x8000 | 1200 = 0x84B0; switching it off
  // trades the 0x8000 flag for 0x4000 and keeps the level. The output and effect words carry no
  // flags, just 1200 or 0.
  EXPECT_EQ(monitor_word(KIND_INPUT, true, 0x1234), 0x84B0);
  EXPECT_EQ(monitor_word(KIND_INPUT, false, 0x84B0), 0x44B0);  // the level waits behind the off flag
  EXPECT_EQ(monitor_word(KIND_INPUT, false, 0xC123), 0x4123);
  EXPECT_EQ(monitor_word(KIND_OUTPUT, true, 7), 1200);
  EXPECT_EQ(monitor_word(KIND_EFFECT, false, 1200), 0);
  EXPECT_EQ(fader_word(0xC000 | 1200, 900), 0xC000 | 900);
  // The new level is cut to 14 bits so that it cannot spill into the flags: 0x4000 | (0xFFFF &
  // 0x3FFF) = 0x7FFF.
  EXPECT_EQ(fader_word(0x4000, 0xFFFF), 0x7FFF);
}

TEST(MixerStrips, MeterSegmentsAndFall) {
  // The levels sit on both sides of each threshold, so moving one by a single step fails a case.
  const std::pair<int, int> cases[] = {{-128, 0}, {-31, 0}, {-30, 1}, {-21, 1}, {-20, 2}, {-11, 2}, {-10, 3},
                                       {-8, 3},   {-7, 4},  {-5, 4},  {-4, 5},  {-3, 5},  {-2, 6},  {-1, 6},
                                       {0, 7},    {1, 7},   {2, 8},   {3, 8},   {4, 9},   {6, 9},   {7, 10},
                                       {9, 10},   {10, 11}, {13, 11}, {14, 12}, {127, 12}};
  for (auto [level, segment] : cases) EXPECT_EQ(meter_level(static_cast<int8_t>(level)), segment) << level;
  EXPECT_EQ(meter_next(0, 120), 120);  // rises at once
  EXPECT_EQ(meter_next(120, 0), 115);  // falls 5 per tick
  EXPECT_EQ(meter_next(3, 0), 0);
}

using MeterTest = ModelTest;

TEST_F(MeterTest, InputEightAlsoShowsInputsTenAndEleven) {
  // The uint8_t casts prevent sign extension: a plain -40 would fill the high byte with ones and
  // wipe out input 9. The word becomes 0xECD8.
  param_store[6] = static_cast<uint16_t>((static_cast<uint8_t>(-20) << 8) | static_cast<uint8_t>(-40));  // inputs 8, 9
  param_store[7] = static_cast<uint16_t>((static_cast<uint8_t>(-30) << 8) | static_cast<uint8_t>(5));    // inputs 10, 11
  const MeterBytes b = strip_meter_bytes(KIND_INPUT, 8);
  EXPECT_EQ(b.first, 5);     // input 10 is louder than input 8
  EXPECT_EQ(b.second, -20);  // input 9 is louder than input 11
  param_store[3] = 0x7F80;   // inputs 2 (low byte) and 3
  EXPECT_EQ(strip_meter_bytes(KIND_INPUT, 2).first, -128);
  EXPECT_EQ(strip_meter_bytes(KIND_INPUT, 3).first, 127);
  param_store[45] = 0x0A14;  // outputs 4 and 5
  EXPECT_EQ(strip_meter_bytes(KIND_OUTPUT, 4).first, 20);
  EXPECT_EQ(strip_meter_bytes(KIND_OUTPUT, 4).second, 10);
  param_store[42] = 0x0009;
  EXPECT_EQ(strip_meter_bytes(KIND_EFFECT, 1).first, 9);
}

// The words a processing page polls for its strip's bars: the ones strip_meter_bytes reads.
TEST(MixerStrips, MeterWordsToPoll) {
  struct Case {
    int kind, channel;
    std::vector<ParamId> words;
  };
  const Case cases[] = {
      {KIND_INPUT, 3, {3}},    {KIND_INPUT, 8, {6, 7}}, {KIND_INPUT, 10, {7}},
      {KIND_OUTPUT, 4, {45}},  {KIND_EFFECT, 1, {42}},  {KIND_DCA, 0, {}},
  };
  for (const Case& c : cases) {
    ParamId words[2] = {};
    // Strip 8 needs two words because it also shows inputs 10 and 11; a DCA has no meter and
    // yields 0.
    const int n = strip_meter_words(c.kind, c.channel, words);
    EXPECT_EQ(std::vector<ParamId>(words, words + n), c.words) << c.kind << " " << c.channel;
  }
}

TEST(MixerStrips, StripSetsAndRouting) {
  std::vector<int> inputs;
  for (const StripRef& s : HOME_STRIPS)
    if (s.kind == KIND_INPUT) inputs.push_back(s.channel);
  EXPECT_EQ(inputs, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 24}));
  EXPECT_EQ(home_strip_of_fader(input_param(8, 8)), 8);
  EXPECT_EQ(home_strip_of_fader(input_param(10, 8)), -1);  // the pair 10/11 has no strip
  EXPECT_EQ(home_strip_of_fader(output_param(8, 0)), 17);
  EXPECT_EQ(home_strip_of_fader(effect_param(1, 0)), 16);
  EXPECT_EQ(home_strip_of_fader(input_param(3, 7)), -1);

  struct Case {
    ParamId id;
    // shown is the layer on display. Output 3 has a strip on both layers, so it resolves to 13 or
    // 3. Fields other than faders count too: effect_param(1, 40) still finds strip 16.
    int shown, strip, layer;
  } cases[] = {
      {input_param(8, 1), 0, 8, 0},  {input_param(24, 6), 1, 9, 0},  {input_param(9, 8), 0, -1, 0},
      {effect_param(1, 40), 0, 16, 0}, {output_param(8, 0), 1, 17, 0}, {output_param(3, 0), 0, 13, 0},
      {output_param(3, 0), 1, 3, 1}, {output_param(6, 0), 0, -1, 0},  {dca_param(0, 0), 0, -1, 0},
  };
  for (const Case& c : cases) {
    int layer = -1;
    EXPECT_EQ(home_layer_strip_of(c.id, c.shown, &layer), c.strip) << c.id;
    if (c.strip >= 0) {
      EXPECT_EQ(layer, c.layer) << c.id;
    }
  }
}

}  // namespace
