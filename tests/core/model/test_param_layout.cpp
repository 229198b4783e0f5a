/*
 * Pins the numbering that the rest of the model builds on: id formulas, the descriptor of each id,
 * the type table, and strip numbers, meters and names. The formulas turn kind, channel and slot
 * into an id, and the descriptors turn the id back, so the two have to agree over the full strip
 * ranges. A descriptor's type then selects a row of PARAM_TYPE_INFO with unit, limits and edit
 * hint.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/model/param_descriptor.h"
#include "core/model/param_layout.h"
#include "core/model/param_types.h"
#include "core/model/strips.h"
#include "core/text/translate.h"

namespace {

TEST(ParamLayout, IdFormulas) {
  // An id is the first id of its kind plus channel * slots + slot; for inputs 64 + 24 * 58 + 6 =
  // 1462.
  EXPECT_EQ(input_param(24, 6), 1462);
  EXPECT_EQ(input_param(8, 19), 547);
  EXPECT_EQ(output_param(8, 12), 1968);
  EXPECT_EQ(effect_param(1, 40), 2173);
  EXPECT_EQ(dca_param(1, 0), 2252);
  EXPECT_EQ(link_group_param(37), 2245);
  // The strip records tile the store without gaps or overlaps.
  EXPECT_EQ(input_param(INPUT_COUNT, 0), OUTPUT_FIRST);
  EXPECT_EQ(output_param(OUTPUT_COUNT, 0), 2052);
  EXPECT_EQ(effect_param(EFFECT_COUNT, 0), 2178);
}

TEST(ParamDescriptors, CoverTheIdRangesOfEveryKind) {
  struct Range {
    int first, last, kind, slots;
  } ranges[] = {
      {INPUT_FIRST, OUTPUT_FIRST - 1, KIND_INPUT, INPUT_SLOTS},
      {OUTPUT_FIRST, 2051, KIND_OUTPUT, OUTPUT_SLOTS},
      {EFFECT_FIRST, 2177, KIND_EFFECT, EFFECT_SLOTS},
      {DCA_FIRST, 2256, KIND_DCA, DCA_SLOTS},
  };
  // Slots that carry no parameter: their descriptor is all zero and their kind reads as KIND_NONE.
  // Outputs and DCAs have no such slots.
  auto bare = [](int kind, int slot) {
    if (kind == KIND_INPUT) return slot == 30 || slot >= 54;
    if (kind == KIND_EFFECT) return (slot >= 36 && slot <= 39) || slot >= 43;
    return false;
  };
  int described = 0;
  for (const Range& r : ranges) {
    for (int id = r.first; id <= r.last; ++id) {
      // Reverses the id formula: 547 - 64 = 483, which is channel 8 with slot 19 left over.
      const int channel = (id - r.first) / r.slots, slot = (id - r.first) % r.slots;
      const ParamDescriptor& d = param_descriptor(static_cast<ParamId>(id));
      EXPECT_EQ(d.reserved, 0);
      if (bare(r.kind, slot)) {
        EXPECT_EQ(d.kind_channel | d.slot | d.type, 0) << id;
        continue;
      }
      ++described;
      EXPECT_EQ(param_kind(id), r.kind) << id;
      EXPECT_EQ(param_channel(id), channel) << id;
      EXPECT_EQ(param_slot(id), slot) << id;
    }
  }
  // Guards against ranges that shrink unnoticed. An input has 58 slots less 5 bare ones, an effect
  // 45 less 6, which gives the 53 and 39.
  EXPECT_EQ(described, 26 * 53 + 10 * 48 + 2 * 39 + 2 * 5);
  // Ids around and between the strip ranges, such as 63 and 2087, plus the bare effect slots 2176
  // and 2177.
  for (int id : {0, 1, 2, 53, 63, 2052, 2087, 2176, 2177, 2196, 2246, 2257, 2606})
    EXPECT_EQ(param_kind(static_cast<ParamId>(id)), KIND_NONE) << id;
}

TEST(ParamDescriptors, TypesOfRepresentativeIds) {
  const std::pair<ParamId, int> cases[] = {
      {input_param(0, 3), 4},     {input_param(5, 7), 2},    {input_param(25, 8), 14},  {input_param(3, 19), 15},
      {input_param(0, 26), 11},   {input_param(0, 29), 9},   {input_param(0, 34), 16},  {input_param(0, 35), 18},
      {input_param(0, 37), 19},   {input_param(0, 51), 20},  {input_param(0, 52), 21},  {input_param(0, 53), 22},
      {input_param(0, 50), 0},    {output_param(0, 3), 34},  {output_param(9, 5), 32},  {output_param(2, 47), 22},
      {effect_param(1, 40), 23},  {effect_param(0, 41), 24}, {effect_param(0, 42), 25}, {dca_param(0, 0), 14},
      {PARAM_HEADPHONE, 15},      {2055, 1},                 {2056, 37},                {2087, 37},
      {PARAM_EFFECT_NUMBER_2, 26}, {PARAM_MODE, 0},
  };
  for (auto [id, type] : cases) EXPECT_EQ(param_type(id), type) << id;
}

TEST(ParamTypes, EmptyRowsFallBackToRowZeroAndHintsDefaultToFive) {
  // Compares addresses, so a copy of row zero would not pass. 200 and -1 lie outside the table and
  // must fall back as well, without being used as an index.
  for (int type : {5, 8, 24, 25, 27, 31, 35, 36, 38, 200, -1}) {
    EXPECT_EQ(&param_type_info(type), &PARAM_TYPE_INFO[0]) << type;
  }
  EXPECT_EQ(param_type_info(14).minimum, -1200);
  EXPECT_STREQ(param_type_info(10).unit, "mS");
  EXPECT_EQ(param_edit_hint(input_param(0, 2)), 100);  // on/off
  // A stored hint of 0 means "not given" and becomes 5.
  EXPECT_EQ(param_edit_hint(input_param(0, 35)), 5);   // frequency row holds 0
  EXPECT_EQ(param_edit_hint(output_param(0, 3)), 20);
}

TEST(Strips, NumbersStereoPairsAndMeters) {
  EXPECT_EQ(strip_number(KIND_INPUT, 25), 25);
  // Outputs follow the 26 inputs, so output 9 is 26 + 9 = 35; effects follow the ten outputs.
  EXPECT_EQ(strip_number(KIND_OUTPUT, 9), 35);
  EXPECT_EQ(strip_number(KIND_EFFECT, 1), 37);
  // A DCA has no strip number. The 0 returned is also the number of the first input, so a caller
  // has to look at the kind first.
  EXPECT_EQ(strip_number(KIND_DCA, 1), 0);
  for (int c = 0; c < 26; ++c) EXPECT_EQ(strip_is_stereo_left(KIND_INPUT, c), c == 8 || c == 10 || c == 24) << c;
  for (int b = 0; b < 10; ++b) EXPECT_EQ(strip_is_stereo_left(KIND_OUTPUT, b), b == 4 || b == 8) << b;
  EXPECT_FALSE(strip_is_stereo_left(KIND_EFFECT, 0));
  // Two inputs share a meter id, and half tells them apart: input 25 gives 2 + 25 / 2 = 14, half
  // 1. Outputs do the same from 43, so output 9 is at 47, half 1. A DCA has no meter and gets
  // PARAM_NONE.
  struct Case {
    int kind, channel, id, half;
  } meters[] = {{KIND_INPUT, 0, 2, 0}, {KIND_INPUT, 25, 14, 1}, {KIND_EFFECT, 1, 42, 0},
                {KIND_OUTPUT, 9, 47, 1}, {KIND_OUTPUT, 4, 45, 0}, {KIND_DCA, 0, PARAM_NONE, 0}};
  for (const Case& c : meters) {
    const StripMeter m = strip_meter_id(c.kind, c.channel);
    EXPECT_EQ(m.id, c.id);
    EXPECT_EQ(m.half, c.half);
  }
}

TEST(StripDisplayName, InBothLanguages) {
  tr_init(tr_builtin_packs);
  // The left member of a stereo pair is named for both channels, "CH11/12", while a right member
  // keeps its single name, "CH10". Input 24 has a fixed name in both languages although it is a
  // left member too, and an unknown kind gives an empty text.
  struct Case {
    int kind, index;
    const char* zh;
    const char* en;
  } cases[] = {
      {KIND_INPUT, 0, "通道1", "CH1"},          {KIND_INPUT, 10, "通道11/12", "CH11/12"},
      {KIND_INPUT, 9, "通道10", "CH10"},        {KIND_INPUT, 24, "PC/MP3", "PC/MP3"},
      {KIND_OUTPUT, 0, "辅助输出1", "AUX1"},    {KIND_OUTPUT, 4, "辅助输出5/6", "AUX5/6"},
      {KIND_OUTPUT, 9, "主输出", "MAIN"},       {KIND_EFFECT, 1, "效果器2", "FX2"},
      {KIND_DCA, 0, "群组1", "DCA1"},           {0, 0, "", ""},
  };
  for (const Case& c : cases) {
    tr_select("zh-cn");
    EXPECT_EQ(std::string(strip_display_name(c.kind, c.index)), c.zh);
    tr_select("en");
    EXPECT_EQ(std::string(strip_display_name(c.kind, c.index)), c.en);
  }
}

}  // namespace
