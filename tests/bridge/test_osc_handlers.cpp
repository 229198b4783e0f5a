// The bridge's handlers: setting and asking, what is refused (answered with /error and
// changing nothing), subscriptions and their 10 s, meters and the mode operations.
#include <cstring>
#include <vector>

#include "core/link/mode_ops.h"
#include "core/model/names.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "tests/bridge/osc_fixture.h"

namespace {

using OscHandlerTest = OscTest;

bool write_queued(ParamId id) { return queue_has(write_queue, id); }

// Parameter 72 is input_param(0, 8): the fader's -10 dB is stored as 1100, and the same value
// reads back as f:-10 by its strip path and as i:1100 by its number.
TEST_F(OscHandlerTest, SetThenAskAnswersTheSender) {
  osc_deliver(OSC_PEER_A, "/ch/1/fader", {{'f', -10}});
  EXPECT_EQ(param_get(input_param(0, 8)), 1100);
  EXPECT_TRUE(write_queued(input_param(0, 8)));
  EXPECT_TRUE(osc_sent.empty()) << "a set is not answered";

  // The questions come from B although A made the change, so an answer sent to the last writer
  // would fail here.
  osc_deliver(OSC_PEER_B, "/ch/1/fader");
  osc_deliver(OSC_PEER_B, "/param/72");
  osc_deliver(OSC_PEER_B, "/mode/current");
  ASSERT_EQ(osc_sent.size(), 3u);
  EXPECT_EQ(osc_sent[0].to, OSC_PEER_B);
  EXPECT_EQ(osc_sent[0].path, "/ch/1/fader");
  EXPECT_EQ(osc_sent[0].args, "f:-10");
  EXPECT_EQ(osc_sent[1].path, "/param/72");
  EXPECT_EQ(osc_sent[1].args, "i:1100");
  EXPECT_EQ(osc_sent[2].args, "i:1");
}

// A write goes through the same propagation as the program's: the stereo partner moves.
TEST_F(OscHandlerTest, WritesPropagateAsTheProgramsDo) {
  // Only channel 9 (index 8) is written; channel 10 (index 9) has to follow it to 0.
  osc_deliver(OSC_PEER_A, "/ch/9/on", {{'i', 0}});
  EXPECT_EQ(param_get(input_param(8, 6)), 0);
  EXPECT_EQ(param_get(input_param(9, 6)), 0);
  osc_deliver(OSC_PEER_A, "/param/2247", {{'i', 1000}});  // DCA 1 fader, no members
  EXPECT_EQ(param_get(2247), 1000);
}

TEST_F(OscHandlerTest, NamesAreStoredAndQueued) {
  osc_deliver(OSC_PEER_A, "/ch/2/name", {{'s', 0, "Kick"}});
  EXPECT_STREQ(strip_name(1), "Kick");
  // Channel 2 is strip 1, hence bit 1 of the queue's mask.
  EXPECT_TRUE(strip_name_write_queue.mask & (uint64_t{1} << 1));
  osc_deliver(OSC_PEER_A, "/ch/2/name");
  ASSERT_EQ(osc_sent.size(), 1u);
  EXPECT_EQ(osc_sent[0].args, "s:Kick");
}

// Whatever is refused changes nothing: no value, no queued write, no name; the sender
// alone gets one /error naming the reason.
TEST_F(OscHandlerTest, RefusedMessagesAnswerErrorAndChangeNothing) {
  // `ready` becomes osc_link_ready for the case, and `reason` need only be a part of the error
  // text.
  struct Case {
    const char* path;
    std::vector<OscArg> args;
    bool ready;
    const char* reason;
  };
  // The rows cover unknown paths, wrong types, values just outside a range, a surplus argument, a
  // path that can only be asked, a control character in a name, and a link that is down. With the
  // link down even a plain question is refused.
  const std::vector<Case> cases = {
      {"/ch/1/fadr", {{'f', -10}}, true, "unknown path /ch/1/fadr"},
      {"/ch/27/fader", {}, true, "unknown path"},
      {"/ch/1/fader", {{'s', 0, "-10"}}, true, "/ch/1/fader takes f (dB, -120.0 .. 10.0)"},
      {"/ch/1/fader", {{'f', 11}}, true, "/ch/1/fader: out of range, takes f (dB, -120.0 .. 10.0)"},
      {"/ch/1/fader", {{'f', -10}, {'f', -10}}, true, "takes f"},
      {"/ch/1/on", {{'i', 2}}, true, "/ch/1/on: out of range, takes i (0 .. 1)"},
      {"/param/72", {{'i', 70000}}, true, "out of range, takes i (0 .. 65535)"},
      {"/mode/current", {{'i', 3}}, true, "/mode/current takes no argument (asked only)"},
      {"/ch/1/name", {{'i', 3}}, true, "/ch/1/name takes s"},
      {"/ch/1/name", {{'s', 0, "a\x1b[2Jb"}}, true, "out of range"},
      {"/mode/recall", {{'i', 17}}, true, "/mode/recall: out of range, takes i (1 .. 16)"},
      {"/mode/save", {{'s', 0, "1"}}, true, "/mode/save takes i (1 .. 16)"},
      {"/subscribe", {{'i', 0}}, true, "/subscribe takes nothing, or i (a reply port)"},
      {"/ch/1/fader", {{'f', -10}}, false, "not connected to a mixer"},
      {"/ch/1/fader", {}, false, "not connected to a mixer"},
      {"/ch/1/name", {{'s', 0, "Kick"}}, false, "not connected to a mixer"},
      {"/mode/recall", {{'i', 2}}, false, "not connected to a mixer"},
  };
  // Taken once, before the loop, so a change that slips through in one case also fails the cases
  // after it.
  const std::vector<uint16_t> before(param_store, param_store + PARAM_COUNT);
  const std::string name_before = strip_name(0);
  for (const Case& c : cases) {
    osc_sent.clear();
    osc_link_ready = c.ready;
    osc_deliver(OSC_PEER_A, c.path, c.args);
    ASSERT_EQ(osc_sent.size(), 1u) << c.path;
    EXPECT_EQ(osc_sent[0].to, OSC_PEER_A);
    EXPECT_EQ(osc_sent[0].path, "/error");
    EXPECT_NE(osc_sent[0].args.find(c.reason), std::string::npos) << osc_sent[0].args;
    EXPECT_TRUE(std::memcmp(before.data(), param_store, sizeof param_store) == 0) << c.path;
    EXPECT_FALSE(write_queue.not_empty) << c.path;
    EXPECT_FALSE(strip_name_write_queue.not_empty) << c.path;
    EXPECT_EQ(strip_name(0), name_before);
    // Zero means that no recall is under way, so a refused /mode/recall must not leave its number
    // here.
    EXPECT_EQ(recall_pending, 0);
    EXPECT_EQ(save_pending, 0);
  }
}

TEST_F(OscHandlerTest, AnUnknownLongPathIsCutInTheError) {
  const std::string path = "/" + std::string(2000, 'x');
  osc_deliver(OSC_PEER_A, path.c_str());
  ASSERT_EQ(osc_sent.size(), 1u);
  // Of the 2001 characters 64 are kept, the slash and 63 times x, followed by the dots.
  EXPECT_EQ(osc_sent[0].args, "s:unknown path /" + std::string(63, 'x') + "...");
}

// A subscriber sees every change, whoever made it, as the messages it could have asked
// for, for 10 s from its last /subscribe.
TEST_F(OscHandlerTest, SubscribersSeeEveryChangeForTenSeconds) {
  osc_deliver(OSC_PEER_A, "/subscribe");
  osc_deliver(OSC_PEER_B, "/ch/1/fader", {{'f', -10}});  // another sender
  param_report_value(output_param(0, 2), 0);           // a push from the mixer
  // The result counts changed parameters, not messages: two changes here make the four messages
  // expected below.
  EXPECT_EQ(osc_changes_send(), 2);
  std::vector<std::string> seen;
  for (const OscSent& s : sent_to(OSC_PEER_A)) seen.push_back(s.path + " " + s.args);
  // Each change is sent twice, first under its parameter number and then under its named path.
  const std::vector<std::string> expected = {"/param/72 i:1100", "/ch/1/fader f:-10", "/param/1574 i:0",
                                             "/bus/1/on i:0"};
  EXPECT_EQ(seen, expected);
  // B made one of the changes but never subscribed, so it hears nothing.
  EXPECT_TRUE(sent_to(OSC_PEER_B).empty());

  // Nothing new, nothing sent; a renewal at 9 s keeps it to 19 s.
  osc_sent.clear();
  EXPECT_EQ(osc_changes_send(), 0);
  EXPECT_TRUE(osc_sent.empty());
  // Counted from the first /subscribe, the renewal comes at 9000 ms, the next change at 18999 ms
  // is still delivered, and at 19000 ms the subscription is over. Without the renewal it would
  // have ended at 10000 ms.
  clock.advance(9000);
  osc_deliver(OSC_PEER_A, "/subscribe");
  clock.advance(9999);
  param_report_value(input_param(0, 6), 0);
  osc_changes_send();
  // One change again, sent as its numbered and its named message.
  EXPECT_EQ(sent_to(OSC_PEER_A).size(), 2u);
  clock.advance(1);
  osc_sent.clear();
  param_report_value(input_param(0, 6), 1);
  // The change is still counted although nobody is left to receive it.
  EXPECT_EQ(osc_changes_send(), 1);
  EXPECT_TRUE(osc_sent.empty()) << "the subscription ended";
  EXPECT_EQ(osc_subscriber_count(OSC_SUBSCRIBE_CHANGES), 0);
}

TEST_F(OscHandlerTest, SubscriptionsGoToTheReplyPortAndNamesAndMetersTravelToo) {
  osc_deliver(OSC_PEER_A, "/subscribe", {{'i', 9087}});
  // The argument replaces only the port: messages go to A's address at 9087, and none to the port
  // A sent from.
  const OscPeer listener{OSC_PEER_A.address, 9087};
  // Strip 26 is the first one after the 26 input channels, so it appears as bus 1.
  strip_name_store(26, "Monitors");
  param_store[5] = 0x1234;  // a meter word: not a change for the change subscribers
  osc_changes_send();
  ASSERT_EQ(sent_to(listener).size(), 1u);
  EXPECT_EQ(sent_to(listener)[0].path, "/bus/1/name");
  EXPECT_EQ(sent_to(listener)[0].args, "s:Monitors");
  EXPECT_TRUE(sent_to(OSC_PEER_A).empty());

  osc_sent.clear();
  // A has subscribed to changes only, which must not make the meters wanted.
  EXPECT_FALSE(osc_meters_wanted());
  osc_meters_send();
  EXPECT_TRUE(osc_sent.empty());
  osc_deliver(OSC_PEER_B, "/meters/subscribe");
  EXPECT_TRUE(osc_meters_wanted());
  osc_meters_send();
  ASSERT_EQ(osc_sent.size(), 1u);
  EXPECT_EQ(osc_sent[0].to, OSC_PEER_B);
  EXPECT_EQ(osc_sent[0].path, "/meters");
  // rfind with position 0 matches only at the start, so this tests the prefix; 0x1234 is 4660, the
  // fourth word because the list starts at id 2.
  EXPECT_EQ(osc_sent[0].args.rfind("i:0 i:0 i:0 i:4660 ", 0), 0u) << osc_sent[0].args;  // ids 2, 3, 4, 5 ...
  clock.advance(OSC_SUBSCRIPTION_MS);
  EXPECT_FALSE(osc_meters_wanted());
}

TEST_F(OscHandlerTest, TheSubscriberTableHasARoof) {
  // The ports differ, so each message takes a place of its own until the table is full.
  for (int i = 0; i < OSC_SUBSCRIBERS_MAX; ++i)
    osc_deliver(OscPeer{0x7F000001, static_cast<uint16_t>(50000 + i)}, "/subscribe");
  // An accepted subscription gets no answer; silence is the sign of success here and below.
  EXPECT_TRUE(osc_sent.empty());
  osc_deliver(OSC_PEER_A, "/subscribe");
  ASSERT_EQ(osc_sent.size(), 1u);
  EXPECT_EQ(osc_sent[0].args, "s:too many subscribers (16)");
  // A renewal still fits, and an expired place is free again.
  osc_sent.clear();
  // Port 50000 already has a place, so the full table does not matter to it.
  osc_deliver(OscPeer{0x7F000001, 50000}, "/subscribe");
  EXPECT_TRUE(osc_sent.empty());
  // A full period after the renewal every entry has run out, the renewed one included, and A finds
  // a place without any timer being run.
  clock.advance(OSC_SUBSCRIPTION_MS);
  osc_deliver(OSC_PEER_A, "/subscribe");
  EXPECT_TRUE(osc_sent.empty());
}

// The modes page's outcome, sent back to the sender who started it.
TEST_F(OscHandlerTest, ModeRecallAnswersItsResult) {
  osc_deliver(OSC_PEER_A, "/mode/recall", {{'i', 3}});
  EXPECT_EQ(recall_pending, 3);
  // A save is refused while a recall is pending, even for another mode and from another peer, and
  // the refusal goes to B alone.
  osc_deliver(OSC_PEER_B, "/mode/save", {{'i', 4}});
  ASSERT_EQ(osc_sent.size(), 1u);
  EXPECT_EQ(osc_sent[0].to, OSC_PEER_B);
  EXPECT_EQ(osc_sent[0].args, "s:a mode recall or save is still running");

  osc_sent.clear();
  // Plays the mixer's confirmation. The result is sent from the progress timer, so the clock has
  // to pass one period before timer_handler can deliver it.
  mode_recall_confirmed(3);
  clock.advance(MODE_PROGRESS_PERIOD_MS);
  timer_handler();
  ASSERT_EQ(osc_sent.size(), 1u);
  // The answer goes to A, who began the recall, although B sent the latest message.
  EXPECT_EQ(osc_sent[0].to, OSC_PEER_A);
  EXPECT_EQ(osc_sent[0].path, "/mode/result");
  EXPECT_EQ(osc_sent[0].args, "s:Call success!");
}

TEST_F(OscHandlerTest, AModeSaveWithoutConfirmationAnswersFailure) {
  osc_deliver(OSC_PEER_A, "/mode/save", {{'i', 5}});
  EXPECT_EQ(save_pending, 5);
  // No confirmation is ever given, so the progress timer has to give up by itself. The loop stops
  // at the first message and is bounded by the last tick, so a missing answer fails the assertion
  // below instead of hanging.
  for (int tick = 0; tick <= MODE_PROGRESS_LAST_TICK && osc_sent.empty(); ++tick) {
    clock.advance(MODE_PROGRESS_PERIOD_MS);
    timer_handler();
  }
  ASSERT_EQ(osc_sent.size(), 1u);
  EXPECT_EQ(osc_sent[0].path, "/mode/result");
  EXPECT_EQ(osc_sent[0].args, "s:Save fail!");
}

}  // namespace
