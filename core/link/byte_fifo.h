#pragma once
#include <cstdint>

// A byte FIFO with random read access over storage the owner provides. The link keeps
// its received bytes in one (LinkRxBuffer, 1024 bytes); the media stream uses another.
struct ByteFifo {
  int write_index = 0;  // where the next byte goes
  int read_index = 0;   // oldest byte
  uint8_t* data = nullptr;
  int capacity = 0;
  bool overwrite = false;  // false: a write that does not fit is refused
  bool full = false;       // the write index caught up with the read index
};

void byte_fifo_init(ByteFifo* fifo, uint8_t* storage, int capacity, bool overwrite);
int byte_fifo_count(const ByteFifo* fifo);
int byte_fifo_free(const ByteFifo* fifo);
// Refuses (false, nothing stored) when n <= 0, n > capacity, or, without overwrite,
// when fewer than n bytes are free. With overwrite the oldest bytes make room.
bool byte_fifo_write(ByteFifo* fifo, const uint8_t* bytes, int n);
// The byte at `offset` from the oldest; false when offset is not below the count.
bool byte_fifo_peek(const ByteFifo* fifo, int offset, uint8_t* out);
// Copies up to n bytes from `offset`; returns how many.
int byte_fifo_copy_at(const ByteFifo* fifo, uint8_t* destination, int n, int offset);
// Removes up to n bytes from the front; returns how many.
int byte_fifo_discard(ByteFifo* fifo, int n);
void byte_fifo_reset(ByteFifo* fifo);
