/*
 * Passes bytes between two threads without a lock. Each side loads its own index relaxed and the
 * other side's with acquire, then publishes its progress with a release store. The bulk functions
 * repeat the single-byte ones, so each byte is published separately.
 */
#include "core/link/byte_ring.h"

// The relaxed stores order nothing between threads, so this must finish before either side uses
// the ring.
void byte_ring_init(ByteRing* ring, uint8_t* storage, int capacity) {
  ring->data = storage;
  ring->capacity = capacity;
  ring->read_index.store(0, std::memory_order_relaxed);
  ring->write_index.store(0, std::memory_order_relaxed);
}

bool byte_ring_push(ByteRing* ring, uint8_t byte) {
  const int write = ring->write_index.load(std::memory_order_relaxed);
  // One slot stays empty so that equal indices can only mean an empty ring.
  const int next = (write + 1) % ring->capacity;
  // Acquire: the consumer has finished reading the slot it freed.
  if (next == ring->read_index.load(std::memory_order_acquire)) return false;
  ring->data[write] = byte;
  // Stored after the byte: in the other order the consumer could read a slot not yet filled.
  ring->write_index.store(next, std::memory_order_release);
  return true;
}

int byte_ring_push_bytes(ByteRing* ring, const uint8_t* bytes, int n) {
  int stored = 0;
  for (int i = 0; i < n; ++i) stored += byte_ring_push(ring, bytes[i]) ? 1 : 0;
  return stored;
}

bool byte_ring_pop(ByteRing* ring, uint8_t* byte) {
  const int read = ring->read_index.load(std::memory_order_relaxed);
  if (read == ring->write_index.load(std::memory_order_acquire)) return false;
  *byte = ring->data[read];
  // The byte is copied out before this store, which allows the producer to overwrite its slot.
  ring->read_index.store((read + 1) % ring->capacity, std::memory_order_release);
  return true;
}

int byte_ring_pop_bytes(ByteRing* ring, uint8_t* out, int max) {
  int n = 0;
  while (n < max && byte_ring_pop(ring, out + n)) ++n;
  return n;
}

int byte_ring_count(const ByteRing* ring) {
  const int n = ring->write_index.load(std::memory_order_acquire) - ring->read_index.load(std::memory_order_acquire);
  return n < 0 ? n + ring->capacity : n;
}
