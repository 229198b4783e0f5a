#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "core/base/console.h"
#include "core/base/link_wakeup.h"
#include "core/base/timer.h"
#include "core/base/ui_handlers.h"
#include "core/link/connection.h"
#include "core/link/dispatcher.h"
#include "core/link/link_out.h"
#include "core/link/link_rx.h"
#include "core/link/link_service.h"
#include "core/link/link_watchdog.h"
#include "core/link/mode_ops.h"
#include "core/link/protocol.h"
#include "core/link/pumps.h"
#include "core/link/scene_transfer.h"
#include "core/link/transport.h"
#include "core/text/translate.h"
#include "support/console_capture.h"
#include "support/fake_clock.h"
#include "support/fake_link.h"
#include "support/model_fixture.h"

namespace {

using fake_link::Bytes;

struct Recorded {
  std::vector<std::tuple<int, int, int>> changes;  // id, value, pushed
  std::vector<std::string> events;
};
Recorded g_rec;

class LinkTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    g_rec = {};
    fake_link::install();
    tr_init(tr_builtin_packs);
    tr_select("en");
    ui_handlers.param_changed = [](ParamId id, uint16_t value, int pushed) {
      g_rec.changes.emplace_back(id, value, pushed);
    };
    ui_handlers.toast = [](const char* text, uint16_t color, uint32_t ms, int font) {
      char line[256];
      std::snprintf(line, sizeof line, "toast %s %04X %u %d", text, color, ms, font);
      g_rec.events.push_back(line);
    };
    ui_handlers.device_name_show = [](const char* name) { g_rec.events.push_back(std::string("name ") + name); };
    ui_handlers.factory_reset_dialog_close = [] { g_rec.events.push_back("reset closed"); };
    ui_handlers.password_dialog_close = [] { g_rec.events.push_back("password closed"); };
    ui_handlers.loading_overlay_show = [] { g_rec.events.push_back("loading on"); };
    ui_handlers.loading_overlay_hide = [] { g_rec.events.push_back("loading off"); };
    ui_handlers.top_bar_set_online = [](bool on) { g_rec.events.push_back(on ? "online" : "offline"); };
    ui_handlers.mode_name_changed = [](int n, const char* text) {
      g_rec.events.push_back("mode " + std::to_string(n) + " " + text);
    };
    recall_operation = save_operation = {};
    mode_ops_reset();
    link_online = false;
    while (link_wakeup_wait(0)) {
    }
  }
  void TearDown() override {
    link_watchdog_reset();
    timer_delete_all();
    console_set_stream(nullptr);
    ModelTest::TearDown();
  }
  void receive(const Bytes& frame) {
    fake_link::arrive(frame);
    link_service();
  }
  FakeClock clock{100000};
};

TEST_F(LinkTest, PushIsEchoedFirstThenStoredAndHandedOnAsAPush) {
  const Bytes push = fake_link::pairs(CMD_PARAM_NOTIFY, {{input_param(0, 8), 1000}, {3, 0x4242}});
  ui_handlers.param_changed = [](ParamId id, uint16_t value, int pushed) {
    // By the time a page hears of it, the echo has gone out.
    EXPECT_EQ(fake_link::take_sent().size(), 1u);
    g_rec.changes.emplace_back(id, value, pushed);
  };
  fake_link::arrive(push);
  link_receive();
  EXPECT_EQ(param_get(input_param(0, 8)), 1000);
  EXPECT_EQ(param_get(3), 0x4242);  // meters are stored but not handed to pages
  EXPECT_EQ(g_rec.changes, (std::vector<std::tuple<int, int, int>>{{input_param(0, 8), 1000, 1}}));
}

TEST_F(LinkTest, RepliesAreStoredHandedOnAndWakeTheLoop) {
  param_request(input_param(1, 8));
  param_request(input_param(2, 8));
  receive(fake_link::pairs(CMD_PARAM_GET, {{input_param(1, 8), 900}, {2607, 5}}));
  EXPECT_TRUE(link_online);
  EXPECT_EQ(last_heard_ms, clock.now());
  EXPECT_FALSE(queue_has(read_queue, input_param(1, 8)));
  EXPECT_EQ(g_rec.changes, (std::vector<std::tuple<int, int, int>>{{input_param(1, 8), 900, 0}}));
  // More reads wait: the loop asks for them at once.
  EXPECT_TRUE(link_wakeup_wait(0));
  // The last answer of a full read wakes the loop too, so that the read finishes at once.
  dump_complete = false;
  receive(fake_link::pairs(CMD_PARAM_GET, {{input_param(2, 8), 800}}));
  EXPECT_TRUE(link_wakeup_wait(0));
  // Once the program runs, an answer that leaves nothing to ask for (the meters') makes
  // no extra pass.
  dump_complete = true;
  read_finish_armed = false;
  param_request(3);
  link_service();
  receive(fake_link::pairs(CMD_PARAM_GET, {{3, 0x1010}}));
  EXPECT_FALSE(link_wakeup_wait(0));
  // With writes pending the loop is not hurried.
  param_request(input_param(3, 8));
  param_set(input_param(1, 7), 1);
  link_service();
  receive(fake_link::pairs(CMD_PARAM_GET, {{5, 0}}));
  EXPECT_FALSE(link_wakeup_wait(0));
}

TEST_F(LinkTest, SerialAnswersTheParamZeroQueryOnly) {
  const Bytes query = {0x80, 0x05, 0x06, 0x00, 0x00, 0x13, 0xC5};
  fake_link::install(TRANSPORT_SERIAL);
  receive(query);
  const auto sent = fake_link::take_sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0], (Bytes{0x80, 0x07, 0x06, 0x00, 0x00, 0x00, 0x00, 0x7F, 0x13}));
  EXPECT_TRUE(g_rec.changes.empty());

  fake_link::install(TRANSPORT_UDP);
  link_online = false;
  receive(query);
  EXPECT_TRUE(link_online);
  for (const Bytes& f : fake_link::take_sent()) EXPECT_NE(f[2], CMD_PARAM_GET) << "answered on UDP";
  EXPECT_TRUE(g_rec.changes.empty());
}

TEST_F(LinkTest, ModeRecallIsSentThreeTimesAndConfirmedOnlyForThePendingMode) {
  mode_recall_request(5);
  std::vector<int> sent_on;
  for (int tick = 0; tick < 260; ++tick) {
    for (const Bytes& f : fake_link::take_sent())
      if (f[2] == CMD_MODE_CALL) sent_on.push_back(tick);
    clock.advance(20);
    link_service();
  }
  EXPECT_EQ(sent_on, (std::vector<int>{1, 102, 203}));  // pump ticks 0, 101, 202 after the request
  EXPECT_EQ(recall_pending, 0);

  ConsoleCapture console;
  mode_recall_request(4);
  receive(fake_link::frame(CMD_MODE_CALL, {0}));
  receive(fake_link::frame(CMD_MODE_CALL, {3}));
  EXPECT_EQ(recall_pending, 4);
  EXPECT_FALSE(recall_operation.confirmed);
  receive(fake_link::frame(CMD_MODE_CALL, {4}));
  EXPECT_EQ(recall_pending, 0);
  EXPECT_TRUE(recall_operation.confirmed);
  EXPECT_TRUE(read_finish_armed);  // a full read follows the recall
  EXPECT_EQ(console.text(), "call mode 4 success!\n");
}

TEST_F(LinkTest, ARecallThatEndsUnconfirmedIsFollowedByAFullReadWhenTheDeviceIsHeard) {
  // The mixer may have taken the recall with only its confirmations lost (a short
  // silence): what the program shows must be read again, not kept.
  receive(fake_link::pairs(CMD_PARAM_GET, {{1, 0}}));
  link_watchdog();
  ASSERT_TRUE(link_watchdog_online());
  mode_recall_request(6);
  for (int tick = 0; tick < 210; ++tick) {
    clock.advance(20);
    link_service();
  }
  ASSERT_EQ(recall_pending, 0);  // all three sends went out unanswered
  const ParamId fader = 100;  // an input value, read only by a full read
  ASSERT_FALSE(queue_has(read_queue, fader));
  receive(fake_link::pairs(CMD_PARAM_GET, {{1, 0}}));
  EXPECT_TRUE(queue_has(read_queue, fader));
  EXPECT_TRUE(queue_has(read_queue, PARAM_MODE));
  // Once: the next answer starts nothing more.
  param_cancel_all();
  receive(fake_link::pairs(CMD_PARAM_GET, {{1, 0}}));
  EXPECT_FALSE(queue_has(read_queue, fader));
}

TEST_F(LinkTest, NameRepliesOutOfRangeAreIgnoredAndLongOnesCut) {
  mode_names_init();
  Bytes long_name = {3};
  for (int i = 0; i < 40; ++i) long_name.push_back(static_cast<uint8_t>('a' + i % 26));
  receive(fake_link::frame(CMD_MODE_NAME_GET, long_name));
  EXPECT_EQ(std::string(mode_name(3)), std::string("abcdefghijklmnopqrstuvwxyzabcde"));
  receive(fake_link::frame(CMD_MODE_NAME_GET, {17, 'x'}));
  receive(fake_link::frame(CMD_STRIP_NAME_GET, {40, 'x'}));
  EXPECT_EQ(g_rec.events, (std::vector<std::string>{"mode 3 abcdefghijklmnopqrstuvwxyzabcde"}));
  receive(fake_link::frame(CMD_STRIP_NAME_GET, {39, 'V', 'o', 'x'}));
  EXPECT_STREQ(strip_name(39), "Vox");
}

TEST_F(LinkTest, AReplyOlderThanAChangeOnItsWayNeitherReplacesNorRevertsIt) {
  const ParamId fader = input_param(4, 8);
  param_request(fader);
  param_set(fader, 700);
  receive(fake_link::pairs(CMD_PARAM_GET, {{fader, 500}}));
  EXPECT_EQ(param_get(fader), 700);
  EXPECT_FALSE(queue_has(read_queue, fader));  // the request is answered all the same
  EXPECT_TRUE(g_rec.changes.empty());
  // The write carries the operator's value, and its acknowledgement ends it.
  write_pump();  // due now unless the pass of the reply already sent it
  std::vector<Bytes> writes;
  for (const Bytes& f : fake_link::take_sent())
    if (f[2] == CMD_PARAM_SET) writes.push_back(f);
  EXPECT_EQ(writes, (std::vector<Bytes>{fake_link::pairs(CMD_PARAM_SET, {{fader, 700}})}));
  receive(fake_link::pairs(CMD_PARAM_SET, {{fader, 700}}));
  receive(fake_link::pairs(CMD_PARAM_GET, {{fader, 500}}));
  EXPECT_EQ(param_get(fader), 500);  // with nothing on its way the device's value counts again
  // A push is the device's newer state and always counts.
  param_set(fader, 710);
  receive(fake_link::pairs(CMD_PARAM_NOTIFY, {{fader, 720}}));
  EXPECT_EQ(param_get(fader), 720);

  // Names alike: a rename is not undone by the answer to an earlier read.
  strip_names_request_all();
  strip_name_set(6, "Kick");
  mode_name_set(2, "Show");
  receive(fake_link::frame(CMD_STRIP_NAME_GET, {6, 'C', 'H', '7'}));
  receive(fake_link::frame(CMD_MODE_NAME_GET, {2, 'M', '2'}));
  EXPECT_STREQ(strip_name(6), "Kick");
  EXPECT_STREQ(mode_name(2), "Show");
  EXPECT_FALSE(strip_name_read_queue.mask >> 6 & 1u);
}

TEST_F(LinkTest, DeviceInformationAndChangeResults) {
  auto text = [](const char* s) { return Bytes(s, s + std::string(s).size()); };
  receive(fake_link::frame(CMD_CONFIG_GET, text("DEVNAME = unnamed \r\nFW_VER=1.0.0\n")));
  const auto sent = fake_link::take_sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], fake_link::frame(CMD_CONFIG_SET, text("DEVNAME=TAVRO8")));
  EXPECT_EQ(g_rec.events, (std::vector<std::string>{"name TAVRO8"}));

  struct Case {
    const char* reply;
    std::vector<std::string> events;
  } cases[] = {
      {"CMD=RESET\nRESULT=FAIL", {}},
      {"CMD=RESET\nRESULT=OK",
       {"toast Factory settings restored successfully!\nThe device will restart automatically. 07E0 5000 20",
        "reset closed"}},
      {"CMD=CHGPWD\nRESULT=OK", {"toast change password success! 07E0 1500 20", "password closed"}},
      {"CMD=CHGPWD\nRESULT=NO", {"toast change password fail! F800 1500 20"}},
      {"CMD=CHGLOCK\nRESULT=OK", {}},
      {"CMD=CHGLOCK\nRESULT=BAD", {"toast fail! F800 1500 20"}},
  };
  for (const Case& c : cases) {
    g_rec.events.clear();
    receive(fake_link::frame(CMD_CONFIG_SET, text(c.reply)));
    EXPECT_EQ(g_rec.events, c.events) << c.reply;
  }
}

TEST_F(LinkTest, SceneDataReplyMustMatchTheRequest) {
  scene_data_read(2, 100, 2);
  receive(fake_link::frame(CMD_SCENE_DATA_READ, {2, 2, 0, 99, 0x12, 0x34, 0x56, 0x78}));
  EXPECT_FALSE(scene_transfer.data_read);
  receive(fake_link::frame(CMD_SCENE_DATA_READ, {2, 9, 0, 100, 0x12, 0x34, 0x56, 0x78}));  // claims 9 words, holds 2
  EXPECT_TRUE(scene_transfer.data_read);
  EXPECT_EQ(scene_transfer.values[100], 0x1234);
  EXPECT_EQ(scene_transfer.values[101], 0x5678);
  EXPECT_EQ(scene_transfer.values[102], 0);
}

TEST_F(LinkTest, PumpsFrameAtMostSixtyIdsAndRunTimedPumpsEveryTwentyMs) {
  for (int i = 0; i < 70; ++i) param_set(static_cast<ParamId>(1600 + i), 7);
  param_request_range(100, 199);
  clock.advance(20);
  link_service();
  auto sent = fake_link::take_sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0][2], CMD_PARAM_GET);
  EXPECT_EQ(sent[0].size(), 5u + 120u);
  EXPECT_EQ(sent[1][2], CMD_PARAM_SET);
  EXPECT_EQ(sent[1].size(), 5u + 240u);
  EXPECT_EQ(sent[1][3] << 8 | sent[1][4], 1600);
  EXPECT_EQ(sent[1][5] << 8 | sent[1][6], 7);
  clock.advance(10);
  link_service();  // the read pump runs on every pass; the write pump waits for its 20 ms
  sent = fake_link::take_sent();
  for (const Bytes& f : sent) EXPECT_NE(f[2], CMD_PARAM_SET);
}

TEST_F(LinkTest, AWriteAfterAQuietSpellLeavesAtOnceAndADragAtMostEveryTwentyMs) {
  auto writes = [] {
    std::vector<Bytes> set;
    for (const Bytes& f : fake_link::take_sent())
      if (f[2] == CMD_PARAM_SET) set.push_back(f);
    return set;
  };
  clock.advance(100);
  link_service();
  fake_link::take_sent();
  param_set(1600, 5);
  link_service();  // no time has passed: the write leaves on this pass
  auto sent = writes();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][5] << 8 | sent[0][6], 5);
  receive(fake_link::pairs(CMD_PARAM_SET, {{1600, 5}}));
  ASSERT_FALSE(queue_has(write_queue, 1600));

  clock.advance(5);
  param_set(1600, 6);  // the drag goes on: it waits for the write queue's 20 ms
  link_service();
  EXPECT_TRUE(writes().empty());
  clock.advance(15);
  link_service();
  sent = writes();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][5] << 8 | sent[0][6], 6);

  // Acknowledged; the pass that finds the queue drained does not hold back the next write.
  receive(fake_link::pairs(CMD_PARAM_SET, {{1600, 6}}));
  clock.advance(20);
  link_service();
  clock.advance(3);
  param_set(1600, 7);
  link_service();
  sent = writes();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][5] << 8 | sent[0][6], 7);
}

TEST_F(LinkTest, FullReadFinishesOnceWhenTheQueueDrains) {
  ConsoleCapture console;
  loading_overlay_begin();
  param_request_all();
  for (int round = 0; round < 200 && read_queue.not_empty; ++round) {
    clock.advance(20);
    link_service();
    for (const Bytes& f : fake_link::take_sent()) {
      if (f[2] != CMD_PARAM_GET) continue;
      std::vector<std::pair<uint16_t, uint16_t>> answer;
      for (size_t i = 3; i + 2 < f.size(); i += 2) answer.emplace_back(f[i] << 8 | f[i + 1], 0);
      fake_link::arrive(fake_link::pairs(CMD_PARAM_GET, answer));
    }
  }
  for (int i = 0; i < 3; ++i) link_service();
  EXPECT_EQ(console.text(), "read finished!\n");
  EXPECT_TRUE(dump_complete);
  EXPECT_FALSE(loading_overlay_active());
  EXPECT_EQ(g_rec.events.back(), "loading off");
  bool asked_name = false;
  for (const Bytes& f : fake_link::take_sent()) asked_name = asked_name || f[2] == CMD_CONFIG_GET;
  EXPECT_TRUE(asked_name);
  EXPECT_TRUE(strip_name_read_queue.not_empty);
}

TEST_F(LinkTest, AnswersSendParkedWritesAgainOnlyWhileTheLinkHolds) {
  const ParamId fader = input_param(3, 8);
  auto park_a_write = [&](uint16_t value) {
    param_set(fader, value);
    for (int tick = 0; tick < 30; ++tick) {
      clock.advance(20);
      link_service();
    }
    fake_link::take_sent();
    ASSERT_TRUE(write_parked(fader));
  };
  // Online: the next answer puts the write back, and it leaves on the same pass.
  receive(fake_link::pairs(CMD_PARAM_GET, {{1, 0}}));
  link_watchdog();
  park_a_write(700);
  receive(fake_link::pairs(CMD_PARAM_NOTIFY, {{1, 0}}));
  const auto sent = fake_link::take_sent();
  ASSERT_EQ(sent.size(), 2u);  // the echo of the push, then the write
  EXPECT_EQ(sent[1], fake_link::pairs(CMD_PARAM_SET, {{fader, 700}}));
  receive(fake_link::pairs(CMD_PARAM_SET, {{fader, 700}}));
  EXPECT_FALSE(queue_has(write_queue, fader));

  // After the link was lost the device's values win: the write is forgotten.
  park_a_write(701);
  clock.advance(LINK_SILENCE_MS);
  link_watchdog();
  ASSERT_FALSE(link_watchdog_online());
  receive(fake_link::pairs(CMD_PARAM_GET, {{1, 0}}));
  EXPECT_FALSE(write_parked(fader));
  EXPECT_FALSE(queue_has(write_queue, fader));
}

TEST_F(LinkTest, WatchdogEdgesOverlayAndResync) {
  link_watchdog();
  EXPECT_TRUE(queue_has(read_queue, PARAM_KEEPALIVE));
  EXPECT_TRUE(queue_has(read_queue, 2269));
  EXPECT_TRUE(g_rec.events.empty());  // never online: no edge

  receive(fake_link::pairs(CMD_PARAM_GET, {{1, 0}}));
  fake_link::take_sent();
  link_watchdog();
  EXPECT_EQ(g_rec.events, (std::vector<std::string>{"loading on", "online"}));
  auto sent = fake_link::take_sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Bytes{0x80, 0x04, 0x00, 0x00, 0x25, 0x68}));
  EXPECT_FALSE(read_finish_armed);
  clock.advance(1000);
  timer_handler();
  EXPECT_TRUE(read_finish_armed);  // the delayed full resynchronisation ran
  EXPECT_TRUE(full_sync_done);

  clock.advance(5099 - 1000);
  link_watchdog();
  EXPECT_EQ(g_rec.events.back(), "online");
  clock.advance(1);
  link_watchdog();
  EXPECT_EQ(g_rec.events.back(), "offline");
  EXPECT_FALSE(link_online);

  // Ten seconds after coming up without the read finishing, the overlay gives up.
  clock.advance(10000);
  timer_handler();
  EXPECT_EQ(g_rec.events.back(), "toast Load fail! F800 2000 32");

  // With the device list open the range 2269..2280 is not polled.
  queue_clear(&read_queue);
  ui_handlers.device_list_is_open = [] { return true; };
  link_watchdog();
  EXPECT_TRUE(queue_has(read_queue, PARAM_KEEPALIVE));
  EXPECT_FALSE(queue_has(read_queue, 2269));
}

}  // namespace
