/*
 * Stores bytes in a circular array, where writes advance one index and discards advance the other,
 * both wrapping at the capacity. Reads by offset leave the content in place, so a caller can
 * inspect bytes first and discard them afterwards. There is no locking here.
 */
#include "core/link/byte_fifo.h"

#include <cstring>

void byte_fifo_init(ByteFifo* fifo, uint8_t* storage, int capacity, bool overwrite) {
  *fifo = ByteFifo{};
  fifo->data = storage;
  fifo->capacity = capacity;
  fifo->overwrite = overwrite;
}

int byte_fifo_count(const ByteFifo* fifo) {
  // Equal indices mean either empty or full; only this flag tells them apart.
  if (fifo->full) return fifo->capacity;
  const int n = fifo->write_index - fifo->read_index;
  // With capacity 8, write index 2 and read index 6, the difference -4 becomes 4.
  return n < 0 ? n + fifo->capacity : n;
}

int byte_fifo_free(const ByteFifo* fifo) { return fifo->capacity - byte_fifo_count(fifo); }

bool byte_fifo_write(ByteFifo* fifo, const uint8_t* bytes, int n) {
  if (n <= 0 || n > fifo->capacity) return false;
  const int free_bytes = byte_fifo_free(fifo);
  if (free_bytes < n) {
    if (!fifo->overwrite) return false;
    // Room is made before the copy, because the copy may land on the oldest bytes.
    byte_fifo_discard(fifo, n - free_bytes);
  }
  // The part up to the end of the array goes first, the rest to its start. With capacity 8, write
  // index 6 and n 5, two bytes go to the end, three to the front, and the index becomes 3.
  const int first = n < fifo->capacity - fifo->write_index ? n : fifo->capacity - fifo->write_index;
  std::memcpy(fifo->data + fifo->write_index, bytes, static_cast<size_t>(first));
  std::memcpy(fifo->data, bytes + first, static_cast<size_t>(n - first));
  fifo->write_index = (fifo->write_index + n) % fifo->capacity;
  // n is at least 1 here, so meeting the read index can only mean full.
  if (fifo->write_index == fifo->read_index) fifo->full = true;
  return true;
}

bool byte_fifo_peek(const ByteFifo* fifo, int offset, uint8_t* out) {
  if (offset < 0 || offset >= byte_fifo_count(fifo)) return false;
  *out = fifo->data[(fifo->read_index + offset) % fifo->capacity];
  return true;
}

int byte_fifo_copy_at(const ByteFifo* fifo, uint8_t* destination, int n, int offset) {
  const int count = byte_fifo_count(fifo);
  if (n <= 0 || offset < 0 || offset >= count) return 0;
  if (n > count - offset) n = count - offset;
  const int start = (fifo->read_index + offset) % fifo->capacity;
  const int first = n < fifo->capacity - start ? n : fifo->capacity - start;
  std::memcpy(destination, fifo->data + start, static_cast<size_t>(first));
  std::memcpy(destination + first, fifo->data, static_cast<size_t>(n - first));
  return n;
}

int byte_fifo_discard(ByteFifo* fifo, int n) {
  const int count = byte_fifo_count(fifo);
  if (n <= 0 || count == 0) return 0;
  if (n > count) n = count;
  fifo->read_index = (fifo->read_index + n) % fifo->capacity;
  // At least one byte has been removed, so equal indices now mean empty.
  fifo->full = false;
  return n;
}

void byte_fifo_reset(ByteFifo* fifo) {
  fifo->read_index = 0;
  fifo->write_index = 0;
  fifo->full = false;
}
