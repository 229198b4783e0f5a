// The random operator's own tools: its table of write scopes (a scope too wide hides a
// stray write, one too narrow cries wolf) and the stand-in's one-line store dump.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/model/param_store.h"
#include "monkey/monkey.h"
#include "support/sim_process.h"

namespace {

// Which records (kind, channel) a scope covers whole, and which it touches at all.
bool covers(const IdSet& ids, ParamId first, int count) {
  for (int i = 0; i < count; ++i)
    if (!ids.test(first + i)) return false;
  return true;
}
bool touches(const IdSet& ids, ParamId first, int count) {
  for (int i = 0; i < count; ++i)
    if (ids.test(first + i)) return true;
  return false;
}

class MonkeyScope : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int id = 0; id < PARAM_COUNT; ++id) param_store[id] = 0;
    scope_note_read_finished();
  }
  void TearDown() override { SetUp(); }
};

TEST_F(MonkeyScope, AStripTakesItsStereoPartnerAndTheHiddenTwinsAndNothingElse) {
  struct Case {
    int kind, channel;
    std::vector<int> whole;  // channels of the same kind covered whole
  };
  const Case CASES[] = {
      {KIND_INPUT, 3, {3}},          {KIND_INPUT, 8, {8, 9, 10, 11}}, {KIND_INPUT, 9, {8, 9, 10, 11}},
      {KIND_INPUT, 24, {24, 25}},    {KIND_OUTPUT, 4, {4, 5}},        {KIND_OUTPUT, 8, {8, 9}},
      {KIND_OUTPUT, 2, {2}},         {KIND_EFFECT, 1, {1}},
  };
  for (const Case& c : CASES) {
    IdSet ids;
    scope_add_strip(ids, c.kind, c.channel);
    const int first = c.kind == KIND_INPUT ? INPUT_FIRST : c.kind == KIND_OUTPUT ? OUTPUT_FIRST : EFFECT_FIRST;
    const int slots = c.kind == KIND_INPUT ? INPUT_SLOTS : c.kind == KIND_OUTPUT ? OUTPUT_SLOTS : EFFECT_SLOTS;
    size_t expected = 0;
    for (int ch : c.whole) {
      EXPECT_TRUE(covers(ids, static_cast<ParamId>(first + slots * ch), slots)) << c.kind << "/" << c.channel << ": " << ch;
      expected += static_cast<size_t>(slots);
    }
    EXPECT_EQ(ids.count(), expected) << c.kind << "/" << c.channel;
  }
}

TEST_F(MonkeyScope, LinkGroupsAsTheLastFullReadLeftThemAndAsTheStoreHoldsThemNow) {
  // Inputs 0 and 3 share group 1 at the read; input 5 joins group 1 later (the program's
  // table does not change until the next read, but a scope as wide as either is fair).
  param_store[link_group_param(0)] = 1;
  param_store[link_group_param(3)] = 1;
  scope_note_read_finished();
  param_store[link_group_param(5)] = 1;
  IdSet ids;
  scope_add_strip(ids, KIND_INPUT, 0);
  EXPECT_TRUE(covers(ids, input_param(3, 0), INPUT_SLOTS));
  EXPECT_TRUE(covers(ids, input_param(5, 0), INPUT_SLOTS));
  EXPECT_FALSE(touches(ids, input_param(1, 0), INPUT_SLOTS));
  // A lone member links nothing.
  IdSet alone;
  param_store[link_group_param(7)] = 2;
  scope_add_strip(alone, KIND_INPUT, 7);
  EXPECT_EQ(alone.count(), static_cast<size_t>(INPUT_SLOTS));
}

TEST_F(MonkeyScope, AGroupAcrossKindsLandsWhereTheSourceKindsNumberingPutsIt) {
  // Input 0 grouped with strip 26 (output 0): the targets are counted in input records,
  // 26 x 58 + 64 = 1572 on, which is where output 0 and 1 lie.
  param_store[link_group_param(0)] = 3;
  param_store[link_group_param(26)] = 3;
  scope_note_read_finished();
  IdSet ids;
  scope_add_strip(ids, KIND_INPUT, 0);
  EXPECT_TRUE(covers(ids, 1572, INPUT_SLOTS));
  EXPECT_FALSE(ids.test(1572 + INPUT_SLOTS));
}

TEST_F(MonkeyScope, ADcaReachesItsMembersByTheMask) {
  // High word: bit 31 (effect 2) and bit 22 (output 0); low word: bits 0 and 21 (inputs).
  param_store[dca_param(1, 3)] = 0x8040;
  param_store[dca_param(1, 4)] = 0x0001;
  param_store[dca_param(1, 3)] |= 0x0020;  // bit 21
  IdSet ids;
  scope_add_strip(ids, KIND_DCA, 1);
  EXPECT_TRUE(covers(ids, dca_param(1, 0), DCA_SLOTS));
  EXPECT_TRUE(covers(ids, input_param(0, 0), INPUT_SLOTS));
  EXPECT_TRUE(covers(ids, input_param(21, 0), INPUT_SLOTS));
  EXPECT_TRUE(covers(ids, output_param(0, 0), OUTPUT_SLOTS));
  EXPECT_TRUE(covers(ids, effect_param(1, 0), EFFECT_SLOTS));
  EXPECT_FALSE(touches(ids, input_param(1, 0), INPUT_SLOTS));
  EXPECT_FALSE(touches(ids, effect_param(0, 0), EFFECT_SLOTS));
}

TEST_F(MonkeyScope, PanelKeysReachTheStripTheyToggleAndPageKeysNothing) {
  struct Case {
    int code;
    ParamId must;  // an id the key writes
  };
  const Case CASES[] = {{25, input_param(0, 6)},  {34, input_param(24, 6)},   {35, effect_param(0, 1)},
                        {37, output_param(8, 2)}, {42, output_param(4, 2)},   {43, input_param(0, 19)},
                        {52, input_param(24, 19)}, {54, effect_param(1, 12)}, {55, output_param(8, 12)},
                        {60, output_param(4, 12)}};
  for (const Case& c : CASES) {
    IdSet ids;
    scope_add_key(ids, c.code);
    EXPECT_TRUE(ids.test(c.must)) << "key " << c.code;
  }
  for (int code : {0, 3, 4, 5, 6, 7, 16, 17, 19, 24, 61}) {
    IdSet ids;
    scope_add_key(ids, code);
    EXPECT_TRUE(ids.none()) << "key " << code;
  }
}

// The stand-in's whole store in one answer, for comparing it with the program's.
TEST(StandInDump, OneLineOfEveryValueLiveOrOfAMode) {
  SimProcess sim({});
  ASSERT_TRUE(sim.ready()) << sim.errors();
  sim.command("push 100 7");
  ASSERT_TRUE(sim.wait_for("ok\n", 2000));
  auto values_of = [&](const std::string& head) {
    const size_t from = sim.output().size();
    sim.command(head == "store " ? "dump" : "dump mode 3");
    EXPECT_TRUE(sim.wait_for("ok\n", 2000, from));
    const size_t at = sim.output().find(head, from);
    std::istringstream words(sim.output().substr(at, sim.output().find('\n', at) - at));
    std::string word;
    words >> word;
    if (head != "store ") words >> word;  // the mode's number
    std::vector<long> values;
    for (long v; words >> v;) values.push_back(v);
    return values;
  };
  const std::vector<long> live = values_of("store ");
  ASSERT_EQ(live.size(), static_cast<size_t>(PARAM_COUNT));
  EXPECT_EQ(live[100], 7);
  EXPECT_EQ(values_of("modestore 3 ").size(), static_cast<size_t>(PARAM_COUNT));
  for (const char* wrong : {"dump mode 0", "dump mode 17", "dump 5", "dump mode 3 4"}) {
    const size_t from = sim.output().size();
    sim.command(wrong);
    EXPECT_TRUE(sim.wait_for("error: usage: dump [mode N]\n", 2000, from)) << wrong;
  }
}

}  // namespace
