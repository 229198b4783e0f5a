/*
 * Checks the way from raw stream bytes to a "playing" event: finding packets, rejecting damaged
 * ones and turning names into valid UTF-8. The first tests call the name converters directly and
 * expect U+FFFD wherever the input is broken. The later ones build packets with packet(), feed
 * them to the stream and compare the recorded events after media_poll() has parsed what arrived.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/utf8.h"
#include "core/media/media_stream.h"
#include "support/media_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Events = std::vector<std::string>;

// Builds into a buffer of the largest packet size, then trims it to the length the builder
// returns, so that back() is the packet's real last byte.
Bytes packet(uint8_t kind, uint16_t number, uint8_t flags, uint32_t id, const Bytes& name) {
  Bytes out(MEDIA_PACKET_MAX);
  out.resize(static_cast<size_t>(media_packet_build(out.data(), kind, number, flags, id, name.data(),
                                                    static_cast<int>(name.size()))));
  return out;
}
Bytes text(const char* s) { return Bytes(s, s + std::strlen(s)); }

// Every byte sequence a decoder hands on must be valid UTF-8.
bool valid_utf8(const std::string& s) {
  char out[1024];
  utf8_sanitize(reinterpret_cast<const unsigned char*>(s.data()), s.size(), out, sizeof out);
  // Sanitizing replaces bad bytes, so text that comes through unchanged was valid. The result has
  // to fit in out, or a valid string would compare unequal.
  return s == out;
}

TEST(MediaNames, Utf16ToUtf8) {
  // Units are low byte first: 50 5B is U+5B50. A high surrogate joins only the unit right after
  // it, so of two highs the first becomes U+FFFD and the second still forms its pair.
  struct Case {
    const char* what;
    Bytes utf16le;
    std::string utf8;
  } cases[] = {
      {"ascii", {'a', 0, 'b', 0}, "ab"},
      {"chinese", {0x50, 0x5B, 0x4E, 0x6B}, "\xE5\xAD\x90\xE6\xAD\x8E"},
      {"pair", {0x3D, 0xD8, 0xB5, 0xDC}, "\xF0\x9F\x92\xB5"},            // U+1F4B5
      {"lone high", {0x3D, 0xD8, 'x', 0}, "\xEF\xBF\xBDx"},
      {"lone high at end", {'x', 0, 0x3D, 0xD8}, "x\xEF\xBF\xBD"},
      {"lone low", {0xB5, 0xDC, 'y', 0}, "\xEF\xBF\xBDy"},
      {"two highs", {0x3D, 0xD8, 0x3D, 0xD8, 0xB5, 0xDC}, "\xEF\xBF\xBD\xF0\x9F\x92\xB5"},
      {"odd byte dropped", {'a', 0, 'b'}, "a"},
      {"stops at zero unit", {'a', 0, 0, 0, 'b', 0}, "a"},
  };
  for (const Case& c : cases) {
    char out[64];
    utf16le_to_utf8(c.utf16le.data(), c.utf16le.size(), out, sizeof out);
    EXPECT_EQ(std::string(out), c.utf8) << c.what;
    EXPECT_TRUE(valid_utf8(out)) << c.what;
  }
  // Nothing is cut inside a character when the room runs out.
  const Bytes three = {0x50, 0x5B, 0x50, 0x5B};
  // Two characters of three bytes need seven bytes with the closing zero. Six leave room for five,
  // so the second character is left out whole and the length is 3.
  char small[6];
  EXPECT_EQ(utf16le_to_utf8(three.data(), three.size(), small, sizeof small), 3u);
}

TEST(MediaNames, Utf8IsCheckedToo) {
  // Each bad byte gets its own U+FFFD: the overlong form of "/" gives two, the encoded surrogate
  // three.
  struct Case {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"valid", "a\xE5\xAD\x90", "a\xE5\xAD\x90"},
      {"stray continuation", "a\x80z", "a\xEF\xBF\xBDz"},
      {"cut sequence", "a\xE5\xAD", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"overlong", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"encoded surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    char out[64];
    utf8_sanitize(reinterpret_cast<const unsigned char*>(c.in.data()), c.in.size(), out, sizeof out);
    EXPECT_EQ(std::string(out), c.out) << c.what;
  }
  // And UTF-16 back again: the stand-in's way of sending names.
  unsigned char u16[16];
  const std::string s = "\xE5\xAD\x90\xF0\x9F\x92\xB5";
  // The size is in bytes, as the way back expects: two for the first character and four for the
  // surrogate pair of the second.
  const size_t n = utf8_to_utf16le(s.data(), s.size(), u16, sizeof u16);
  char back[32];
  utf16le_to_utf8(u16, n, back, sizeof back);
  EXPECT_EQ(std::string(back), s);
}

TEST_F(MediaTest, PacketFieldsAndNames) {
  const Bytes utf16 = {0x50, 0x5B, 0x00, 0xDC, '1', 0};  // 子, a lone low surrogate, "1"
  // The id comes back negative because the event prints it as a signed 32-bit number; 0x0102 is
  // 258.
  feed_stream(packet(0, 0x0102, MEDIA_ITEM_FILE | MEDIA_ITEM_UTF16, 0xDEADBEEF, utf16));
  feed_stream(packet(0, 3, MEDIA_ITEM_FILE, 9, text("plain.mp3")));
  media_poll();
  // The literal is split before "1" because a hex escape would otherwise take that digit in as
  // well. One poll delivers both packets, in order.
  EXPECT_EQ(take_events(), (Events{"playing \xE5\xAD\x90\xEF\xBF\xBD" "1 -559038737 258", "playing plain.mp3 9 3"}));
  EXPECT_EQ(media_stream_count(), 0);
}

TEST_F(MediaTest, DamagedStreamsRecover) {
  const Bytes good = packet(0, 1, MEDIA_ITEM_FILE, 5, text("good"));
  Bytes bad_sum = packet(0, 1, MEDIA_ITEM_FILE, 6, text("bad"));
  bad_sum.back() ^= 0x01;
  // An over-long packet: L says 300 bytes; it is dropped, although some of its bytes
  // look like a packet start.
  Bytes long_packet = {0xAA, 0x01, 0x29};
  // The length 0x0129 is 297, the bytes that follow the first three.
  for (int i = 0; i < 297; ++i) long_packet.push_back(i % 3 == 0 ? 0xAA : 0x00);
  // In the stray start row the length is completed by the good packet's first byte: 7F AA is
  // 32682. Waiting for that many bytes would hold the good packet back.
  struct Case {
    const char* what;
    Bytes stream;
    Events events;
  } cases[] = {
      {"wrong sum, then a good one", [&] { Bytes b = bad_sum; b.insert(b.end(), good.begin(), good.end()); return b; }(),
       {"playing good 5 1"}},
      {"noise before", [&] { Bytes b = {0x00, 0x13, 0xAA}; b.insert(b.end(), good.begin(), good.end()); return b; }(),
       {"playing good 5 1"}},
      {"over-long dropped", [&] { Bytes b = long_packet; b.insert(b.end(), good.begin(), good.end()); return b; }(),
       {"playing good 5 1"}},
      {"stray start with a huge length", [&] { Bytes b = {0xAA, 0x7F}; b.insert(b.end(), good.begin(), good.end()); return b; }(),
       {"playing good 5 1"}},
      {"length below a header", [&] { Bytes b = {0xAA, 0x00, 0x00, 0xAA}; b.insert(b.end(), good.begin(), good.end()); return b; }(),
       {"playing good 5 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Bytes left over from one row must not run into the next.
    media_stream_reset();
    // Parsed in pieces: whatever has arrived is taken, the rest waits.
    for (size_t at = 0; at < c.stream.size(); at += 100) {
      // The over-long packet takes three pieces, so dropping it has to carry on from one poll to
      // the next.
      const size_t n = std::min<size_t>(100, c.stream.size() - at);
      feed_stream(Bytes(c.stream.begin() + static_cast<long>(at), c.stream.begin() + static_cast<long>(at + n)));
      media_poll();
    }
    EXPECT_EQ(take_events(), c.events);
  }
}

TEST_F(MediaTest, PacketWaitsUntilWhole) {
  const Bytes good = packet(0, 1, MEDIA_ITEM_FILE, 5, text("a-rather-long-file-name.flac"));
  feed_stream(Bytes(good.begin(), good.end() - 1));
  media_poll();
  EXPECT_TRUE(take_events().empty());
  // Only the missing byte is sent, so the event proves that the earlier bytes were kept.
  feed_stream(Bytes(good.end() - 1, good.end()));
  media_poll();
  EXPECT_EQ(take_events(), (Events{"playing a-rather-long-file-name.flac 5 1"}));
}

}  // namespace
