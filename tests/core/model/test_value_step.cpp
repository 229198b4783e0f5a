/*
 * Checks step_param, which moves a parameter by one step or by a delta, stores the result and
 * returns it. Most tests go through a table: run_cases resets the store, writes the start value
 * straight into it, steps once, and compares both the returned and the stored value. How far a
 * step goes depends on the kind of parameter, and the selector picks the part of the value that
 * moves, such as a level or one of its flag bits. The last tests follow a change outwards to the
 * change handler, the write queue and the send-at-once handler, and check that a step which
 * changes nothing stays silent.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/model/value_step.h"
#include "support/param_fixture.h"

namespace {

class ValueStep : public ParamFixture {
 protected:
  // The handler is a global, so one set by a test would still be called in the tests after it.
  void TearDown() override {
    step_send_now_handler = nullptr;
    ParamFixture::TearDown();
  }
};

struct StepCase {
  const char* what;
  ParamId id;
  uint16_t start;
  int delta;
  int selector;
  uint16_t expected;
};

// The start value bypasses the normal way of changing a parameter, so it may be one that stepping
// would not produce, such as an unknown filter code or a ratio below the table.
void run_cases(const std::vector<StepCase>& cases) {
  for (const StepCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.what << ": start " << c.start << " delta " << c.delta << " selector "
                                      << c.selector);
    ParamFixture::reset_store();
    param_store[c.id] = c.start;
    EXPECT_EQ(step_param(c.id, c.delta, c.selector), c.expected);
    EXPECT_EQ(param_get(c.id), c.expected);
  }
}

const ParamId THRESHOLD = input_param(0, 29);  // type 9
const ParamId RATIO = input_param(0, 26);      // type 11
const ParamId FADER = input_param(0, 8);       // type 14
const ParamId SEND = input_param(0, 9);        // type 15
const ParamId MAKEUP = input_param(0, 31);     // type 13

// Values are tenths of a decibel with bit 15 as the sign, and a step goes to the next multiple of
// 0.5 in its direction: -20.3 (0x80CB) goes up to -20.0 (0x80C8) or down to -20.5 (0x80CD). Zero
// is plain 0 without the sign bit, so -0.5 up must not give 0x8000.
TEST_F(ValueStep, ThresholdLandsOnHalfDecibels) {
  run_cases({
      {"-20.3 up", THRESHOLD, 0x80CB, 1, 0, 0x80C8},
      {"-20.3 down", THRESHOLD, 0x80CB, -1, 0, 0x80CD},
      {"-20.0 up", THRESHOLD, 0x80C8, 1, 0, 0x80C3},
      {"-20.0 down", THRESHOLD, 0x80C8, -1, 0, 0x80CD},
      {"delta 0 goes down", THRESHOLD, 0x80CB, 0, 0, 0x80CD},
      {"only the sign counts", THRESHOLD, 0x80CB, 7, 0, 0x80C8},
      {"-0.5 up to zero", THRESHOLD, 0x8005, 1, 0, 0},
      {"0.3 down to zero", THRESHOLD, 3, -1, 0, 0},
      {"0 up", THRESHOLD, 0, 1, 0, 5},
      {"0 down", THRESHOLD, 0, -1, 0, 0x8005},
      {"top", THRESHOLD, 100, 1, 0, 100},
      {"bottom", THRESHOLD, 0x8320, -1, 0, 0x8320},
  });
}

// Ratios are stored in tenths, and the steps between them are uneven: 1.2 goes to 1.3 but 2.0 goes
// to 2.5. A delta of 0 counts as up here, while for the threshold it counts as down.
TEST_F(ValueStep, RatioMovesAlongItsTable) {
  run_cases({
      {"2.0 up", RATIO, 20, 1, 0, 25},
      {"2.5 down", RATIO, 25, -1, 0, 20},
      {"1.0 down", RATIO, 10, -1, 0, 10},
      {"20 up", RATIO, 200, 1, 0, 200},
      {"1.2 up", RATIO, 12, 1, 0, 13},
      {"delta 0 goes up", RATIO, 12, 0, 0, 13},
      {"below the table", RATIO, 5, -1, 0, 10},
  });
}

// Selector 0 moves the level, selector 1 sets or clears bit 14 and selector 2 bit 15; a positive
// delta sets the flag, 0 or less clears it. Fader steps follow a table, starting from the entry
// nearest to the level. 1127 lies midway between 1125 and 1129, is taken as 1129, and so goes up
// to 1133. From 0, which is -inf, the first step up is 210, or -99.0 dB.
TEST_F(ValueStep, FaderAndLevels) {
  run_cases({
      {"fader 0 dB up", FADER, 1200, 1, 0, 1205},
      {"fader 0 dB down", FADER, 1200, -1, 0, 1195},
      {"fader -inf down", FADER, 0, -1, 0, 0},
      {"fader -inf up", FADER, 0, 1, 0, 210},
      {"fader top", FADER, 1300, 1, 0, 1300},
      {"fader -7.3 is a tie, taken as -7.1", FADER, 1127, 1, 0, 1133},
      {"flags stay", FADER, 0xC4B0, 1, 0, 0xC4B5},
      {"bit 15 on", FADER, 1200, 1, 2, 0x84B0},
      {"bit 15 off with delta 0", FADER, 0x84B0, 0, 2, 0x04B0},
      {"bit 14 on", FADER, 1200, 5, 1, 0x44B0},
      {"bit 14 off", FADER, 0x44B0, -1, 1, 0x04B0},
      {"unknown selector", FADER, 1200, 1, 3, 1200},
      // A send ends at 0 dB, the end of its range.
      {"send 0 dB up", SEND, 1200, 1, 0, 1200},
      {"send -0.5 up", SEND, 1195, 1, 0, 1200},
      {"send -0.2 up", SEND, 1198, 1, 0, 1200},
      {"send above 0 dB up stays", SEND, 1230, 1, 0, 1230},
      {"send above 0 dB down", SEND, 1230, -1, 0, 1227},
      {"send 0 dB down", SEND, 1200, -1, 0, 1195},
      {"send flags stay at the top", SEND, 0x44B0, 1, 0, 0x44B0},
      // Make-up gain: the type's own step on the level, 0..20 dB.
      {"make-up up", MAKEUP, 1200, 1, 0, 1201},
      {"make-up top", MAKEUP, 1400, 1, 0, 1400},
      {"make-up bottom", MAKEUP, 1200, -1, 0, 1200},
      {"make-up flags stay", MAKEUP, 0x4000 | 1250, 1, 0, 0x4000 | 1251},
      {"make-up bit 15", MAKEUP, 1250, 1, 2, 0x8000 | 1250},
      {"make-up unknown selector", MAKEUP, 1250, 1, 4, 1250},
  });
}

// Here a step adds or subtracts a fixed amount within the parameter's range: 1 for most rows, 10
// for the release time, which is kept in tenths of a millisecond. It does not snap to a grid, so
// 5005 goes to 5015. The gate threshold is stored without its minus sign, so going up lowers the
// number from 80 to 79.
TEST_F(ValueStep, GenericRule) {
  run_cases({
      {"on from delta 0", input_param(0, 2), 0, 0, 0, 1},
      {"off", input_param(0, 2), 1, -1, 0, 0},
      {"pan right", input_param(0, 7), 100, 1, 0, 101},
      {"pan left", input_param(0, 7), 100, -1, 0, 99},
      {"pan L 65 right", input_param(0, 7), 35, 1, 0, 36},
      {"pan full right", input_param(0, 7), 200, 1, 0, 200},
      {"pan full left", input_param(0, 7), 0, -1, 0, 0},
      {"gate threshold up", input_param(0, 3), 80, 1, 0, 79},
      {"gate threshold down", input_param(0, 3), 80, -1, 0, 81},
      {"gate threshold top", input_param(0, 3), 0, 1, 0, 0},
      {"gate threshold bottom", input_param(0, 3), 120, -1, 0, 120},
      {"preamp top", input_param(0, 4), 45, 1, 0, 45},
      {"preamp up", input_param(0, 4), 10, 1, 0, 11},
      {"attack up", input_param(0, 27), 100, 1, 0, 101},
      {"attack bottom", input_param(0, 27), 30, -1, 0, 30},
      {"release steps 1 ms", input_param(0, 28), 5000, 1, 0, 5010},
      {"release off the grid", input_param(0, 28), 5005, 1, 0, 5015},
      {"release bottom", input_param(0, 28), 100, -1, 0, 100},
      {"delay up", output_param(0, 5), 25, 1, 0, 26},
      {"delay top", output_param(0, 5), 400, 1, 0, 400},
      {"EQ gain up", input_param(0, 40), 500, 1, 0, 501},
      {"EQ gain top", input_param(0, 40), 620, 1, 0, 620},
      {"EQ gain bottom", input_param(0, 40), 380, -1, 0, 380},
      {"polarity up", input_param(0, 5), 0, 1, 0, 1},
      {"polarity down", input_param(0, 5), 1, -1, 0, 0},
      {"shifter top", output_param(0, 3), 3, 1, 0, 3},
      {"percentage top", 2056, 100, 1, 0, 100},
      {"effect type top", effect_param(0, 40), 32, 1, 0, 32},
      {"effect type bottom", effect_param(0, 40), 1, -1, 0, 1},
      {"plain up", input_param(0, 1), 0, 1, 0, 1},
      {"plain top", input_param(0, 1), 65535, 1, 0, 65535},
  });
}

// A code holds both a filter family and a slope: selector 0 changes the family, selector 1 the
// slope. High-pass codes are even, and the matching low-pass code is one higher, so 20 and 21 are
// the same shape. A code unknown to the parameter's side becomes 8 or 9, whatever the selector.
// With a delta of 2147483647, adding it to a family index above 0 would overflow an int, so the
// limit must apply without that sum.
TEST_F(ValueStep, FilterShapes) {
  const ParamId HP = input_param(0, 34);  // type 16
  const ParamId LP = input_param(0, 36);  // type 17
  run_cases({
      {"12 dB up to 24 dB", HP, 8, 1, 1, 20},
      {"24 dB up stays", HP, 20, 1, 1, 20},
      {"Bessel 48 dB down to 24 dB", HP, 28, -1, 1, 22},
      {"Bessel 24 dB down", HP, 22, -1, 1, 10},
      {"Bessel 12 dB down stays", HP, 10, -1, 1, 10},
      {"slope delta 0 goes down", HP, 20, 0, 1, 8},
      {"Linkwitz-Riley 30 dB up ends on 24 dB", HP, 50, 1, 1, 24},
      {"Butterworth 30 dB down", HP, 46, -1, 1, 20},
      {"family up", HP, 8, 1, 0, 10},
      {"family adds delta, limited", HP, 8, 5, 0, 12},
      {"family down", HP, 12, -1, 0, 10},
      {"family delta 0", HP, 20, 0, 0, 20},
      {"family with a huge delta", HP, 8, 2147483647, 0, 12},
      {"family keeps the slope", HP, 28, -1, 0, 26},
      {"other selector", HP, 20, 1, 2, 20},
      {"low-pass code on a high-pass", HP, 21, 1, 1, 8},
      {"unknown code", HP, 5, 1, 0, 8},
      {"unknown code, other selector", HP, 5, 1, 7, 8},
      {"low-pass 24 dB up stays", LP, 21, 1, 1, 21},
      {"low-pass 12 dB up", LP, 9, 1, 1, 21},
      {"low-pass Bessel 48 dB down", LP, 29, -1, 1, 23},
      {"low-pass family", LP, 21, 2, 0, 25},
      {"high-pass code on a low-pass", LP, 20, 1, 1, 9},
      {"zero on a low-pass", LP, 0, -1, 0, 9},
  });
}

// Frequency steps grow with the frequency: 20.0 goes to 20.6 Hz, 1000 to 1019 Hz. Crossing 100 Hz
// also changes the format, so 102 down gives 0x83DB, which is 0x8000 | 987 for 98.7 Hz. Off is a
// position past the end: 0x80C4 below the high-pass range, 20600 above the low-pass range. Q is in
// hundredths, and 17.615 must round to 1762 from both directions.
TEST_F(ValueStep, FrequenciesAndQ) {
  const ParamId HP = input_param(0, 35);  // type 18
  const ParamId LP = input_param(0, 37);  // type 19
  const ParamId BAND = input_param(0, 39);  // type 20
  const ParamId Q = input_param(0, 41);   // type 22
  run_cases({
      {"high-pass off down", HP, 0x80C4, -1, 0, 0x80C4},
      {"high-pass off up", HP, 0x80C4, 1, 0, 0x80C5},
      {"high-pass 20.0 up", HP, 0x80C8, 1, 0, 0x80CE},
      {"high-pass 19593 up", HP, 19593, 1, 0, 20000},
      {"high-pass top", HP, 20000, 1, 0, 20000},
      {"low-pass off up", LP, 20600, 1, 0, 20600},
      {"low-pass off down", LP, 20600, -1, 0, 20000},
      {"low-pass bottom", LP, 0x80C5, -1, 0, 0x80C5},
      {"low-pass 20000 up to off", LP, 20000, 1, 0, 20600},
      {"band top", BAND, 20000, 1, 0, 20000},
      {"band bottom", BAND, 0x80C5, -1, 0, 0x80C5},
      {"band 102 down to tenths", BAND, 102, -1, 0, 0x83DB},
      {"band 98.7 up to whole hertz", BAND, 0x83DB, 1, 0, 102},
      {"band 1000 up", BAND, 1000, 1, 0, 1019},
      {"Q 1 up", Q, 100, 1, 0, 107},
      {"Q 1 down", Q, 100, -1, 0, 96},
      {"Q bottom", Q, 60, -1, 0, 60},
      {"Q top", Q, 2808, 1, 0, 2808},
      {"Q onto the half 17.615", Q, 1662, 1, 0, 1762},
      {"Q down onto 17.615", Q, 1867, -1, 0, 1762},
  });
}

// Unlike most parameters, these add the whole delta, and their upper limit comes from the effect
// type stored beside them: 28 + 5 stops at 30 for type 3, while type 8 lets A reach 135. With an
// unknown type the result is 0.
TEST_F(ValueStep, EffectParametersAddDeltaWithinTheEffectRange) {
  const ParamId TYPE = effect_param(0, 40);
  const ParamId A = effect_param(0, 41);
  const ParamId B = effect_param(0, 42);
  struct Case {
    const char* what;
    uint16_t effect_type;
    ParamId id;
    uint16_t start;
    int delta;
    uint16_t expected;
  } cases[] = {
      {"plate A top", 3, A, 30, 1, 30},       {"plate B bottom", 3, B, 0, -1, 0},
      {"A adds delta", 3, A, 10, 5, 15},      {"A limited", 3, A, 28, 5, 30},
      {"A of a long delay", 8, A, 130, 10, 135}, {"B limited", 3, B, 98, 5, 100},
      {"B down", 3, B, 50, -3, 47},           {"A delta 0", 3, A, 10, 0, 10},
      {"A with a huge delta", 3, A, 10, 2147483647, 30},
      {"unknown effect: A", 0, A, 5, 1, 0},   {"unknown effect: B", 33, B, 5, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_store();
    param_store[TYPE] = c.effect_type;
    param_store[c.id] = c.start;
    EXPECT_EQ(step_param(c.id, c.delta, 0), c.expected);
    EXPECT_EQ(param_get(c.id), c.expected);
  }
  // Engine 2 reads its own effect type.
  reset_store();
  param_store[effect_param(0, 40)] = 3;   // A max 30
  param_store[effect_param(1, 40)] = 24;  // A max 135
  // 30 is already the top for engine 1's type, so reaching 31 proves that the limit came from the
  // second engine.
  param_store[effect_param(1, 41)] = 30;
  EXPECT_EQ(step_param(effect_param(1, 41), 1, 0), 31);
}

// The handlers in the tests below are lambdas without captures, so they record into these globals.
// Each test clears its list before using it.
std::vector<std::pair<ParamId, uint16_t>> g_changed;
std::vector<std::pair<ParamId, uint16_t>> g_sent;

TEST_F(ValueStep, ChangesAreAppliedAndNotifiedUnchangedOnesAreNot) {
  g_changed.clear();
  ui_handlers.param_changed = [](ParamId id, uint16_t value, int) { g_changed.push_back({id, value}); };
  const ParamId pan = input_param(3, 7);

  EXPECT_EQ(step_param(pan, 1, 0), 101);
  ASSERT_EQ(g_changed.size(), 1u);
  EXPECT_EQ(g_changed[0], std::make_pair(pan, uint16_t{101}));
  EXPECT_TRUE(queue_has(write_queue, pan));

  g_changed.clear();
  // The first step left pan in write_queue. The last check on the queue therefore relies on the
  // reset emptying it as well as restoring the values.
  reset_store();
  param_store[pan] = 200;
  EXPECT_EQ(step_param(pan, 1, 0), 200);
  EXPECT_TRUE(g_changed.empty());
  EXPECT_FALSE(queue_has(write_queue, pan));

  // The stereo partner follows through param_apply.
  EXPECT_EQ(step_param(input_param(8, 8), -1, 0), 1195);
  // Only input 8 was stepped, from its default of 1200, yet input 9 must hold the same 1195.
  EXPECT_EQ(param_get(input_param(9, 8)), 1195);

  EXPECT_EQ(step_param(2607, 1, 0), 0);
}

TEST_F(ValueStep, EffectNumberIsSentAtOnceWhenItChanges) {
  g_sent.clear();
  // Unset handler: stepping still stores.
  EXPECT_EQ(step_param(PARAM_EFFECT_NUMBER_1, 1, 0), 2);

  step_send_now_handler = [](ParamId id, uint16_t value) { g_sent.push_back({id, value}); };
  EXPECT_EQ(step_param(PARAM_EFFECT_NUMBER_2, 1, 0), 2);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0], std::make_pair(PARAM_EFFECT_NUMBER_2, uint16_t{2}));
  EXPECT_TRUE(queue_has(write_queue, PARAM_EFFECT_NUMBER_2));

  g_sent.clear();
  // 32 is the top, so the step changes nothing and must send nothing, even with the handler set.
  param_store[PARAM_EFFECT_NUMBER_1] = 32;
  EXPECT_EQ(step_param(PARAM_EFFECT_NUMBER_1, 1, 0), 32);
  EXPECT_TRUE(g_sent.empty());

  // Other parameters never go out at once.
  step_param(input_param(0, 7), 1, 0);
  EXPECT_TRUE(g_sent.empty());
}

}  // namespace
