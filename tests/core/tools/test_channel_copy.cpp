#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/base/timer.h"
#include "core/link/connection.h"
#include "core/link/link_hooks.h"
#include "core/link/link_service.h"
#include "core/link/link_watchdog.h"
#include "core/link/protocol.h"
#include "core/link/transport.h"
#include "core/model/param_ids.h"
#include "core/tools/channel_copy.h"
#include "support/fake_clock.h"
#include "support/fake_link.h"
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

// The copy against the link: the device answers, falls silent, or the program runs
// without a device. "Done" must mean every copied write was acknowledged.
class CopyLinkTest : public ChannelCopyTest {
 protected:
  void SetUp() override {
    ChannelCopyTest::SetUp();
    copy_failed = false;
    fake_link::install(TRANSPORT_UDP);
    link_hooks.writes_drained = copy_writes_drained;
    device_address = 0x7F000002;
    link_online = false;
  }
  void TearDown() override {
    link_hooks.writes_drained = nullptr;
    device_address = 0;
    link_online = false;
    link_watchdog_reset();
    timer_delete_all();
    ChannelCopyTest::TearDown();
  }
  // A poll answer: the device is heard (and the watchdog sees it online).
  void heard() {
    fake_link::arrive(fake_link::pairs(CMD_PARAM_GET, {{PARAM_KEEPALIVE, 0}}));
    link_service();
    link_watchdog();
  }
  // Turns the link for `ms`; an answering device acknowledges every write as it comes.
  void run(uint32_t ms, bool answering) {
    for (uint32_t t = 0; t < ms; t += 20) {
      clock.advance(20);
      link_service();
      for (const fake_link::Bytes& f : fake_link::take_sent())
        if (answering && f[2] == CMD_PARAM_SET) fake_link::arrive(f);
    }
    link_service();
  }
  // Ends in one of three ways: still running, done, failed.
  static const char* outcome() { return copy_in_progress ? "running" : copy_failed ? "failed" : "done"; }
  FakeClock clock{50000};
};

TEST_F(CopyLinkTest, DoneOnlyOnceEveryWriteIsAcknowledged) {
  heard();
  copy_input(1, 0);
  copy_input(2, 0);
  run(20, true);  // the first 60 of 116 writes are acknowledged
  copy_check();
  EXPECT_STREQ(outcome(), "running");
  run(200, true);
  EXPECT_STREQ(outcome(), "done");
  EXPECT_EQ(queued_writes(), 0);
}

TEST_F(CopyLinkTest, WritesParkedDuringASilenceAreNoCompletion) {
  // Silent through the parking and past the link's loss: the parked writes will be
  // forgotten, so the copy failed, though the write queue drained long before.
  heard();
  copy_input(1, 0);
  run(1000, false);
  EXPECT_FALSE(write_queue.not_empty);
  copy_check();
  EXPECT_STREQ(outcome(), "running");
  clock.advance(LINK_SILENCE_MS);
  link_watchdog();
  ASSERT_FALSE(link_watchdog_online());
  copy_check();
  EXPECT_STREQ(outcome(), "failed");
  // The next copy starts afresh and can succeed.
  heard();
  heard();  // forgets the parked writes, then the link is up again
  copy_input(3, 0);
  run(300, true);
  EXPECT_STREQ(outcome(), "done");
}

TEST_F(CopyLinkTest, ParkedWritesSentAgainWhenTheDeviceIsBackCompleteTheCopy) {
  heard();
  copy_input(1, 0);
  run(1000, false);
  ASSERT_TRUE(write_parking_holds());
  heard();  // within the link's patience: the parked writes go out again
  run(300, true);
  EXPECT_STREQ(outcome(), "done");
}

TEST_F(CopyLinkTest, WritesDroppedBeforeTheyWereAcknowledgedFailTheCopy) {
  // A recall or a device-side mode change reads everything anew and drops pending writes.
  heard();
  copy_input(1, 0);
  run(20, false);
  param_request_all();
  run(200, true);
  EXPECT_STREQ(outcome(), "failed");
}

TEST_F(CopyLinkTest, WithoutADeviceTheDrainedQueueEndsTheCopy) {
  device_address = 0;  // Demo: nothing to acknowledge
  copy_input(1, 0);
  run(1000, false);
  EXPECT_STREQ(outcome(), "done");
}

}  // namespace
