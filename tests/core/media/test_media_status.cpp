/*
 * Checks both directions of the media control traffic: the exact bytes each command sends, and the
 * event strings that incoming status frames produce through the recording callbacks. Tests that
 * depend on time step clock_ by hand, so the silence limit and the two-second hold after a user
 * command need no real waiting. Reading sent_commands() or take_events() also empties the record,
 * which is why some tests call them just to discard what the setup produced.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/link/dispatcher.h"
#include "core/link/link_hooks.h"
#include "core/link/link_service.h"
#include "core/media/media_commands.h"
#include "core/media/media_scanner.h"
#include "support/media_fixture.h"

namespace {

using Bytes = fake_link::Bytes;
using Events = std::vector<std::string>;

// ---- commands ---------------------------------------------------------------------

TEST_F(MediaTest, CommandsCarryTheirBytesInOneControlFrame) {
  // Lambdas without captures convert to plain function pointers, so each row can fix its own
  // arguments. A 32-bit id travels as two halves, upper half first but low byte first within each:
  // 0x12345678 goes out as 34 12 D1, then 78 56 D2. Source 10 sends its second argument plus one,
  // so 2 becomes 03.
  struct Case {
    void (*send)();
    Bytes bytes;
  } cases[] = {
      {[] { media_select_source(2); }, {0x00, 0x00, 0xA8}},
      {[] { media_select_source(5); }, {0x00, 0x00, 0xC8}},
      {[] { media_select_source(6); }, {0x00, 0x00, 0xC7}},
      {[] { media_select_source(9); }, {0x00, 0x00, 0xB5}},
      {[] { media_select_source(10, 0); }, {0x01, 0x00, 0xC3}},
      {[] { media_select_source(10, 2); }, {0x03, 0x00, 0xC3}},
      {[] { media_transport(MEDIA_PLAY); }, {0x00, 0x00, 0xA0}},
      {[] { media_transport(MEDIA_PAUSE); }, {0x00, 0x00, 0xA1}},
      {[] { media_transport(MEDIA_PREVIOUS); }, {0x00, 0x00, 0xA4}},
      {[] { media_transport(MEDIA_NEXT); }, {0x00, 0x00, 0xA6}},
      {[] { media_transport(MEDIA_REPEAT); }, {0x00, 0x00, 0xAA}},
      {[] { media_transport(MEDIA_BLUETOOTH_PLAY_PAUSE); }, {0x00, 0x00, 0xA2}},
      {[] { media_transport(MEDIA_RECORD); }, {0x00, 0x00, 0xE0}},
      {[] { media_play_file(0x12345678); }, {0x34, 0x12, 0xD1, 0x78, 0x56, 0xD2, 0x01, 0x00, 0xD0}},
      {[] { media_list_folder(0xA1B2C3D4); }, {0xB2, 0xA1, 0xD1, 0xD4, 0xC3, 0xD2, 0x02, 0x00, 0xD0}},
      {[] { media_query_item(0x0102); }, {0x02, 0x01, 0xD1, 0x08, 0x00, 0xD0}},
  };
  for (const Case& c : cases) {
    c.send();
    const auto sent = sent_commands();
    // One entry shows that even a nine-byte command is not split up, and the assert keeps sent[0]
    // valid.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], c.bytes);
  }
  EXPECT_FALSE(media_select_source(3));
  // 522 is 0x20A and its low byte is 10, an accepted source, so a check made after narrowing to
  // eight bits would let it through.
  EXPECT_FALSE(media_select_source(522));
  EXPECT_TRUE(sent_commands().empty());
}

// ---- status frames ----------------------------------------------------------------

TEST_F(MediaTest, OnlySeventeenByteFramesCount) {
  // These lengths lie either side of the twelve payload bytes listed here. Neither may raise an
  // event or touch last_status_ms.
  for (int payload : {11, 13}) feed(status({2, 2, 2, 0, 0, 5, 0, 1, 0, 0, 7, 0x10}, payload));
  EXPECT_TRUE(take_events().empty());
  EXPECT_EQ(media_state.last_status_ms, 0u);
  feed(status({2, 2, 2, 0, 0, 5, 0, 1, 0, 0, 7, 0x18}));
  EXPECT_EQ(take_events(), (Events{"disk in", "mode 2", "state 2", "player 5 1 0:7 f1 r1", "raw"}));
  EXPECT_EQ(media_state.last_status_ms, clock_.now());
}

TEST_F(MediaTest, StatusChangesAreReportedOnceInOrder) {
  feed(status({2, 2, 3, 0, 0, 0x10, 0x01, 0x02, 0x01, 3, 59, 0x21}));
  take_events();
  feed(status({2, 2, 3, 0, 0, 0x10, 0x01, 0x02, 0x01, 4, 0, 0x21}));
  // Only the time moved, from 3:59 to 4:00, so mode and state stay quiet. The player numbers are
  // low byte first: 10 01 is 0x0110, or 272, and 02 01 is 0x0102, or 258.
  EXPECT_EQ(take_events(), (Events{"player 272 258 4:0 f2 r0", "raw"}));
  // Bluetooth: the disk leaves, the mode changes, then the flags.
  feed(status({6, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The last two bytes mean "on" when they are zero, so 0 0 is reported as bt 1 1.
  EXPECT_EQ(take_events(), (Events{"disk out", "mode 6", "bt 1 1", "state 0", "raw"}));
  feed(status({6, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(take_events(), (Events{"bt 1 0", "raw"}));
  feed(status({6, 6, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
  // With the first flag off the second reads 0 too, although its byte is the same zero that gave 1
  // before.
  EXPECT_EQ(take_events(), (Events{"bt 0 0", "raw"}));
  // USB audio comes and goes with active device 4.
  feed(status({4, 9, 0}));
  // State is already 0 from the Bluetooth frames, so no state event comes.
  EXPECT_EQ(take_events(), (Events{"audio in", "mode 9", "raw"}));
  feed(status({0, 5, 1}));
  EXPECT_EQ(take_events(), (Events{"audio out", "mode 5", "state 1", "player 0 0 0:0 f0 r0", "raw"}));
}

TEST_F(MediaTest, ProgressAndUnknownHighFrames) {
  // A first byte of 0x80 marks progress, not an active device, so not even a raw event follows.
  // Bytes 00 01 02 03 are taken highest first, unlike the player numbers.
  feed(status({0x80, 12, 3, 45, 0x00, 0x01, 0x02, 0x03, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(take_events(), (Events{"progress 12 3:45 10203"}));
  feed(status({0x81, 1, 2, 3}));
  feed(status({0xFF, 1, 2, 3}));
  EXPECT_TRUE(take_events().empty());
}

TEST_F(MediaTest, FramesArriveThroughTheLinkWhenInstalled) {
  media_install();
  fake_link::arrive(status({2, 2, 2}));
  link_service();
  EXPECT_EQ(take_events(), (Events{"disk in", "mode 2", "state 2", "player 0 0 0:0 f0 r0", "raw"}));
  // link_hooks is shared by the whole test program, so the hooks are taken out again before
  // another test runs.
  link_hooks.media_status = nullptr;
  link_hooks.media_pump = nullptr;
}

// ---- watchdog and quiet time ------------------------------------------------------

TEST_F(MediaTest, SilentModuleIsReportedGone) {
  // after_silence lists only what must change to reach idle: the USB audio row is already in state
  // 1 and gets no state event.
  struct Case {
    const char* name;
    std::vector<uint8_t> last_status;
    Events after_silence;
  } cases[] = {
      {"bluetooth connected", {6, 6, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {"state 1", "mode 0", "bt 0 0"}},
      {"usb disk playing", {2, 2, 2}, {"state 1", "mode 0", "disk out"}},
      {"usb audio", {4, 9, 1}, {"mode 0", "audio out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // State left by the row before would otherwise hide or add events in this one.
    media_reset();
    media_register(recording_callbacks());
    feed(status(c.last_status));
    take_events();
    clock_.advance(4000);
    media_poll();
    EXPECT_TRUE(take_events().empty()) << "4 s is not yet silence";
    clock_.advance(1000);
    media_poll();
    EXPECT_EQ(take_events(), c.after_silence);
    media_poll();
    EXPECT_TRUE(take_events().empty()) << "reported once";
    // The module speaks again: the disk counts as plugged in anew.
    feed(status(c.last_status));
    const Events back = take_events();
    ASSERT_FALSE(back.empty());
    if (c.last_status[0] == 2) {
      EXPECT_EQ(back[0], "disk in");
    }
  }
}

TEST_F(MediaTest, UserCommandHoldsStreamAndRetriesForTwoSeconds) {
  std::vector<uint8_t> packet(256);
  const uint8_t name[] = {'s', 'o', 'n', 'g'};
  packet.resize(static_cast<size_t>(media_packet_build(packet.data(), 0, 7, 1, 42, name, 4)));
  feed(status({2, 2, 2}));
  take_events();
  media_transport(MEDIA_NEXT);
  sent_commands();
  // The packet arrives during the hold and must stay buffered, not be lost: the poll at 1999 ms
  // leaves it, the one at 2000 ms reads it.
  feed_stream(packet);
  clock_.advance(1999);
  media_poll();
  EXPECT_TRUE(take_events().empty());
  clock_.advance(1);
  media_poll();
  EXPECT_EQ(take_events(), (Events{"playing song 42 7"}));
  EXPECT_FALSE(media_state.user_command);
}

}  // namespace
