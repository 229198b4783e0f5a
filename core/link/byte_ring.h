#pragma once
#include <atomic>
#include <cstdint>

// Single-producer, single-consumer byte ring between a reader thread (producer) and the
// main thread (consumer). Each index is written by one side only; the producer publishes
// a stored byte with a release store of the write index, the consumer takes it after an
// acquire load, and the same the other way round for freed slots. Holds at most
// capacity - 1 bytes; a push into a full ring drops the byte.
struct ByteRing {
  uint8_t* data = nullptr;
  int capacity = 0;
  std::atomic<int> read_index{0};   // written only by the consumer
  std::atomic<int> write_index{0};  // written only by the producer
};

constexpr int BYTE_RING_CAPACITY = 1024;  // every transport's ring

void byte_ring_init(ByteRing* ring, uint8_t* storage, int capacity);
// Producer side. Returns false when the ring is full (the byte is dropped).
bool byte_ring_push(ByteRing* ring, uint8_t byte);
// Pushes each byte in turn; returns how many were stored (the rest were dropped).
int byte_ring_push_bytes(ByteRing* ring, const uint8_t* bytes, int n);
// Consumer side. Returns false when the ring is empty.
bool byte_ring_pop(ByteRing* ring, uint8_t* byte);
// Pops up to max bytes; returns how many.
int byte_ring_pop_bytes(ByteRing* ring, uint8_t* out, int max);
// (write - read) modulo capacity, as seen from the calling side.
int byte_ring_count(const ByteRing* ring);
