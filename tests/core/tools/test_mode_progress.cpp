#include <gtest/gtest.h>

#include <vector>

#include "core/link/mode_ops.h"
#include "core/tools/mode_progress.h"
#include "core/tools/scene_job.h"
#include "support/model_fixture.h"

namespace {

class ModeProgressTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    mode_progress = {};
    recall_operation = {};
    save_operation = {};
  }
  void TearDown() override {
    mode_progress = {};
    scene_job = {};
    ModelTest::TearDown();
  }
  // Ticks until the operation is over (at most 100); the events with their tick numbers.
  std::vector<std::pair<int, ModeProgressEvent>> run(int confirm_at_tick, ModeOpKind kind) {
    std::vector<std::pair<int, ModeProgressEvent>> events;
    for (int t = 1; t <= 100 && mode_operation_running(); ++t) {
      if (t == confirm_at_tick) (kind == MODE_OP_RECALL ? recall_operation : save_operation).confirmed = true;
      const ModeProgressEvent e = mode_operation_tick();
      if (e != MODE_PROGRESS_NONE) events.emplace_back(t, e);
    }
    return events;
  }
};

TEST_F(ModeProgressTest, BoxAtTickFourSuccessOnConfirmationFailureAfterTick48) {
  using Events = std::vector<std::pair<int, ModeProgressEvent>>;
  struct Case {
    ModeOpKind kind;
    int confirm_at;  // 0: never
    Events expected;
  } cases[] = {
      // Confirmed within 300 ms: only the success, never the box.
      {MODE_OP_RECALL, 3, {{3, MODE_PROGRESS_SUCCESS}}},
      {MODE_OP_RECALL, 20, {{4, MODE_PROGRESS_SHOW}, {20, MODE_PROGRESS_SUCCESS}}},
      {MODE_OP_SAVE, 48, {{4, MODE_PROGRESS_SHOW}, {48, MODE_PROGRESS_SUCCESS}}},
      {MODE_OP_SAVE, 0, {{4, MODE_PROGRESS_SHOW}, {49, MODE_PROGRESS_FAILURE}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.confirm_at);
    mode_progress = {};
    recall_pending = save_pending = 0;
    ASSERT_TRUE(mode_operation_start(c.kind, 7));
    EXPECT_EQ(c.kind == MODE_OP_RECALL ? recall_pending : save_pending, 7);
    EXPECT_EQ(run(c.confirm_at, c.kind), c.expected);
    EXPECT_FALSE(mode_operation_running());
  }
}

TEST_F(ModeProgressTest, OnlyOneOperationAtATimeAndOnlyModes1To16) {
  EXPECT_FALSE(mode_operation_start(MODE_OP_RECALL, 0));
  EXPECT_FALSE(mode_operation_start(MODE_OP_RECALL, 17));
  ASSERT_TRUE(mode_operation_start(MODE_OP_RECALL, 3));
  // A second press while it runs (a recall or a save) starts nothing.
  EXPECT_FALSE(mode_operation_start(MODE_OP_RECALL, 4));
  EXPECT_FALSE(mode_operation_start(MODE_OP_SAVE, 4));
  EXPECT_EQ(recall_pending, 3);
  EXPECT_EQ(save_pending, 0);
  // A confirmation of another mode is not this one's.
  mode_recall_confirmed(4);
  EXPECT_EQ(mode_operation_tick(), MODE_PROGRESS_NONE);
  mode_recall_confirmed(3);
  EXPECT_EQ(mode_operation_tick(), MODE_PROGRESS_SUCCESS);
  EXPECT_TRUE(mode_operation_start(MODE_OP_SAVE, 4));
}

TEST_F(ModeProgressTest, KeysWaitForAPendingRequestOfTheirKindAndForATransfer) {
  struct Case {
    const char* name;
    int recall, save;
    bool transfer;
    bool recall_key, save_key;
  } cases[] = {
      {"idle", 0, 0, false, true, true},
      {"recall pending", 4, 0, false, false, true},
      {"save pending", 0, 3, false, true, false},
      {"scene transfer", 0, 0, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recall_pending = c.recall;
    save_pending = c.save;
    scene_job.stage = c.transfer ? SCENE_STAGE_VALUES : SCENE_STAGE_IDLE;
    EXPECT_EQ(mode_key_allowed(MODE_OP_RECALL), c.recall_key);
    EXPECT_EQ(mode_key_allowed(MODE_OP_SAVE), c.save_key);
  }
  scene_job = {};
  recall_pending = 0;
  // A save button while a save is pending: the device takes no second one, so no
  // progress starts that the first one's confirmation would end in success.
  save_pending = 3;
  EXPECT_FALSE(mode_operation_start(MODE_OP_SAVE, 5));
  EXPECT_FALSE(mode_operation_running());
  EXPECT_TRUE(mode_operation_start(MODE_OP_RECALL, 5));
  EXPECT_FALSE(mode_key_allowed(MODE_OP_SAVE));  // an operation runs
}

}  // namespace
