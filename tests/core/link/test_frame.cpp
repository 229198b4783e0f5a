// Frames, their CRC, extraction from the receive FIFO and the receive path.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/base/crc16.h"
#include "core/link/frame.h"
#include "core/link/link_rx.h"
#include "core/link/transport.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes frame_of(uint8_t command, const Bytes& payload) {
  uint8_t buffer[FRAME_CAPACITY];
  const int n = frame_build(buffer, FRAME_CAPACITY, command, payload.data(), static_cast<int>(payload.size()));
  return Bytes(buffer, buffer + n);
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

const Bytes QUERY = {0x80, 0x05, 0x06, 0x00, 0x00, 0x13, 0xC5};

// A FIFO of the link's size holding `bytes`, with its read index placed at `start` so
// that contents can wrap around the end of the storage.
struct Fifo {
  uint8_t storage[1024];
  ByteFifo fifo;
  explicit Fifo(const Bytes& bytes, int start = 0, bool overwrite = false) {
    byte_fifo_init(&fifo, storage, 1024, overwrite);
    if (start > 0) {
      const Bytes filler(static_cast<size_t>(start), 0);
      byte_fifo_write(&fifo, filler.data(), start);
      byte_fifo_discard(&fifo, start);
    }
    if (!bytes.empty()) byte_fifo_write(&fifo, bytes.data(), static_cast<int>(bytes.size()));
  }
  int count() const { return byte_fifo_count(&fifo); }
};

TEST(Crc16Link, MatchesTheFramesOfTheCatalogue) {
  struct Case {
    Bytes header;
    uint16_t crc;
  } cases[] = {
      {{0x80, 0x05, 0x06, 0x00, 0x00}, 0x13C5},
      {{0x80, 0x04, 0x00, 0x00}, 0x2568},
      {{0x80, 0x07, 0x06, 0x00, 0x00, 0x00, 0x00}, 0x7F13},
      {{}, 0xFFFF},  // nothing processed: the initial value
  };
  for (const Case& c : cases) EXPECT_EQ(crc16_link(c.header.data(), static_cast<int>(c.header.size())), c.crc);
  // The same parameters as CRC-16/MODBUS: its check value over "123456789".
  EXPECT_EQ(crc16_link(reinterpret_cast<const uint8_t*>("123456789"), 9), 0x4B37);
}

TEST(FrameBuild, WritesHeaderPayloadAndCrcHighByteFirst) {
  EXPECT_EQ(frame_of(6, {0, 0}), QUERY);
  EXPECT_EQ(frame_of(0, {0}), (Bytes{0x80, 0x04, 0x00, 0x00, 0x25, 0x68}));
  EXPECT_EQ(frame_of(6, {0, 0, 0, 0}), (Bytes{0x80, 0x07, 0x06, 0x00, 0x00, 0x00, 0x00, 0x7F, 0x13}));
  EXPECT_EQ(frame_of(0x38, {}), (Bytes{0x80, 0x03, 0x38, 0x0A, 0x71}));  // the Wi-Fi list request
}

TEST(FrameBuild, LargestFrameFillsTheBufferAndOneByteMoreBuildsNothing) {
  uint8_t buffer[FRAME_CAPACITY + 8];
  std::memset(buffer, 0xEE, sizeof buffer);
  const Bytes payload(252, 0x11);
  EXPECT_EQ(frame_build(buffer, FRAME_CAPACITY, 3, payload.data(), 251), 256);
  EXPECT_EQ(buffer[1], 254);
  std::memset(buffer, 0xEE, sizeof buffer);
  EXPECT_EQ(frame_build(buffer, FRAME_CAPACITY, 3, payload.data(), 252), 0);
  // A larger buffer does not make a payload of 252 fit: its length byte would be 255.
  EXPECT_EQ(frame_build(buffer, sizeof buffer, 3, payload.data(), 252), 0);
  EXPECT_EQ(frame_build(buffer, 6, 6, payload.data(), 2), 0);  // 7 bytes into 6
  for (uint8_t b : buffer) ASSERT_EQ(b, 0xEE);                  // nothing was written
}

TEST(FrameBuild, PayloadAlreadyInPlaceIsKept) {
  uint8_t buffer[FRAME_CAPACITY];
  buffer[3] = 0x00;
  buffer[4] = 0x00;
  ASSERT_EQ(frame_build(buffer, FRAME_CAPACITY, 6, buffer + 3, 2), 7);
  EXPECT_EQ(Bytes(buffer, buffer + 7), QUERY);
}

// One row: the FIFO's bytes, the mode, what frame_extract returns, which frame comes out,
// and how many bytes are left.
struct ExtractCase {
  const char* name;
  Bytes fifo;
  bool scan;
  int capacity;
  int result;
  Bytes frame;
  int left;
};

Bytes bad_crc_query() {
  Bytes b = QUERY;
  b[6] = 0xC6;
  return b;
}

// 80 02 followed by the CRC of those two bytes: a "frame" of length byte 2 whose CRC is
// right. Only the rule against length bytes below 3 keeps it out.
Bytes short_length_frame() {
  Bytes b = {0x80, 0x02};
  const uint16_t crc = crc16_link(b.data(), 2);
  b.push_back(static_cast<uint8_t>(crc >> 8));
  b.push_back(static_cast<uint8_t>(crc & 0xFF));
  return b;
}

Bytes oversized_frame() {  // length byte 255: 257 bytes with a valid CRC
  Bytes b(257, 0x22);
  b[0] = 0x80;
  b[1] = 0xFF;
  b[2] = 3;
  const uint16_t crc = crc16_link(b.data(), 255);
  b[255] = static_cast<uint8_t>(crc >> 8);
  b[256] = static_cast<uint8_t>(crc & 0xFF);
  return b;
}

const Bytes NOTIFY = frame_of(37, {0x00, 0x05, 0x12, 0x34});
const Bytes TRUNCATED_HEAD = cat({{0x80, 0xFF}, Bytes(40, 0x33)});  // waits for 257 bytes that never come

TEST(FrameExtract, EveryCase) {
  const ExtractCase cases[] = {
      {"leading junk is discarded", cat({{0x00, 0x00}, QUERY}), false, 256, 7, QUERY, 0},
      {"bad CRC costs one byte, then the next frame", cat({bad_crc_query(), NOTIFY}), false, 256, 9, NOTIFY, 0},
      {"strict waits behind a truncated frame", cat({TRUNCATED_HEAD, QUERY}), false, 256, 0, {}, 49},
      {"scan finds the frame behind it", cat({TRUNCATED_HEAD, QUERY}), true, 256, 7, QUERY, 0},
      {"oversized frame is dropped whole", cat({oversized_frame(), QUERY}), false, 256, -1, {}, 7},
      {"oversized frame in scan mode", cat({oversized_frame(), QUERY}), true, 256, -1, {}, 7},
      {"four bytes: nothing, nothing discarded", {0x80, 0x05, 0x06, 0x00}, false, 256, 0, {}, 4},
      {"four bytes in scan mode", {0x80, 0x05, 0x06, 0x00}, true, 256, 0, {}, 4},
      {"incomplete frame waits", {0x80, 0x05, 0x06, 0x00, 0x00, 0x13}, false, 256, 0, {}, 6},
      {"incomplete frame: scan keeps it", {0x80, 0x05, 0x06, 0x00, 0x00, 0x13}, true, 256, 0, {}, 6},
      {"junk only is dropped by strict", {0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, false, 256, 0, {}, 0},
      {"junk only is kept by scan", {0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, true, 256, 0, {}, 6},
      {"length byte below 3 never frames", cat({short_length_frame(), QUERY}), false, 256, 7, QUERY, 0},
      {"length byte below 3, scan", cat({short_length_frame(), QUERY}), true, 256, 7, QUERY, 0},
      {"frame larger than out", QUERY, false, 6, -1, {}, 0},
      {"frame larger than out, scan", cat({{0x01}, QUERY, NOTIFY}), true, 6, -1, {}, 9},
      {"two frames: the first comes out", cat({QUERY, NOTIFY}), false, 256, 7, QUERY, 9},
      {"scan takes the first valid frame", cat({bad_crc_query(), NOTIFY, QUERY}), true, 256, 9, NOTIFY, 7},
  };
  for (const ExtractCase& c : cases) {
    for (const int start : {0, 1020}) {  // also wrapped around the end of the storage
      Fifo f(c.fifo, start);
      uint8_t out[FRAME_CAPACITY];
      const int r = frame_extract(&f.fifo, out, c.capacity, c.scan);
      EXPECT_EQ(r, c.result) << c.name << " start " << start;
      if (r > 0) {
        EXPECT_EQ(Bytes(out, out + r), c.frame) << c.name;
      }
      EXPECT_EQ(f.count(), c.left) << c.name << " start " << start;
    }
  }
}

TEST(FrameExtract, StrictResynchronisesThroughAStreamOfDamage) {
  Bytes corrupted = NOTIFY;
  corrupted[5] ^= 0x40;
  Fifo f(cat({corrupted, {0x80, 0x01}, bad_crc_query(), QUERY, {0x80, 0x00}, NOTIFY}));
  std::vector<Bytes> frames;
  uint8_t out[FRAME_CAPACITY];
  while (int n = frame_extract(&f.fifo, out, FRAME_CAPACITY, false)) {
    if (n > 0) frames.emplace_back(out, out + n);
  }
  EXPECT_EQ(frames, (std::vector<Bytes>{QUERY, NOTIFY}));
  EXPECT_EQ(f.count(), 0);
}

TEST(FrameCheck, Datagrams) {
  Bytes long_frame(264, 0x44);  // length pair FF FF: L = 262, CRC at 262..263
  long_frame[0] = 0x80;
  long_frame[1] = 0xFF;
  long_frame[2] = 0xFF;
  const uint16_t crc = crc16_link(long_frame.data(), 262);
  long_frame[262] = static_cast<uint8_t>(crc >> 8);
  long_frame[263] = static_cast<uint8_t>(crc & 0xFF);
  Bytes length_255 = long_frame;  // the same bytes read with L = 255 would need a CRC at 255
  const uint16_t crc255 = crc16_link(length_255.data(), 255);
  length_255[255] = static_cast<uint8_t>(crc255 >> 8);
  length_255[256] = static_cast<uint8_t>(crc255 & 0xFF);
  length_255.resize(257);

  struct Case {
    const char* name;
    Bytes datagram;
    bool valid;
  } cases[] = {
      {"the query", QUERY, true},
      {"cut to 6 bytes", Bytes(QUERY.begin(), QUERY.begin() + 6), false},
      {"bytes after the frame", cat({QUERY, {0x00, 0x00}}), true},
      {"bad CRC", bad_crc_query(), false},
      {"no sync byte", cat({{0x00}, QUERY}), false},
      {"length byte below 3", short_length_frame(), false},
      {"FF FF means L = 262", long_frame, true},
      {"FF FF cut short", Bytes(long_frame.begin(), long_frame.begin() + 263), false},
      {"FF FF is not read as 255", length_255, false},
      {"empty", {}, false},
      {"sync only", {0x80}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(frame_check(c.datagram.data(), static_cast<int>(c.datagram.size())), c.valid) << c.name;
}

// ---- receive path ----

std::vector<Bytes> g_dispatched;
void record(const uint8_t* frame, int length) { g_dispatched.emplace_back(frame, frame + length); }

class ReceivePath : public ::testing::Test {
 protected:
  void SetUp() override {
    link_rx_init();
    link_rx_set_handler(record);
    g_dispatched.clear();
  }
  void TearDown() override { link_rx_set_handler(nullptr); }
  // One arrival: the bytes go into the LinkRxBuffer (dropped whole when they do not fit,
  // as a transport does), then the extraction runs.
  int arrive(const Bytes& bytes) {
    byte_fifo_write(&link_rx_buffer, bytes.data(), static_cast<int>(bytes.size()));
    return link_rx_process();
  }
};

TEST_F(ReceivePath, DispatchesEveryFrameOfAnArrivalInOrder) {
  EXPECT_EQ(arrive(cat({QUERY, {0x00}, NOTIFY, QUERY})), 3);
  EXPECT_EQ(g_dispatched, (std::vector<Bytes>{QUERY, NOTIFY, QUERY}));
  EXPECT_EQ(byte_fifo_count(&link_rx_buffer), 0);
}

TEST_F(ReceivePath, ScanPassRecoversAFrameBehindACorruptedLengthInTheSameArrival) {
  EXPECT_EQ(arrive(cat({TRUNCATED_HEAD, QUERY})), 1);
  EXPECT_EQ(g_dispatched, std::vector<Bytes>{QUERY});
  EXPECT_EQ(byte_fifo_count(&link_rx_buffer), 0);
}

TEST_F(ReceivePath, OversizedFrameIsNotDispatchedAndTheNextOneIs) {
  EXPECT_EQ(arrive(cat({oversized_frame(), NOTIFY})), 1);
  EXPECT_EQ(g_dispatched, std::vector<Bytes>{NOTIFY});
}

TEST_F(ReceivePath, FrameSplitOverArrivalsIsDispatchedWhenComplete) {
  EXPECT_EQ(arrive(Bytes(NOTIFY.begin(), NOTIFY.begin() + 4)), 0);
  EXPECT_EQ(arrive(Bytes(NOTIFY.begin() + 4, NOTIFY.end())), 1);
  EXPECT_EQ(g_dispatched, std::vector<Bytes>{NOTIFY});
}

TEST_F(ReceivePath, WaitingBytesAreLookedAtOnlyWhenTheTransportMovesBytes) {
  env_config.transport = TRANSPORT_NONE;
  link_open();
  byte_fifo_write(&link_rx_buffer, QUERY.data(), 7);
  EXPECT_EQ(link_receive(), 0);  // the transport moved nothing
  EXPECT_TRUE(g_dispatched.empty());
  EXPECT_EQ(byte_fifo_count(&link_rx_buffer), 7);
  env_config = EnvConfig{};
}

// A long stream of noise, valid frames, and frames with one damaged byte, cut into
// random pieces: nothing crashes, only whole CRC-valid frames reach the handler, and the
// stream keeps flowing (valid frames keep arriving to the end).
TEST_F(ReceivePath, RandomAndMutatedStreamDispatchesOnlyValidFrames) {
  std::mt19937 random(20240607);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  Bytes stream;
  int intact = 0;
  while (stream.size() < 2'000'000) {
    Bytes payload(static_cast<size_t>(pick(40)));
    for (uint8_t& b : payload) b = static_cast<uint8_t>(pick(256));
    Bytes frame = frame_of(static_cast<uint8_t>(pick(120)), payload);
    switch (pick(6)) {
      case 0:  // noise, rich in sync bytes and big length bytes
        for (int i = pick(64); i > 0; --i) stream.push_back(pick(4) == 0 ? 0x80 : static_cast<uint8_t>(pick(256)));
        continue;
      case 1:  // one byte changed (the length byte included)
        frame[static_cast<size_t>(pick(static_cast<int>(frame.size())))] ^= static_cast<uint8_t>(1 + pick(255));
        break;
      case 2:  // cut short
        frame.resize(static_cast<size_t>(pick(static_cast<int>(frame.size()))));
        break;
      default:
        ++intact;
    }
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  int dispatched_before_last_quarter = 0;
  for (size_t at = 0; at < stream.size();) {
    const size_t n = std::min(stream.size() - at, static_cast<size_t>(1 + pick(320)));
    arrive(Bytes(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(at + n)));
    at += n;
    if (at < stream.size() * 3 / 4) dispatched_before_last_quarter = static_cast<int>(g_dispatched.size());
  }
  for (const Bytes& f : g_dispatched) {
    ASSERT_GE(f.size(), 5u);
    ASSERT_EQ(f[0], 0x80);
    ASSERT_GE(f[1], 3);
    ASSERT_EQ(static_cast<int>(f.size()), f[1] + 2);
    ASSERT_EQ(crc16_link(f.data(), f[1]), static_cast<uint16_t>(f[f[1]] << 8 | f[f[1] + 1]));
  }
  // Most intact frames survive the damage around them, through to the end of the stream.
  EXPECT_GT(static_cast<int>(g_dispatched.size()), intact / 2);
  EXPECT_GT(static_cast<int>(g_dispatched.size()) - dispatched_before_last_quarter, intact / 8);
}

// Payload bytes avoid 0x80 here: the scan pass that follows every partial arrival may,
// once in 65536 candidates, take a false frame out of the bytes of a real one that is
// still arriving. That is the price of the scan pass, not what this test is about.
TEST_F(ReceivePath, CleanStreamInRandomPiecesLosesNothing) {
  std::mt19937 random(7);
  std::vector<Bytes> sent;
  Bytes stream;
  for (int i = 0; i < 20000; ++i) {
    Bytes payload(random() % 252);
    for (uint8_t& b : payload) b = static_cast<uint8_t>(random() % 0x80);
    sent.push_back(frame_of(static_cast<uint8_t>(random() % 0x80), payload));
    stream.insert(stream.end(), sent.back().begin(), sent.back().end());
  }
  for (size_t at = 0; at < stream.size();) {
    const size_t n = std::min(stream.size() - at, static_cast<size_t>(1 + random() % 320));
    arrive(Bytes(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(at + n)));
    at += n;
  }
  EXPECT_EQ(g_dispatched, sent);
}

}  // namespace
