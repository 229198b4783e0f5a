#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/model/param_ids.h"
#include "core/tools/channel_copy.h"
#include "support/model_fixture.h"

namespace {

int fader_moves[40];

class ChannelCopyTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    copy_in_progress = false;
    for (int& n : fader_moves) n = 0;
  }
  static int queued_writes() {
    int n = 0;
    for (ParamId id = 0; id < PARAM_COUNT; ++id) n += queue_has(write_queue, id);
    return n;
  }
};

TEST_F(ChannelCopyTest, InputCopiesEverySlotToEachTarget) {
  for (int slot = 0; slot < INPUT_SLOTS; ++slot) param_store[input_param(0, slot)] = static_cast<uint16_t>(100 + slot);
  ui_handlers.top_bar_show_fader = [](int, int channel, double) { ++fader_moves[channel]; };
  copy_input(1, 0);
  copy_input(2, 0);
  EXPECT_TRUE(copy_in_progress);
  EXPECT_EQ(queued_writes(), 2 * INPUT_SLOTS);
  for (int t : {1, 2})
    for (int slot = 0; slot < INPUT_SLOTS; ++slot) EXPECT_EQ(param_get(input_param(t, slot)), 100 + slot) << t << " " << slot;
  // The small fader of each target follows.
  EXPECT_EQ(fader_moves[1], 1);
  EXPECT_EQ(fader_moves[2], 1);
  copy_writes_drained();
  EXPECT_FALSE(copy_in_progress);
}

TEST_F(ChannelCopyTest, SameStripNothingAndStereoLeftBusKeepsSlot13) {
  copy_input(3, 3);
  copy_output(2, 2);
  EXPECT_FALSE(copy_in_progress);
  EXPECT_EQ(queued_writes(), 0);

  // Slot 13 (the right monitor send of a stereo pair) is never taken from the source when
  // either bus is a stereo left member; a mono bus keeps its two sends equal through the
  // partner rule of slot 12.
  struct Case {
    int target, source;
    bool slot13_copied;
  } cases[] = {{0, 4, false}, {4, 0, false}, {0, 8, false}, {1, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ModelTest::reset_model();
    for (int slot = 0; slot < OUTPUT_SLOTS; ++slot) {
      param_store[output_param(c.source, slot)] = static_cast<uint16_t>(7 + slot);
      param_store[output_param(c.target, slot)] = 3;
    }
    const bool source_stereo = c.source == 4 || c.source == 8;
    if (!source_stereo) param_store[output_param(c.source, 13)] = param_store[output_param(c.source, 12)];
    copy_output(c.target, c.source);
    EXPECT_EQ(param_get(output_param(c.target, 13)) == param_get(output_param(c.source, 13)), c.slot13_copied);
    EXPECT_EQ(param_get(output_param(c.target, 12)), 7 + 12);
    EXPECT_EQ(param_get(output_param(c.target, 47)), 7 + 47);
  }
}

}  // namespace
