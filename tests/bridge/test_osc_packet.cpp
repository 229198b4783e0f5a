// OSC datagrams: sound messages and bundles are handed on in order; an oversized, broken
// or too deeply nested one is dropped whole, counted, and reported at most once a second.
#include <gtest/gtest.h>
#include <lo/lo_lowlevel.h>

#include <cstring>
#include <string>
#include <vector>

#include "bridge/osc_args.h"
#include "bridge/osc_drops.h"
#include "bridge/osc_packet.h"
#include "support/console_capture.h"
#include "support/fake_clock.h"

namespace {

using Bytes = std::vector<uint8_t>;

// liblo builds the bytes: the length is asked first so the buffer fits exactly, and the message
// can be freed at once because the bytes have been copied out.
Bytes message(const char* path, int32_t value) {
  lo_message m = lo_message_new();
  lo_message_add_int32(m, value);
  size_t size = lo_message_length(m, path);
  Bytes bytes(size);
  lo_message_serialise(m, path, bytes.data(), &size);
  lo_message_free(m);
  return bytes;
}

// Appends the highest byte first, the byte order OSC uses for its sizes: 12 becomes 0, 0, 0, 12.
void put32(Bytes* b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b->push_back(static_cast<uint8_t>(v >> shift));
}

// "#bundle", a time tag, then each element with its size.
Bytes bundle(const std::vector<Bytes>& elements) {
  // 8 bytes of "#bundle" with its zero, then an 8-byte time tag of value 1, which OSC defines as
  // "immediately". The first element's size is therefore at bytes 16 to 19 and its content starts
  // at 20.
  Bytes b = {'#', 'b', 'u', 'n', 'd', 'l', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 1};
  for (const Bytes& e : elements) {
    put32(&b, static_cast<uint32_t>(e.size()));
    b.insert(b.end(), e.begin(), e.end());
  }
  return b;
}

// Wraps inner in depth bundles: depth 0 is inner itself, and depth 2 is a bundle holding a bundle
// holding inner.
Bytes nested(int depth, const Bytes& inner) { return depth == 0 ? inner : bundle({nested(depth - 1, inner)}); }

struct Seen {
  std::vector<std::string> paths;
};

// The callback for each message handed on; user is the Seen given to read(). It takes the first
// argument without looking at the count, so test messages that get this far must carry an integer,
// as message() makes them.
void collect(const char* path, lo_message m, void* user) {
  auto* seen = static_cast<Seen*>(user);
  seen->paths.push_back(std::string(path) + " " + std::to_string(osc_arg_int32(lo_message_get_argv(m)[0])));
}

OscDrop read(const Bytes& b, Seen* seen) { return osc_packet_read(b.data(), b.size(), collect, seen); }

TEST(OscPacketTest, MessagesAndBundlesAreHandedOnInOrder) {
  Seen seen;
  EXPECT_EQ(read(message("/ch/1/on", 1), &seen), OSC_DROP_NONE);
  // The inner bundle's message must come between its neighbours, so nesting does not change the
  // order.
  EXPECT_EQ(read(bundle({message("/a", 1), bundle({message("/b", 2)}), message("/c", 3)}), &seen), OSC_DROP_NONE);
  EXPECT_EQ(read(nested(OSC_BUNDLE_DEPTH_MAX, message("/deep", 4)), &seen), OSC_DROP_NONE);
  // A bundle without elements is sound: no drop, and no path added.
  EXPECT_EQ(read(bundle({}), &seen), OSC_DROP_NONE);
  const std::vector<std::string> expected = {"/ch/1/on 1", "/a 1", "/b 2", "/c 3", "/deep 4"};
  EXPECT_EQ(seen.paths, expected);
}

TEST(OscPacketTest, BrokenPacketsAreDroppedWhole) {
  const Bytes good = message("/ch/1/on", 1);
  // Breaks one byte of a copy of good. Its 20 bytes are the path in 0 to 7, padding in 8 to 11,
  // the type tags ",i" with padding in 12 to 15 and the integer in 16 to 19, so 9 hits the padding
  // and 12 the comma.
  auto changed = [&](size_t at, uint8_t value) {
    Bytes b = good;
    b[at] = value;
    return b;
  };
  Bytes path_unpadded = good;  // "/ch/1/on" needs 4 bytes of padding; one is not zero
  Bytes types_missing = {'/', 'a', 0, 0};
  Bytes cut = good;
  // Takes off exactly the integer, so the size is still a multiple of 4 and the missing argument
  // itself has to be noticed.
  cut.resize(cut.size() - 4);
  Bytes big = message(("/" + std::string(OSC_PACKET_MAX, 'x')).c_str(), 1);
  Bytes element_too_long = bundle({message("/a", 1)});
  // Byte 19 is the low byte of the element's size. The message takes 12 bytes, so its size now
  // claims 16 with only 12 left in the bundle.
  element_too_long[19] += 4;
  Bytes element_empty = bundle({message("/a", 1)});
  element_empty.insert(element_empty.end(), {0, 0, 0, 0});
  struct Case {
    const char* what;
    Bytes bytes;
    OscDrop drop;
  };
  const std::vector<Case> cases = {
      {"padding of the path not zero", changed(9, 'x'), OSC_DROP_MALFORMED},
      {"no type tags", types_missing, OSC_DROP_MALFORMED},
      {"type tags without the comma", changed(12, 'i'), OSC_DROP_MALFORMED},
      {"an argument cut off", cut, OSC_DROP_MALFORMED},
      {"a size that is no multiple of 4", Bytes(good.begin(), good.end() - 1), OSC_DROP_MALFORMED},
      {"not a message or a bundle", changed(0, 'x'), OSC_DROP_MALFORMED},
      {"empty", Bytes{}, OSC_DROP_MALFORMED},
      {"an element running past the bundle", element_too_long, OSC_DROP_MALFORMED},
      {"an element of size 0", element_empty, OSC_DROP_MALFORMED},
      {"a good and a broken message", bundle({good, changed(9, 'x')}), OSC_DROP_MALFORMED},
      {"too deep", nested(OSC_BUNDLE_DEPTH_MAX + 1, good), OSC_DROP_TOO_DEEP},
      {"too large", big, OSC_DROP_TOO_LARGE},
  };
  for (const Case& c : cases) {
    Seen seen;
    EXPECT_EQ(read(c.bytes, &seen), c.drop) << c.what;
    // For the bundle of a good and a broken message this means the whole packet is checked before
    // the first message is handed on.
    EXPECT_TRUE(seen.paths.empty()) << c.what;
  }
}

TEST(OscPacketTest, ThePacketLimitIsInclusive) {
  Seen seen;
  Bytes b = message(("/" + std::string(OSC_PACKET_MAX - 16, 'x')).c_str(), 7);
  ASSERT_LE(b.size(), OSC_PACKET_MAX);
  // Lengthens the path by what the first try fell short. With a limit of 8192, that try has a path
  // of 8177 characters, padded to 8180, plus 8 bytes of tags and integer: 8188. Four more
  // characters pad to 8184 and give 8192.
  b = message(("/" + std::string(OSC_PACKET_MAX - 16 + (OSC_PACKET_MAX - b.size()), 'x')).c_str(), 7);
  ASSERT_EQ(b.size(), OSC_PACKET_MAX);
  EXPECT_EQ(read(b, &seen), OSC_DROP_NONE);
  EXPECT_EQ(seen.paths.size(), 1u);
}

// A flood of bad packets costs at most one line a second, and the line says what came.
TEST(OscDropsTest, OneLineASecondAtMost) {
  FakeClock clock;
  ConsoleCapture console;
  // The counts are shared by the whole process, so they are cleared before and after this test.
  osc_drops_reset();
  EXPECT_FALSE(osc_drops_report());
  for (int i = 0; i < 1000; ++i) osc_drop_count(OSC_DROP_MALFORMED);
  osc_drop_count(OSC_DROP_TOO_LARGE);
  osc_drop_count(OSC_DROP_REFUSED);
  EXPECT_TRUE(osc_drops_report());
  osc_drop_count(OSC_DROP_TOO_DEEP);
  clock.advance(OSC_DROP_REPORT_MS - 1);
  // One millisecond too early: the drop is held back, not lost, and the next line reports it.
  EXPECT_FALSE(osc_drops_report());
  clock.advance(1);
  EXPECT_TRUE(osc_drops_report());
  clock.advance(5000);
  EXPECT_FALSE(osc_drops_report()) << "nothing new, no line";
  // Each line counts what came since the line before: 1000 + 1 + 1 = 1002, then 1.
  EXPECT_EQ(console.text(),
            "osc: dropped 1002 packets: 1 over 8192 bytes, 1000 malformed, 0 nested too deep, 1 from senders not "
            "allowed\n"
            "osc: dropped 1 packets: 0 over 8192 bytes, 0 malformed, 1 nested too deep, 0 from senders not allowed\n");
  // The totals run on across reports, while the figures in the lines start again.
  EXPECT_EQ(osc_drops_total(OSC_DROP_MALFORMED), 1000u);
  osc_drops_reset();
}

}  // namespace
