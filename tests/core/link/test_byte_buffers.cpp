// The receive FIFO and the reader threads' byte ring at their limits.
#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <thread>
#include <vector>

#include "core/link/byte_fifo.h"
#include "core/link/byte_ring.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Values count up from `first` and wrap after 255, because the element is a uint8_t: sequence(14,
// 100) gives 100 to 113, while sequence(1023) runs through 0 to 255 almost four times.
Bytes sequence(int n, int first = 0) {
  Bytes b(static_cast<size_t>(n));
  std::iota(b.begin(), b.end(), static_cast<uint8_t>(first));
  return b;
}

// Copies from offset 0 without consuming anything, so a test can look at the FIFO midway and carry
// on with the same count.
Bytes contents(const ByteFifo& f) {
  Bytes b(static_cast<size_t>(byte_fifo_count(&f)));
  byte_fifo_copy_at(&f, b.data(), static_cast<int>(b.size()), 0);
  return b;
}

TEST(ByteFifo, RefusesWritesThatDoNotFitAndStoresNothing) {
  uint8_t storage[16];
  ByteFifo f;
  byte_fifo_init(&f, storage, 16, false);
  const Bytes data = sequence(17);
  EXPECT_FALSE(byte_fifo_write(&f, data.data(), 0));
  EXPECT_FALSE(byte_fifo_write(&f, data.data(), -1));
  EXPECT_FALSE(byte_fifo_write(&f, data.data(), 17));  // more than the capacity
  ASSERT_TRUE(byte_fifo_write(&f, data.data(), 10));
  EXPECT_FALSE(byte_fifo_write(&f, data.data(), 7));  // 6 free
  // The refused 7 bytes left nothing behind, not even the 6 that had room; a partial write would
  // show up here as extra bytes after the first ten.
  EXPECT_EQ(contents(f), sequence(10));
  ASSERT_TRUE(byte_fifo_write(&f, data.data(), 6));  // exactly fills it
  EXPECT_TRUE(f.full);
  EXPECT_EQ(byte_fifo_count(&f), 16);
  EXPECT_FALSE(byte_fifo_write(&f, data.data(), 1));
}

TEST(ByteFifo, WrapsAroundTheEndOfItsStorage) {
  uint8_t storage[16];
  ByteFifo f;
  byte_fifo_init(&f, storage, 16, false);
  const Bytes first = sequence(12);
  ASSERT_TRUE(byte_fifo_write(&f, first.data(), 12));
  // Leaves only 10 and 11, in slots 10 and 11. The next 14 bytes therefore take slots 12 to 15 and
  // then 0 to 9, which brings the count to exactly 16.
  EXPECT_EQ(byte_fifo_discard(&f, 10), 10);
  const Bytes second = sequence(14, 100);  // runs over the end
  ASSERT_TRUE(byte_fifo_write(&f, second.data(), 14));
  EXPECT_TRUE(f.full);
  Bytes expect = {10, 11};
  expect.insert(expect.end(), second.begin(), second.end());
  EXPECT_EQ(contents(f), expect);
  uint8_t b = 0;
  // Offsets count from the oldest byte held, not from the start of the storage. Two old bytes come
  // first, so offset 15 is second[13] = 100 + 13 = 113.
  ASSERT_TRUE(byte_fifo_peek(&f, 15, &b));
  EXPECT_EQ(b, 113);
  EXPECT_FALSE(byte_fifo_peek(&f, 16, &b));
  uint8_t out[8];
  EXPECT_EQ(byte_fifo_copy_at(&f, out, 8, 12), 4);  // only 4 bytes from offset 12
  EXPECT_EQ(Bytes(out, out + 4), (Bytes{110, 111, 112, 113}));
  // An offset equal to the count lies just past the last byte, so there is nothing to copy.
  EXPECT_EQ(byte_fifo_copy_at(&f, out, 8, 16), 0);
  EXPECT_EQ(byte_fifo_copy_at(&f, out, 0, 0), 0);
}

TEST(ByteFifo, DiscardClearsFullAndStopsAtTheCount) {
  uint8_t storage[8];
  ByteFifo f;
  byte_fifo_init(&f, storage, 8, false);
  const Bytes data = sequence(8);
  ASSERT_TRUE(byte_fifo_write(&f, data.data(), 8));
  // Discarding nothing must leave the full flag set, since all 8 bytes are still held.
  EXPECT_EQ(byte_fifo_discard(&f, 0), 0);
  EXPECT_TRUE(f.full);
  EXPECT_EQ(byte_fifo_discard(&f, 3), 3);
  EXPECT_FALSE(f.full);
  EXPECT_EQ(byte_fifo_count(&f), 5);
  // The result is the number of bytes really removed, here the 5 that were left, not the 100 asked
  // for.
  EXPECT_EQ(byte_fifo_discard(&f, 100), 5);
  EXPECT_EQ(byte_fifo_count(&f), 0);
  EXPECT_EQ(byte_fifo_discard(&f, 1), 0);
  ASSERT_TRUE(byte_fifo_write(&f, data.data(), 3));
  byte_fifo_reset(&f);
  EXPECT_EQ(byte_fifo_count(&f), 0);
}

TEST(ByteFifo, OverwriteDropsTheOldestBytes) {
  uint8_t storage[8];
  ByteFifo f;
  byte_fifo_init(&f, storage, 8, true);
  const Bytes a = sequence(6), b = sequence(5, 50);
  ASSERT_TRUE(byte_fifo_write(&f, a.data(), 6));
  // 6 + 5 = 11 bytes for 8 places: the oldest three (0, 1, 2) give way and 3, 4, 5 stay in front
  // of the new ones.
  ASSERT_TRUE(byte_fifo_write(&f, b.data(), 5));
  EXPECT_EQ(contents(f), (Bytes{3, 4, 5, 50, 51, 52, 53, 54}));
  const Bytes big = sequence(9);
  EXPECT_FALSE(byte_fifo_write(&f, big.data(), 9));  // still never more than the capacity
}

TEST(ByteRing, HoldsCapacityLessOneAndDropsTheNewestByte) {
  static uint8_t storage[BYTE_RING_CAPACITY];
  ByteRing ring;
  byte_ring_init(&ring, storage, BYTE_RING_CAPACITY);
  uint8_t b = 0;
  EXPECT_FALSE(byte_ring_pop(&ring, &b));
  const Bytes data = sequence(1023);
  EXPECT_EQ(byte_ring_push_bytes(&ring, data.data(), 1023), 1023);
  EXPECT_EQ(byte_ring_count(&ring), 1023);
  EXPECT_FALSE(byte_ring_push(&ring, 0xAA));  // full: dropped
  EXPECT_EQ(byte_ring_count(&ring), 1023);
  Bytes out(1024);
  // Asks for one byte more than the ring can hold, to show that the result is the number
  // delivered; `out` is then cut to that length for the comparison.
  EXPECT_EQ(byte_ring_pop_bytes(&ring, out.data(), 1024), 1023);
  out.resize(1023);
  EXPECT_EQ(out, data);  // nothing else changed
  EXPECT_EQ(byte_ring_count(&ring), 0);
  // Across the wrap: the count stays right.
  EXPECT_EQ(byte_ring_push_bytes(&ring, data.data(), 10), 10);
  // 1023 bytes have already passed through, so these ten start in the last slot and continue from
  // slot 0.
  EXPECT_EQ(byte_ring_count(&ring), 10);
  EXPECT_EQ(byte_ring_pop_bytes(&ring, out.data(), 4), 4);
  EXPECT_EQ(byte_ring_count(&ring), 6);
}

// A producer thread and this thread as the consumer: every byte arrives once, in order.
TEST(ByteRing, ProducerThreadAndConsumerAgreeOnEveryByte) {
  static uint8_t storage[BYTE_RING_CAPACITY];
  ByteRing ring;
  byte_ring_init(&ring, storage, BYTE_RING_CAPACITY);
  constexpr int TOTAL = 2'000'000;
  // A side that finds the ring full or empty sleeps a moment: with more test processes
  // than cores, spinning would hold the core the other side needs for a whole time slice.
  std::thread producer([&] {
    for (int i = 0; i < TOTAL;) {
      // `i` advances only after a successful push, so a byte refused by a full ring is offered
      // again instead of being lost.
      if (byte_ring_push(&ring, static_cast<uint8_t>(i * 7))) ++i;
      else std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
  });
  int received = 0, wrong = 0;
  uint8_t chunk[320];
  while (received < TOTAL) {
    const int n = byte_ring_pop_bytes(&ring, chunk, 320);
    if (n == 0) std::this_thread::sleep_for(std::chrono::microseconds(20));
    // The expected value follows from the byte's position in the whole stream. Neighbouring
    // positions differ by 7, so one lost or repeated byte makes the bytes after it count as wrong
    // too.
    for (int k = 0; k < n; ++k) wrong += chunk[k] != static_cast<uint8_t>((received + k) * 7);
    received += n;
  }
  // The thread uses `ring` by reference, so it must have ended before the ring goes out of scope.
  producer.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(byte_ring_count(&ring), 0);
}

}  // namespace
