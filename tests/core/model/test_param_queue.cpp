#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/text/translate.h"
#include "support/model_fixture.h"

namespace {

using QueueTest = ModelTest;

std::vector<ParamId> tick_write() {
  ParamId due[QUEUE_TICK_LIMIT];
  const int n = write_queue_tick(due);
  return {due, due + n};
}

std::vector<ParamId> tick_read() {
  ParamId due[QUEUE_TICK_LIMIT];
  const int n = read_queue_tick(due);
  return {due, due + n};
}

TEST_F(QueueTest, AnUnansweredIdIsSentFourTimesFirstTickThenEverySixth) {
  const ParamId id = input_param(0, 8);
  param_set(id, 5);
  std::vector<int> sent_on;
  for (int tick = 1; tick <= 30; ++tick)
    if (!tick_write().empty()) sent_on.push_back(tick);
  EXPECT_EQ(sent_on, (std::vector<int>{1, 7, 13, 19}));
  EXPECT_FALSE(queue_has(write_queue, id));
  EXPECT_FALSE(write_queue.not_empty);  // the first pass that finds nothing clears the flag
  EXPECT_EQ(write_queue.pending[id], 0);
}

// Runs write ticks until the queue is drained; returns how many transmissions left.
int drain_writes() {
  int sent = 0;
  for (int tick = 0; tick < 100 && write_queue.not_empty; ++tick) sent += static_cast<int>(tick_write().size());
  return sent;
}

TEST_F(QueueTest, AnUnansweredWriteIsParkedAndSentAgainWhenTheDeviceIsHeard) {
  const ParamId id = input_param(0, 8);
  param_set(id, 5);
  EXPECT_EQ(drain_writes(), 4);
  EXPECT_TRUE(write_parked(id));
  // Each time the device is heard again the write gets four more transmissions, three
  // times per change; then it leaves for good, as a value the device never takes must.
  for (int round = 1; round <= WRITE_PARK_ROUNDS; ++round) {
    EXPECT_EQ(write_parking_resume(), 1) << round;
    EXPECT_EQ(drain_writes(), 4) << round;
  }
  EXPECT_FALSE(write_parked(id));
  EXPECT_EQ(write_parking_resume(), 0);
  // The store holds a value the device never took: the device's own value is read
  // back, so the screen does not go on showing what the mixer does not have.
  EXPECT_TRUE(queue_has(read_queue, id));
  EXPECT_TRUE(param_report_reply(id, 9));
  EXPECT_EQ(param_get(id), 9);
  // A new change starts afresh.
  param_set(id, 6);
  drain_writes();
  EXPECT_TRUE(write_parked(id));
}

TEST_F(QueueTest, ParkedWritesLeaveOnALateAcknowledgementAFullReadOrACancel) {
  const ParamId a = input_param(0, 8), b = input_param(1, 8);
  const struct {
    const char* name;
    void (*act)(ParamId a);
    bool b_stays;
  } cases[] = {
      {"late ack of a", [](ParamId a) { param_ack_write(a, param_get(a)); }, true},
      {"full read", [](ParamId) { param_request_all(); }, false},
      {"cancel", [](ParamId) { param_cancel_all(); }, false},
  };
  for (const auto& c : cases) {
    param_set(a, 7);
    param_set(b, 8);
    drain_writes();
    c.act(a);
    EXPECT_FALSE(write_parked(a)) << c.name;
    EXPECT_EQ(write_parked(b), c.b_stays) << c.name;
    EXPECT_EQ(write_parking_resume(), c.b_stays ? 1 : 0) << c.name;
    param_cancel_all();
  }
}

TEST_F(QueueTest, AReadReplyOlderThanAChangeOnItsWayDoesNotReplaceIt) {
  // The operator set 700; a reply from before the change says 500. While the write is
  // queued or parked the reply only satisfies the read, and 700 still goes out.
  const ParamId id = input_param(0, 8);
  const struct {
    const char* name;
    bool parked;
  } cases[] = {{"queued", false}, {"parked", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_model();
    param_set(id, 700);
    if (c.parked) {
      drain_writes();
      ASSERT_TRUE(write_parked(id));
    }
    param_request(id);
    EXPECT_FALSE(param_report_reply(id, 500));
    EXPECT_EQ(param_get(id), 700);
    EXPECT_FALSE(queue_has(read_queue, id));
    if (c.parked) {
      EXPECT_EQ(write_parking_resume(), 1);
    }
    EXPECT_EQ(tick_write(), std::vector<ParamId>{id});
  }
  // With nothing on its way the reply is the device's value.
  param_cancel_all();
  EXPECT_TRUE(param_report_reply(id, 500));
  EXPECT_EQ(param_get(id), 500);
}

TEST_F(QueueTest, PendingFlagsStepByStep) {
  // countdown in bits 0..2, retries in 3..5, 6..7 untouched throughout.
  uint8_t flags = pending_rearm(0xC7);
  const struct {
    bool due;
    uint8_t after;
    bool spent;
  } steps[] = {{true, 0xC0 | 3 << 3 | 5, false}, {false, 0xC0 | 3 << 3 | 4, false}, {false, 0xC0 | 3 << 3 | 3, false},
               {false, 0xC0 | 3 << 3 | 2, false}, {false, 0xC0 | 3 << 3 | 1, false}, {false, 0xC0 | 3 << 3, false},
               {true, 0xC0 | 2 << 3 | 5, false}};
  for (const auto& s : steps) {
    bool spent = true;
    EXPECT_EQ(pending_step(&flags, &spent), s.due);
    EXPECT_EQ(flags, s.after);
    EXPECT_EQ(spent, s.spent);
  }
  flags = 0xC0 | 1 << 3;  // last retry, due now
  bool spent = false;
  EXPECT_TRUE(pending_step(&flags, &spent));
  EXPECT_EQ(flags, 0xC0);
  EXPECT_TRUE(spent);
}

TEST_F(QueueTest, AtMostSixtyExaminedPerTick) {
  for (int i = 0; i < 100; ++i) param_set(static_cast<ParamId>(1000 + i), 1);
  const std::vector<ParamId> first = tick_write();
  ASSERT_EQ(first.size(), 60u);
  EXPECT_EQ(first.front(), 1000);
  EXPECT_EQ(first.back(), 1059);
  // The first 60 wait for their answers; they fill the next tick's examination, so the
  // other 40 wait until they are acknowledged.
  EXPECT_TRUE(tick_write().empty());
  for (ParamId id : first) param_ack_write(id, 1);
  const std::vector<ParamId> second = tick_write();
  ASSERT_EQ(second.size(), 40u);
  EXPECT_EQ(second.front(), 1060);
}

TEST_F(QueueTest, AcknowledgementsClearOnlyMatchingValues) {
  const ParamId id = output_param(0, 0);
  param_set(id, 900);
  EXPECT_EQ(tick_write(), std::vector<ParamId>{id});
  EXPECT_FALSE(param_ack_write(id, 901));  // the device holds something else: stays queued
  EXPECT_TRUE(queue_has(write_queue, id));
  for (int tick = 2; tick <= 6; ++tick) EXPECT_TRUE(tick_write().empty()) << tick;
  EXPECT_EQ(tick_write(), std::vector<ParamId>{id});  // re-sent on the next due tick
  EXPECT_TRUE(param_ack_write(id, 900));
  EXPECT_FALSE(queue_has(write_queue, id));
  EXPECT_FALSE(param_ack_write(2607, 0));
}

TEST_F(QueueTest, ReadRequestsAndTheMeterRule) {
  panel_locked = true;
  read_queue.pending[10] = 0x40;
  param_request(10);
  EXPECT_FALSE(queue_has(read_queue, 10));
  EXPECT_EQ(read_queue.pending[10], 0x60);  // flags re-armed all the same
  param_request(100);
  EXPECT_TRUE(queue_has(read_queue, 100));
  panel_locked = false;
  recall_pending = 3;
  param_request(53);
  param_request(54);
  EXPECT_FALSE(queue_has(read_queue, 53));
  EXPECT_TRUE(queue_has(read_queue, 54));
  recall_pending = 0;
  param_request(2);
  EXPECT_TRUE(queue_has(read_queue, 2));

  queue_clear(&read_queue);
  param_request_range(20, 10);
  EXPECT_FALSE(read_queue.not_empty);
  param_request_range(300, 302);
  param_request_count(400, 2);
  param_request(2607);
  std::vector<ParamId> due = tick_read();
  EXPECT_EQ(due, (std::vector<ParamId>{300, 301, 302, 400, 401}));
}

TEST_F(QueueTest, FullReadDropsPendingWritesAndAsksForEverything) {
  param_set(input_param(0, 8), 3);
  dump_complete = true;
  param_request_all();
  EXPECT_FALSE(dump_complete);
  EXPECT_TRUE(read_finish_armed);
  EXPECT_FALSE(queue_has(write_queue, input_param(0, 8)));
  EXPECT_NE(write_queue.pending[input_param(0, 8)], 0);  // write flags are left as they were
  for (int id = 0; id < PARAM_COUNT; ++id) ASSERT_TRUE(queue_has(read_queue, static_cast<ParamId>(id))) << id;

  // The panel-lock id is asked first, and met again by the scan in the same pass.
  const std::vector<ParamId> first = tick_read();
  ASSERT_EQ(first.size(), 60u);
  EXPECT_EQ(first[0], PARAM_PANEL_LOCK);
  EXPECT_EQ(first[1], 0);
  EXPECT_EQ(first[59], 58);
  EXPECT_EQ(read_queue.pending[PARAM_PANEL_LOCK] & 7, 5);

  param_cancel_all();
  EXPECT_FALSE(read_queue.not_empty);
  EXPECT_FALSE(queue_has(read_queue, 0));
  EXPECT_TRUE(tick_read().empty());
}

TEST_F(QueueTest, PanelLockIdStepsTwicePerPass) {
  param_request(PARAM_PANEL_LOCK);
  EXPECT_EQ(tick_read(), std::vector<ParamId>{PARAM_PANEL_LOCK});
  EXPECT_EQ(read_queue.pending[PARAM_PANEL_LOCK] & 7, 4);  // due in the first step, counted down by the scan
  EXPECT_TRUE(tick_read().empty());
  EXPECT_TRUE(tick_read().empty());
  EXPECT_EQ(tick_read(), std::vector<ParamId>{PARAM_PANEL_LOCK});  // so it repeats every third pass
}

TEST_F(QueueTest, ValueReportsStoreWithoutPropagationAndSatisfyTheRequest) {
  param_request(input_param(8, 8));
  param_set(input_param(8, 8), 1);  // a pending write is not touched by a report
  EXPECT_TRUE(param_report_value(input_param(8, 8), 777));
  EXPECT_EQ(param_get(input_param(8, 8)), 777);
  EXPECT_EQ(param_get(input_param(10, 8)), 1);  // no twin copy for device values
  EXPECT_EQ(param_get(input_param(9, 8)), 1200);
  EXPECT_FALSE(queue_has(read_queue, input_param(8, 8)));
  EXPECT_TRUE(queue_has(write_queue, input_param(8, 8)));
  EXPECT_FALSE(applying_remote);
  EXPECT_FALSE(param_report_value(2607, 1));
}

TEST_F(QueueTest, NameQueuesSendOneNamePerTick) {
  // Answered at once, the names go out one per tick in order.
  strip_names_request_all();
  std::vector<int> sent;
  for (int tick = 0; tick < 41; ++tick) {
    const int due = name_queue_tick(&strip_name_read_queue, STRIP_NAME_COUNT);
    if (due < 0) continue;
    sent.push_back(due);
    strip_name_store(due, "x");
  }
  std::vector<int> expected(STRIP_NAME_COUNT);
  for (int s = 0; s < STRIP_NAME_COUNT; ++s) expected[s] = s;
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(name_queue_tick(&strip_name_read_queue, STRIP_NAME_COUNT), -1);
  EXPECT_FALSE(strip_name_read_queue.not_empty);

  // Unanswered, a due name stops the pass, so the names behind it wait.
  mode_names_request_all();
  sent.clear();
  for (int tick = 0; tick < 8; ++tick) sent.push_back(name_queue_tick(&mode_name_read_queue, MODE_NAME_COUNT));
  EXPECT_EQ(sent, (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 6}));
  name_queues_clear();
  EXPECT_EQ(name_queue_tick(&strip_name_read_queue, STRIP_NAME_COUNT), -1);
  EXPECT_FALSE(strip_name_read_queue.not_empty);
}

TEST_F(QueueTest, UnansweredNameWritesAreParkedLikeValuesButReadsAreNot) {
  auto sends = [](NameQueue* queue) {
    int n = 0;
    for (int tick = 0; tick < 40; ++tick) n += name_queue_tick(queue, STRIP_NAME_COUNT) >= 0;
    return n;
  };
  strip_name_set(5, "Kick");
  mode_names_request_all();
  EXPECT_EQ(sends(&strip_name_write_queue), 4);
  EXPECT_EQ(strip_name_write_queue.parked, uint64_t{1} << 5);
  EXPECT_EQ(mode_name_read_queue.parked, 0u);
  for (int round = 1; round <= WRITE_PARK_ROUNDS; ++round) {
    EXPECT_EQ(name_parking_resume(), 1) << round;
    EXPECT_EQ(sends(&strip_name_write_queue), 4) << round;
  }
  EXPECT_EQ(name_parking_resume(), 0);
  // A late acknowledgement ends the parking of a fresh change.
  mode_name_set(2, "Show");
  sends(&mode_name_write_queue);
  ASSERT_EQ(mode_name_write_queue.parked, uint64_t{1} << 1);
  name_queue_ack(&mode_name_write_queue, 1);
  EXPECT_EQ(name_parking_resume(), 0);
}

TEST_F(QueueTest, NamesAreCutToThirtyOneBytesOnACharacterBoundary) {
  tr_init(tr_builtin_packs);
  tr_select("zh-cn");
  mode_names_init();
  EXPECT_STREQ(mode_name(1), "模式1");
  tr_select("en");
  mode_names_init();
  EXPECT_STREQ(mode_name(16), "Mode16");
  EXPECT_STREQ(mode_name(0), "");
  EXPECT_STREQ(mode_name(17), "");
  EXPECT_STREQ(strip_name(40), "");
  strip_name_set(3, "0123456789012345678901234567890123456789");
  EXPECT_STREQ(strip_name(3), "0123456789012345678901234567890");
  strip_name_set(4, "一二三四五六七八九十一二");  // 36 bytes: cut after ten characters
  EXPECT_STREQ(strip_name(4), "一二三四五六七八九十");
  EXPECT_EQ(strip_name_write_queue.mask, (uint64_t{1} << 3) | (uint64_t{1} << 4));
  mode_name_set(16, "Show");
  mode_name_set(17, "ignored");
  EXPECT_EQ(mode_name_write_queue.mask, uint64_t{1} << 15);
  mode_names_request_all();
  mode_name_store(2, "Band");
  EXPECT_STREQ(mode_name(2), "Band");
  EXPECT_EQ(mode_name_read_queue.mask, 0xFFFFu & ~2u);
}

}  // namespace
