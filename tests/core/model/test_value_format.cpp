/*
 * Covers the conversions between a parameter's raw 16-bit value, its display value, its text and
 * its integer control position. The type code picks the encoding, and the format_param family
 * looks up type and raw value from an id before formatting. Filter shapes yield two texts: the
 * returned pointer is the family, and format_second_text finds the slope from that same pointer.
 * Language packs and param_store are global, so the expected texts depend on the selected language
 * and on what a test stored before.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/model/format_buffer.h"
#include "core/model/param_store.h"
#include "core/model/value_format.h"
#include "support/param_fixture.h"

namespace {

class ValueFormat : public ParamFixture {};

TEST_F(ValueFormat, TextsByType) {
  // Encodings by example. Type 2 is centred on 100, so 35 is L 65%. Type 9 keeps its sign in the
  // top bit: 0x80CD is 205 tenths, negative. Type 32 is two's complement, so 0xFFFF is -1 tenth.
  // Types 13 to 15 count tenths from 1200 and type 21 from 500. For types 14 and 15 only the low
  // 14 bits are the level: 0xC4B0 holds 0x04B0, which is 1200. In types 18 to 20 a set top bit
  // means tenths of a hertz: 0x83DB is 987 tenths, or 98.7 Hz; otherwise the value is whole hertz.
  struct Case {
    int type;
    uint16_t raw;
    const char* text;
    const char* plain;
  } cases[] = {
      {2, 100, "L = R", "L = R"},
      {2, 35, "L 65%", "L 65%"},
      {2, 200, "R 100%", "R 100%"},
      {2, 99, "L 1%", "L 1%"},
      {2, 101, "R 1%", "R 1%"},
      {4, 80, "-80dB", "-80"},
      {4, 0, "0dB", "0"},
      {9, 0x80CD, "-20.5dB", "-20.5"},
      {9, 100, "10.0dB", "10.0"},
      {9, 0x8000, "0.0dB", "0.0"},  // a negative zero is shown as plain zero
      {10, 100, "10.0mS", "10.0"},
      {11, 10, "1 : 1.0", "1 : 1.0"},
      {11, 25, "1 : 2.5", "1 : 2.5"},
      {12, 5000, "500mS", "500"},
      {12, 5005, "501mS", "501"},  // no decimals: rounded half away from zero
      {13, 1200, "0.0dB", "0.0"},
      {13, 1400, "20.0dB", "20.0"},
      {13, 0, "-∞", "-∞"},
      {14, 1200, "0.0dB", "0.0"},
      {14, 1300, "10.0dB", "10.0"},
      {14, 0, "-∞", "-∞"},
      {14, 0xC4B0, "0.0dB", "0.0"},  // page flags do not change the level
      {15, 0, "-∞", "-∞"},
      {15, 0x4000, "-∞", "-∞"},
      {15, 0x84B0, "0.0dB", "0.0"},
      {15, 1, "-119.9dB", "-119.9"},
      {18, 0x80C4, "OFF", "OFF"},
      {18, 0x80C5, "19.7Hz", "19.7"},
      {20, 0x83DB, "98.7Hz", "98.7"},
      {20, 0x83E7, "99.9Hz", "99.9"},
      {20, 0x83E8, "100Hz", "100"},  // 100.0 Hz in tenths counts as whole hertz
      {20, 102, "102Hz", "102"},
      {20, 990, "990Hz", "990"},
      {20, 1000, "1kHz", "1k"},
      {20, 1019, "1.02kHz", "1.02k"},
      {20, 12200, "12.2kHz", "12.2k"},
      {20, 19593, "19.6kHz", "19.6k"},
      {20, 20000, "20kHz", "20k"},
      {19, 20600, "OFF", "OFF"},
      {20, 0, "OFF", "OFF"},
      {21, 500, "0.0dB", "0.0dB"},  // the EQ gain keeps its unit in the plain text
      {21, 380, "-12.0dB", "-12.0dB"},
      {21, 620, "12.0dB", "12.0dB"},
      {22, 100, "1.00", "1.00"},
      {22, 2808, "28.08", "28.08"},
      {32, 25, "2.5mS", "2.5"},
      {32, 0xFFFF, "-0.1mS", "-0.1"},  // delays are signed
      {0, 65535, "65535", "65535"},
      {1, 1, "1", "1"},
      {3, 45, "45", "45"},
      {26, 20, "20", "20"},
      {37, 100, "100", "100"},
      {33, 1, "正相", "正相"},
      {33, 7, "正相", "正相"},
      {33, 0, "反相", "反相"},
      {34, 0, "关", "关"},
      {34, 2, "2", "2"},
      {23, 3, "板式混响", "板式混响"},
      {23, 26, "早期反射", "早期反射"},
      {23, 0, "", ""},
      {23, 33, "", ""},
      {5, 9, "9", "9"},    // empty row: plain value
      {40, 7, "7", "7"},   // code beyond the table: plain value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " raw " << c.raw);
    EXPECT_STREQ(format_value(c.type, c.raw), c.text);
    EXPECT_STREQ(format_value_plain(c.type, c.raw), c.plain);
    EXPECT_STREQ(format_value(c.type, c.raw), c.text);  // the no-unit flag lasts one call only
  }
}

TEST_F(ValueFormat, TranslatedTextsFollowTheLanguage) {
  // The Chinese texts expected elsewhere belong to the default language; this switch has to
  // succeed before the English ones can be checked.
  ASSERT_EQ(tr_select("en"), 0);
  EXPECT_STREQ(format_value(33, 1), "0");
  EXPECT_STREQ(format_value(33, 0), "180");
  EXPECT_STREQ(format_value(34, 0), "OFF");
  const char* family = format_value(17, 25);
  // The line break is part of the translated family name, and the slope must still be found behind
  // it.
  EXPECT_STREQ(family, "LINKWITZ\n-RILEY");
  EXPECT_STREQ(format_second_text(family), "24dB");
}

// Neighbouring raw values can share a shape, as 20 and 21 do, while values without a shape give
// two empty strings rather than a null pointer.
TEST_F(ValueFormat, FilterShapeGivesFamilyThenSlope) {
  struct Case {
    uint16_t raw;
    const char* family;
    const char* slope;
  } cases[] = {
      {8, "巴特沃斯", "12dB"},   {9, "巴特沃斯", "12dB"},  {20, "巴特沃斯", "24dB"}, {21, "巴特沃斯", "24dB"},
      {16, "贝塞尔", "18dB"},    {28, "贝塞尔", "48dB"},   {29, "贝塞尔", "48dB"},   {50, "林克-瑞尔", "30dB"},
      {56, "林克-瑞尔", "36dB"}, {63, "林克-瑞尔", "42dB"}, {0, "", ""},             {7, "", ""},
      {32, "", ""},              {64, "", ""},             {0xFFFF, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    std::memset(format_buffer, 'x', FORMAT_BUFFER_SIZE);  // stale text must not show through
    const char* family = format_filter_shape(c.raw);
    EXPECT_STREQ(family, c.family);
    EXPECT_STREQ(format_second_text(family), c.slope);
    EXPECT_STREQ(format_value(16, c.raw), c.family);
  }
}

// Results are clamped to what the encoding can hold: -5000 in type 9 becomes the sign bit plus
// 0x7FFF, and 2000 in type 15 stops at 0x3FFF so it cannot reach the flag bits. Types 0 and 2 drop
// the fraction, the tenths types round half away from zero. In type 15 that happens before 1200 is
// added, which is why -0.05 gives 1199 and not 1200. For type 20 the limit of 100 is tested before
// rounding: 99.96 is stored as 1000 tenths, but 100 as whole hertz.
TEST_F(ValueFormat, DisplayToRaw) {
  struct Case {
    int type;
    double display;
    uint16_t raw;
  } cases[] = {
      {2, 0, 100},        {2, -30, 70},        {2, 30, 130},          {2, -65.001, 35},     {2, 0.5, 100},
      {2, -150, 0},       {2, 70000, 65535},   {4, -80, 80},          {4, -80.5, 81},       {4, 5, 0},
      {9, -20.5, 0x80CD}, {9, 10, 100},        {9, 0, 0},             {9, -0.04, 0},        {9, -5000, 0xFFFF},
      {10, 10, 100},      {11, 2.5, 25},       {12, 500, 5000},       {32, 2.5, 25},        {32, -0.1, 0xFFFF},
      {13, 6, 1260},      {14, 0, 1200},       {14, -120, 0},         {14, 10, 1300},       {14, -130, 0},
      {15, 0.05, 1201},   {15, -0.05, 1199},   {15, 2000, 0x3FFF},    {18, 19.6, 0x80C4},   {19, 20600, 20600},
      {20, 99.96, 0x83E8}, {20, 100, 100},     {20, 98.7, 0x83DB},    {20, -1, 0},          {20, 1e9, 65535},
      {21, 0, 500},       {21, -12, 380},      {21, -50, 0},          {21, -49.9, 1},       {21, 7000, 65535},
      {22, 1.0, 100},     {22, 0.636, 64},     {0, 7.9, 7},           {0, -3, 0},           {37, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " display " << c.display);
    EXPECT_EQ(display_to_raw(c.type, c.display), c.raw);
  }
}

// Every raw value of an encoding survives the trip to a display value and back.
TEST_F(ValueFormat, RawValuesRoundTrip) {
  // Raw values with a second spelling are left out. 0x8000 in type 9 is a negative zero and
  // returns as 0. Types 14 and 15 stop at 0x3FFF because flag bits are not part of the display
  // value. Type 18 ends at 0x83E7 (99.9 Hz), since 0x83E8 would return as plain 100, and type 20
  // starts at 100 because smaller values return in tenths.
  struct Range {
    int type;
    int first;
    int last;
  } ranges[] = {
      {2, 0, 200},        {4, 0, 120},         {9, 0, 0x7FFF},  {9, 0x8001, 0xFFFF}, {10, 0, 0xFFFF},
      {11, 0, 0xFFFF},    {12, 0, 0xFFFF},     {32, 0, 0xFFFF}, {14, 0, 0x3FFF},     {15, 0, 0x3FFF},
      {18, 0x8000, 0x83E7}, {20, 100, 0x7FFF}, {21, 0, 0xFFFF}, {22, 0, 0xFFFF},     {0, 0, 0xFFFF},
  };
  for (const Range& r : ranges) {
    int failures = 0;
    // An int counter is needed, as a uint16_t would wrap at 0xFFFF and never end the loop. Three
    // failures per range are enough to show a pattern without flooding the log.
    for (int raw = r.first; raw <= r.last && failures < 3; ++raw) {
      const uint16_t back = display_to_raw(r.type, value_to_display(r.type, static_cast<uint16_t>(raw)));
      if (back != raw) {
        ADD_FAILURE() << "type " << r.type << " raw " << raw << " came back as " << back;
        ++failures;
      }
    }
  }
}

// A position is the display value times the type's scale, cut to an integer: 1.0 becomes 100 in
// type 22 and -120.0 becomes -1200 in type 14. Type 2 has scale 1, so -65.001 comes back as -65.0.
TEST_F(ValueFormat, Positions) {
  struct Case {
    int type;
    double display;
    int position;
    double back;  // position_to_display of the position
  } cases[] = {
      {22, 1.0, 100, 1.0},   {14, -120.0, -1200, -120.0}, {20, 19.7, 197, 19.7}, {2, -65.001, -65, -65.0},
      {9, -20.5, -205, -20.5}, {0, 7, 7, 7.0},             {24, 12, 12, 12.0},   // empty row: scale 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(value_to_position(c.type, c.display), c.position);
    EXPECT_DOUBLE_EQ(position_to_display(c.type, c.position), c.back);
  }
}

TEST_F(ValueFormat, StoredParameters) {
  // Factory defaults: gate threshold 80, pan centre, fader 0 dB, band 1 at 80.0 Hz.
  EXPECT_STREQ(format_param(input_param(0, 3)), "-80dB");
  EXPECT_STREQ(format_param_plain(input_param(0, 3)), "-80");
  EXPECT_STREQ(format_param(input_param(0, 7)), "L = R");
  EXPECT_STREQ(format_param(input_param(0, 8)), "0.0dB");
  EXPECT_STREQ(format_param_plain(input_param(0, 8)), "0.0");
  EXPECT_STREQ(format_param(input_param(0, 39)), "80.0Hz");
  EXPECT_STREQ(format_param(input_param(0, 34)), "巴特沃斯");
  EXPECT_STREQ(format_param(effect_param(0, 0)), "-∞");
  EXPECT_STREQ(format_param(effect_param(1, 40)), "大厅混响");  // engine 2 starts on type 17
  // An id beyond the store reads as 0 and is formatted as a plain number.
  EXPECT_STREQ(format_param(2607), "0");

  EXPECT_DOUBLE_EQ(param_display(input_param(0, 8)), 0.0);
  EXPECT_DOUBLE_EQ(param_display(input_param(0, 39)), 80.0);
  EXPECT_DOUBLE_EQ(param_display(input_param(0, 3)), -80.0);
  EXPECT_EQ(param_position(input_param(0, 39)), 800);
  EXPECT_EQ(param_position(input_param(0, 29)), 0);
  // Position 0 of a fader means 0 dB; a stored raw 0 would sit at -1200.
  EXPECT_EQ(param_position(output_param(0, 0)), 0);
  EXPECT_EQ(param_position(2607), 0);
}

// Slot 40 holds the engine's effect type, which decides how slots 41 and 42 are read. Raw 30 in
// slot 41 is 150ms for effect 6, at 5 ms per step. Effects without a parameter layout, such as 0
// and 40, give an empty text, and the plain form keeps the unit.
TEST_F(ValueFormat, EffectParametersFollowTheEngineEffectType) {
  struct Case {
    int engine;
    int effect_type;
    int slot;  // 41 = A, 42 = B
    uint16_t raw;
    const char* text;
  } cases[] = {
      {0, 11, 41, 78, "7.8s"}, {0, 6, 41, 30, "150ms"}, {0, 1, 42, 78, "7.8s"}, {1, 13, 42, 50, "50%"},
      {1, 1, 41, 12, "12ms"},  {0, 13, 41, 20, "20Hz"}, {0, 12, 41, 7, "7"},     {0, 0, 41, 5, ""},
      {1, 40, 42, 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "engine " << c.engine << " effect " << c.effect_type);
    param_store[effect_param(c.engine, 40)] = static_cast<uint16_t>(c.effect_type);
    param_store[effect_param(c.engine, c.slot)] = c.raw;
    EXPECT_STREQ(format_param(effect_param(c.engine, c.slot)), c.text);
    EXPECT_STREQ(format_param_plain(effect_param(c.engine, c.slot)), c.text);
  }
  // The other engine's type does not count.
  param_store[effect_param(0, 40)] = 6;
  param_store[effect_param(1, 40)] = 1;
  param_store[effect_param(0, 41)] = 30;
  // Read with engine 1's type the text would be 30ms, since effect 1 counts slot 41 in single
  // milliseconds.
  EXPECT_STREQ(format_param(effect_param(0, 41)), "150ms");
}

// A translation longer than the buffer is cut between characters, never inside one.
TEST_F(ValueFormat, LongTranslationsAreCutBetweenCharacters) {
  // Each translation is ten characters of three bytes in UTF-8, 30 bytes in all. Static storage
  // keeps the tables alive even if a failed assertion leaves the test before the built-in packs
  // are back.
  static const TrPair table[] = {{"正相", "一二三四五六七八九十"}, {"巴特沃斯", "一二三四五六七八九十"}, {nullptr, nullptr}};
  static const UiLanguage pack = {"long", table};
  static const UiLanguage* const packs[] = {&pack, nullptr};
  ASSERT_EQ(tr_init(packs), 0);
  // An eighth character would need 24 bytes, so the cut falls after the seventh.
  EXPECT_STREQ(format_value(33, 1), "一二三四五六七");  // 21 of 23 bytes
  const char* family = format_filter_shape(20);
  EXPECT_STREQ(family, "一二三四五六");  // room is left for the slope text
  EXPECT_STREQ(format_second_text(family), "24dB");
  // Puts the built-in languages back, because the pack list is global and later tests expect their
  // texts.
  ASSERT_EQ(tr_init(tr_builtin_packs), 0);
}

}  // namespace
