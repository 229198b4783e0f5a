/*
 * Checks the constant step tables for ratio, fader, Q and frequency, and the two lookups built on
 * them. step_table maps a parameter type to a range of entries, and step_index finds the entry
 * nearest to a display value within that range. Types 18, 19 and 20 share one frequency table but
 * start or end at different entries, so an index is only meaningful together with its type.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/model/step_tables.h"

namespace {

// Besides the ends, the cases pin places where the spacing changes, such as ratio 2.0 to 2.5 and
// frequency 98.7 to 102.
TEST(StepTables, ListedEntries) {
  struct Case {
    const float* table;
    int index;
    float value;
  } cases[] = {
      {RATIO_STEPS.data(), 0, 1.0f},       {RATIO_STEPS.data(), 10, 2.0f},     {RATIO_STEPS.data(), 11, 2.5f},
      {RATIO_STEPS.data(), 46, 20.0f},     {FADER_STEPS.data(), 0, -120.0f},   {FADER_STEPS.data(), 5, -55.0f},
      {FADER_STEPS.data(), 11, -48.7f},    {FADER_STEPS.data(), 44, -13.7f},   {FADER_STEPS.data(), 69, 0.0f},
      {FADER_STEPS.data(), 81, 5.5f},      {FADER_STEPS.data(), 90, 10.0f},    {Q_STEPS.data(), 0, 0.6f},
      {Q_STEPS.data(), 9, 1.0f},           {Q_STEPS.data(), 66, 28.076f},      {FREQUENCY_STEPS.data(), 0, 19.6f},
      {FREQUENCY_STEPS.data(), 1, 19.7f},  {FREQUENCY_STEPS.data(), 2, 20.0f}, {FREQUENCY_STEPS.data(), 3, 20.6f},
      {FREQUENCY_STEPS.data(), 4, 21.2f},  {FREQUENCY_STEPS.data(), 5, 21.9f}, {FREQUENCY_STEPS.data(), 6, 22.5f},
      {FREQUENCY_STEPS.data(), 56, 98.7f}, {FREQUENCY_STEPS.data(), 57, 102},  {FREQUENCY_STEPS.data(), 58, 105},
      {FREQUENCY_STEPS.data(), 134, 990},  {FREQUENCY_STEPS.data(), 135, 1019}, {FREQUENCY_STEPS.data(), 136, 1050},
      {FREQUENCY_STEPS.data(), 233, 18468}, {FREQUENCY_STEPS.data(), 234, 19022}, {FREQUENCY_STEPS.data(), 235, 19593},
      {FREQUENCY_STEPS.data(), 236, 20000}, {FREQUENCY_STEPS.data(), 237, 20600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_FLOAT_EQ(c.table[c.index], c.value);
  }
}

// The compile-time frequency table against the rule computed here with std::pow.
TEST(StepTables, FrequenciesFollowTheRule) {
  // The rule starts at entry 2, since entries 0 and 1 (19.6 and 19.7) lie outside it. For k = 54
  // it gives 98.7, kept in tenths; for k = 55 it gives 101.66, rounded to 102.
  for (int k = 0; k <= 233; ++k) {
    const double hz = 20.0 * std::pow(1.03, k);
    const double expected = hz < 100 ? std::round(hz * 10) / 10 : std::round(hz);
    EXPECT_FLOAT_EQ(FREQUENCY_STEPS[2 + k], static_cast<float>(expected)) << "k " << k;
  }
}

// Two equal neighbours would leave the nearest index ambiguous.
TEST(StepTables, EveryTableRisesStrictly) {
  struct Table {
    const char* name;
    const float* values;
    size_t count;
  } tables[] = {
      {"ratio", RATIO_STEPS.data(), RATIO_STEPS.size()},
      {"fader", FADER_STEPS.data(), FADER_STEPS.size()},
      {"frequency", FREQUENCY_STEPS.data(), FREQUENCY_STEPS.size()},
      {"Q", Q_STEPS.data(), Q_STEPS.size()},
  };
  for (const Table& t : tables)
    for (size_t i = 1; i < t.count; ++i) EXPECT_LT(t.values[i - 1], t.values[i]) << t.name << " entry " << i;
}

// Type 18 covers frequency entries 0 to 236, type 19 covers 1 to 237 and type 20 covers 1 to 236,
// hence 237, 237 and 236 entries.
TEST(StepTables, TypeRanges) {
  struct Case {
    int type;
    int count;
    float first;
    float last;
  } cases[] = {
      {11, 47, 1.0f, 20.0f},   {14, 91, -120.0f, 10.0f},   {15, 91, -120.0f, 10.0f}, {18, 237, 19.6f, 20000.0f},
      {19, 237, 19.7f, 20600.0f}, {20, 236, 19.7f, 20000.0f}, {22, 67, 0.6f, 28.076f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const StepTable t = step_table(c.type);
    // Stops the test here on null, because the checks below read through the pointer.
    ASSERT_NE(t.values, nullptr);
    EXPECT_EQ(t.count, c.count);
    EXPECT_FLOAT_EQ(t.values[0], c.first);
    EXPECT_FLOAT_EQ(t.values[t.count - 1], c.last);
  }
  EXPECT_EQ(step_table(9).values, nullptr);
}

// Ratio 2.25 lies midway between entries 10 (2.0) and 11 (2.5) and goes to 11. Values outside a
// range land on its nearest end. 1000 Hz is closest to 990, which is index 134 for type 18 but 133
// for type 20, whose range starts one entry later.
TEST(StepTables, NearestIndex) {
  struct Case {
    int type;
    double x;
    int index;
  } cases[] = {
      // ends
      {14, -200, 0}, {14, -120, 0}, {14, 10, 90}, {14, 20, 90}, {14, 0, 69},
      // ties go to the upper entry, also where float entries make the midpoint inexact
      {14, -109.5, 1}, {14, -109.6, 0}, {14, -53.5, 7}, {14, -7.3, 53}, {14, -7.31, 52}, {14, -7.29, 53},
      {14, -0.25, 69}, {14, 0.25, 70}, {15, -7.3, 53},
      {11, 2.25, 11}, {11, 2.2, 10}, {11, 1.05, 1}, {11, 0.5, 0}, {11, 25, 46},
      {22, 0.618, 1}, {22, 0.617, 0}, {22, 1.0, 9}, {22, 0.5, 0}, {22, 30, 66},
      {18, 20.3, 3}, {18, 20.29, 2},
      // frequency indexes count within the type's own range
      {18, 19.6, 0}, {19, 19.6, 0}, {19, 19.7, 0}, {20, 19.7, 0}, {18, 20000, 236}, {19, 20600, 236},
      {20, 20600, 235}, {18, 1000, 134}, {20, 1000, 133},
      // types without a table
      {9, -20, -1}, {0, 5, -1}, {23, 1, -1}, {24, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " x " << c.x);
    EXPECT_EQ(step_index(c.type, c.x), c.index);
  }
}

}  // namespace
