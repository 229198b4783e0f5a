/*
 * Exercises the parameter store's write paths: param_set, param_set_linked, param_apply and
 * param_report_value. Most tests write one id and then look at shared global state: param_store
 * compared with the defaults, the entries of write_queue, and the logs filled by the UI handlers.
 * Those globals carry over from one write to the next, so a test that writes in several
 * independent rounds calls reset_model between them. Linked writes get the widest cover, since one
 * call can spread to a partner, a twin pair, a link group or the members of a DCA.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "core/model/param_descriptor.h"
#include "support/model_fixture.h"

namespace {

// Every id whose value differs from the defaults, with its new value.
std::map<int, uint16_t> changed_ids() {
  // A write that stores the default value leaves no trace here, so the tests pick values that
  // differ from the defaults.
  std::map<int, uint16_t> changed;
  for (int id = 0; id < PARAM_COUNT; ++id)
    if (param_store[id] != default_value(static_cast<ParamId>(id))) changed[id] = param_store[id];
  return changed;
}

// Shows writes that changed_ids cannot, such as clearing a slot that was already 0.
std::set<int> queued_writes() {
  std::set<int> ids;
  for (int id = 0; id < PARAM_COUNT; ++id)
    if (queue_has(write_queue, static_cast<ParamId>(id))) ids.insert(id);
  return ids;
}

using StoreTest = ModelTest;

TEST_F(StoreTest, IdsBeyondTheStoreReadZeroAndAreNeverWritten) {
  EXPECT_EQ(param_get(2607), 0);
  EXPECT_EQ(param_get(0xFFFF), 0);
  param_set(2607, 5);
  param_set_linked(2607, 5);
  param_apply(2607, 5);
  EXPECT_TRUE(changed_ids().empty());
  EXPECT_TRUE(queued_writes().empty());
  EXPECT_FALSE(write_queue.not_empty);
}

// Inputs 8 to 11 act as two stereo pairs, and a write to input 8 or 9 is repeated two channels
// higher. Writing slot 19 of input 8 also sets slot 20 of input 9, clears the two opposite sends
// (slot 20 of 8, slot 19 of 9), and gives inputs 10 and 11 the same four values.
TEST_F(StoreTest, LinkedWritesReachPartnersTwinsAndClearCrossedSends) {
  // Must differ from the default of every id expected to take it, or changed_ids would not report
  // the write.
  const uint16_t v = 1000;
  struct Case {
    const char* what;
    ParamId id;
    std::map<int, uint16_t> expected;  // every id that must differ from its default
  } cases[] = {
      {"mono input fader", input_param(3, 8), {{input_param(3, 8), v}}},
      {"mono monitor send pairs with its own right send", input_param(3, 19),
       {{input_param(3, 19), v}, {input_param(3, 20), v}}},
      {"stereo input monitor: crossed pair cleared, twins follow",
       input_param(8, 19),
       {{input_param(8, 19), v},
        {input_param(9, 20), v},
        {input_param(8, 20), 0},
        {input_param(9, 19), 0},
        {input_param(10, 19), v},
        {input_param(11, 20), v},
        {input_param(10, 20), 0},
        {input_param(11, 19), 0}}},
      {"stereo input slot 17 has no partner", input_param(24, 17), {{input_param(24, 17), v}}},
      {"stereo input slot 5 mirrors to the right member", input_param(24, 5),
       {{input_param(24, 5), v}, {input_param(25, 5), v}}},
      {"mono output monitor", output_param(2, 12), {{output_param(2, 12), v}, {output_param(2, 13), v}}},
      {"stereo output monitor",
       output_param(4, 12),
       {{output_param(4, 12), v}, {output_param(5, 13), v}}},  // bus 4 slot 13 and bus 5 slot 12 stay 0
      {"stereo output fader", output_param(8, 0), {{output_param(8, 0), v}, {output_param(9, 0), v}}},
      {"effect monitor", effect_param(1, 12), {{effect_param(1, 12), v}, {effect_param(1, 13), v}}},
      {"twin of channel 9", input_param(9, 4), {{input_param(9, 4), v}, {input_param(11, 4), v}}},
  };
  for (const Case& c : cases) {
    reset_model();
    param_set_linked(c.id, v);
    // Comparing the whole map also catches stray writes to other ids. Cleared input sends show up
    // as 0 because their default is not 0.
    EXPECT_EQ(changed_ids(), c.expected) << c.what;
    for (auto [id, value] : c.expected) EXPECT_TRUE(queue_has(write_queue, static_cast<ParamId>(id))) << c.what << id;
  }
  // The crossed sends were already 0 on the outputs, yet clearing them queues them too.
  reset_model();
  param_set_linked(output_param(4, 12), v);
  EXPECT_EQ(queued_writes(), (std::set<int>{output_param(4, 12), output_param(5, 13), output_param(4, 13),
                                            output_param(5, 12)}));
}

TEST_F(StoreTest, WriteQueueEntriesKeepTheirTopBitsAndRearm) {
  // 0xC3 is 1100 0011 and the expected 0xE0 is 1110 0000: the top two bits survive, bit 0x20 gets
  // set and the old low bits are dropped.
  write_queue.pending[input_param(0, 8)] = 0xC3;
  param_set(input_param(0, 8), 7);
  EXPECT_EQ(write_queue.pending[input_param(0, 8)], 0xE0);
  EXPECT_TRUE(write_queue.not_empty);
}

// Kept at namespace scope so that the handler lambdas can fill them without capturing anything.
std::vector<std::tuple<int, int, int>> g_notified;
std::vector<std::tuple<int, int, double>> g_faders;

void record_changes() {
  g_notified.clear();
  g_faders.clear();
  ui_handlers.param_changed = [](ParamId id, uint16_t value, int pushed) { g_notified.emplace_back(id, value, pushed); };
  ui_handlers.top_bar_show_fader = [](int kind, int channel, double display) {
    g_faders.emplace_back(kind, channel, display);
  };
}

TEST_F(StoreTest, ApplyNotifiesThePageAndMovesTheTopBarFader) {
  record_changes();
  param_set_linked(input_param(0, 8), 1100);
  EXPECT_TRUE(g_notified.empty());  // the touched control already shows its value
  param_apply(input_param(2, 8), 1100);
  ASSERT_EQ(g_notified.size(), 1u);
  EXPECT_EQ(g_notified[0], std::make_tuple(int{input_param(2, 8)}, 1100, 0));
  ASSERT_EQ(g_faders.size(), 1u);
  // Raw 1200 is 0 dB and one step is a tenth, so 1100 gives (1100 - 1200) / 10 = -10.0.
  EXPECT_EQ(g_faders[0], std::make_tuple(int{KIND_INPUT}, 2, -10.0));
  param_apply(input_param(2, 7), 50);  // not a fader: no top bar
  EXPECT_EQ(g_faders.size(), 1u);
  ui_handlers = {};
  param_apply(input_param(2, 8), 900);  // no handlers installed: skipped
}

TEST_F(StoreTest, LinkGroupsMoveTogetherExceptForRemoteValues) {
  // Indexed by strip, with the outputs after the inputs: output 1 is strip 27, so output 0 would
  // be 26. The value is the group number, and strips left at 0 do not move with the others.
  int groups[STRIP_COUNT] = {};
  groups[1] = groups[3] = groups[5] = 2;  // inputs 1, 3, 5
  groups[27] = groups[28] = 1;            // outputs 1, 2
  link_table_build(groups, STRIP_COUNT);
  record_changes();

  param_set_linked(input_param(3, 4), 30);
  EXPECT_EQ(changed_ids(), (std::map<int, uint16_t>{{input_param(3, 4), 30}, {input_param(1, 4), 30},
                                                     {input_param(5, 4), 30}}));
  EXPECT_EQ(g_notified.size(), 2u);  // the other members' controls follow

  reset_model();
  link_table_build(groups, STRIP_COUNT);
  param_set_linked(output_param(2, 0), 800);
  EXPECT_EQ(changed_ids(), (std::map<int, uint16_t>{{output_param(2, 0), 800}, {output_param(1, 0), 800}}));

  reset_model();
  // Input 3 has to be linked again here; otherwise the last check would pass simply because no
  // group exists, not because applying_remote holds the group back.
  link_table_build(groups, STRIP_COUNT);
  applying_remote = true;
  param_set_linked(input_param(3, 4), 30);
  applying_remote = false;
  EXPECT_EQ(changed_ids(), (std::map<int, uint16_t>{{input_param(3, 4), 30}}));
}

// A DCA write reaches each member as a linked write would, so stereo partners and twins follow
// although only one channel of them is in the mask.
TEST_F(StoreTest, DcaChangesReachEveryMemberWithPartners) {
  // DCA 2: inputs 2 and 8, output 4, effect engine 2.
  const uint32_t mask = (1u << 2) | (1u << 8) | (1u << (22 + 4)) | (1u << 31);
  // The 32-bit member mask is split over two slots, high half first. Inputs count from bit 0,
  // outputs from bit 22, and bit 31 is the effect engine with index 1. Here the mask is
  // 0x84000104, stored as 0x8400 and 0x0104.
  param_store[dca_param(1, 3)] = static_cast<uint16_t>(mask >> 16);
  param_store[dca_param(1, 4)] = static_cast<uint16_t>(mask & 0xFFFF);
  param_store[input_param(2, 8)] = 300;  // moved on its own before: still overwritten
  // The mask slots and the moved fader already differ from their defaults, so the expected map has
  // to start from them.
  const std::map<int, uint16_t> base = changed_ids();
  record_changes();

  param_set_linked(dca_param(1, 0), 1000);
  std::map<int, uint16_t> expected = base;
  for (int id : {int{dca_param(1, 0)}, int{input_param(2, 8)}, int{input_param(8, 8)}, int{input_param(9, 8)},
                 int{input_param(10, 8)}, int{input_param(11, 8)}, int{output_param(4, 0)}, int{output_param(5, 0)},
                 int{effect_param(1, 0)}})
    expected[id] = 1000;
  EXPECT_EQ(changed_ids(), expected);
  EXPECT_EQ(g_notified.size(), 4u);  // one per member

  reset_model();
  param_store[dca_param(0, 4)] = 1u << 3;  // DCA 1: input 3
  param_set_linked(dca_param(0, 1), 0);    // DCA off mutes the member
  param_set_linked(dca_param(0, 2), 1200); // monitor reaches the member's monitor send and its partner
  EXPECT_EQ(param_get(input_param(3, 6)), 0);
  EXPECT_EQ(param_get(input_param(3, 19)), 1200);
  EXPECT_EQ(param_get(input_param(3, 20)), 1200);
  param_set_linked(dca_param(0, 3), 0xFFFF);  // a mask slot propagates nothing
  // 1200 is the fader's untouched default of 0 dB, not the monitor value sent above.
  EXPECT_EQ(param_get(input_param(3, 8)), 1200);

  // The DCA's on switch reaches each member kind's own on slot, never its fader.
  struct OnCase {
    const char* member;
    uint32_t mask;
    ParamId on;
    ParamId fader;
  };
  const OnCase on_cases[] = {
      {"input 3", 1u << 3, input_param(3, 6), input_param(3, 8)},
      {"output 4", 1u << (22 + 4), output_param(4, 2), output_param(4, 0)},
      {"effect return 2", 1u << 31, effect_param(1, 1), effect_param(1, 0)},
  };
  for (const OnCase& c : on_cases) {
    reset_model();
    param_store[dca_param(0, 3)] = static_cast<uint16_t>(c.mask >> 16);
    param_store[dca_param(0, 4)] = static_cast<uint16_t>(c.mask & 0xFFFF);
    // Starting from 0 proves that the 1 came from the DCA, and 777 would expose a write landing on
    // the fader. Both go straight into the store so that no linking runs.
    param_store[c.on] = 0;
    param_store[c.fader] = 777;
    param_set_linked(dca_param(0, 1), 1);
    EXPECT_EQ(param_get(c.on), 1) << c.member;
    EXPECT_EQ(param_get(c.fader), 777) << c.member;
  }
}

// Partnership runs one way. Slot 19 of input 8 points to slot 20 of input 9, but slot 19 of input
// 9 points to its own slot 20, and the fader of input 9 has no partner at all.
TEST_F(StoreTest, PartnerTable) {
  const std::pair<ParamId, ParamId> cases[] = {
      {input_param(8, 19), input_param(9, 20)}, {input_param(8, 20), input_param(9, 19)},
      {input_param(8, 17), PARAM_NONE},        {input_param(10, 8), input_param(11, 8)},
      {input_param(9, 8), PARAM_NONE},         {input_param(9, 19), input_param(9, 20)},
      {input_param(0, 20), PARAM_NONE},        {output_param(8, 13), output_param(9, 12)},
      {output_param(0, 12), output_param(0, 13)}, {output_param(9, 12), output_param(9, 13)},
      {effect_param(0, 12), effect_param(0, 13)}, {effect_param(0, 0), PARAM_NONE},
      {dca_param(0, 0), PARAM_NONE},           {PARAM_MODE, PARAM_NONE},
      {2607, PARAM_NONE},
  };
  for (auto [id, partner] : cases) EXPECT_EQ(param_partner(id), partner) << id;
}

TEST_F(StoreTest, IndicatorHookRunsForStripParametersOnTheConsoleOnly) {
  // Static because the hook lambda captures nothing, and set to 0 separately so that a repeated
  // run in the same process starts afresh.
  static int refreshes = 0;
  refreshes = 0;
  param_indicator_hook = [] { ++refreshes; };
  param_set(input_param(0, 8), 1);
  EXPECT_EQ(refreshes, 0);
  local_device = true;
  param_set(input_param(0, 8), 2);
  param_set(PARAM_MODE, 2);
  param_set(dca_param(0, 0), 2);
  param_report_value(output_param(1, 0), 5);
  // One refresh comes from the input write and one from the reported output value; PARAM_MODE and
  // the DCA add none.
  EXPECT_EQ(refreshes, 2);
  // The hook is global, so it is removed before later tests write parameters.
  param_indicator_hook = nullptr;
}

}  // namespace
