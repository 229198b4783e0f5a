/*
 * Collects stream bytes in one static FIFO and cuts checked packets out of it. Pieces of any size
 * may be appended; media_stream_next looks for a start byte, waits until the whole packet is
 * there, checks its sum and decodes it into a MediaItem. media_packet_build writes the same layout
 * in the other direction, so a change to the layout must be made in both.
 */
#include "core/media/media_stream.h"

#include <cstring>

#include "core/base/utf8.h"
#include "core/link/byte_fifo.h"

namespace {

constexpr uint8_t PACKET_START = 0xAA;
constexpr int PACKET_HEAD = 4;   // start, length, kind: enough to know the length
constexpr int PACKET_MIN = 5;    // start, length, kind, sum
constexpr int NAME_OFFSET = 12;

uint8_t g_storage[MEDIA_STREAM_CAPACITY];
ByteFifo g_fifo;
bool g_ready = false;

// The FIFO is set up on first use, so no start-up call has to come before the first append.
ByteFifo* fifo() {
  if (!g_ready) {
    byte_fifo_init(&g_fifo, g_storage, MEDIA_STREAM_CAPACITY, false);
    g_ready = true;
  }
  return &g_fifo;
}

// Fields past the end of a short packet read as 0 instead of whatever lies behind it.
uint8_t at(const uint8_t* p, int length, int i) { return i < length ? p[i] : 0; }

}  // namespace

bool media_stream_append(const uint8_t* bytes, int n) { return byte_fifo_write(fifo(), bytes, n); }

int media_stream_count() { return byte_fifo_count(fifo()); }

void media_stream_reset() {
  byte_fifo_reset(fifo());
}

void media_packet_decode(const uint8_t* p, int length, MediaItem* item) {
  item->kind = at(p, length, 3);
  item->number = static_cast<uint16_t>(at(p, length, 4) << 8 | at(p, length, 5));
  item->flags = at(p, length, 6);
  item->id = static_cast<uint32_t>(at(p, length, 7)) << 24 | static_cast<uint32_t>(at(p, length, 8)) << 16 |
             static_cast<uint32_t>(at(p, length, 9)) << 8 | at(p, length, 10);
  // Removes the 12 bytes before the name and the sum: a 30-byte packet has 17 name bytes, a 5-byte
  // one gives -8 and so an empty name. At the 126-byte limit, UTF-16 is 63 units of at most 3
  // UTF-8 bytes, and 189 plus the terminator fits the 192-byte field.
  int name_length = length - 1 - NAME_OFFSET;
  if (name_length < 0) name_length = 0;
  if (name_length > MEDIA_NAME_BYTES) name_length = MEDIA_NAME_BYTES;
  const uint8_t* name = p + NAME_OFFSET;
  if (item->flags & MEDIA_ITEM_UTF16)
    utf16le_to_utf8(name, static_cast<size_t>(name_length), item->name, sizeof item->name);
  else
    utf8_sanitize(name, static_cast<size_t>(name_length), item->name, sizeof item->name);
}

bool media_stream_next(MediaItem* item) {
  ByteFifo* f = fifo();
  uint8_t packet[MEDIA_PACKET_MAX];
  for (;;) {
    uint8_t b = 0;
    while (byte_fifo_peek(f, 0, &b) && b != PACKET_START) byte_fifo_discard(f, 1);
    const int count = byte_fifo_count(f);
    if (count < PACKET_HEAD) return false;
    uint8_t high = 0, low = 0;
    byte_fifo_peek(f, 1, &high);
    byte_fifo_peek(f, 2, &low);
    const int length = (high << 8 | low) + 3;
    // No real packet is longer than 256 bytes, so such a length means a false start: a
    // stray 0xAA before a good packet must not swallow it. The bytes of a real over-long
    // packet cannot pass as packets (their sums fail) and go the same way.
    if (length > MEDIA_PACKET_MAX || length < PACKET_MIN) {
      byte_fifo_discard(f, 1);
      continue;
    }
    // Nothing is discarded while a packet is incomplete, so the next call starts again at the same
    // start byte.
    if (count < length) return false;
    byte_fifo_copy_at(f, packet, length, 0);
    uint8_t sum = 0;
    for (int i = 0; i < length - 1; ++i) sum = static_cast<uint8_t>(sum + packet[i]);
    if (sum != packet[length - 1]) {
      // Only the start byte goes, not the whole length, because a real packet may begin inside the
      // bytes that a false start claimed.
      byte_fifo_discard(f, 1);
      continue;
    }
    byte_fifo_discard(f, length);
    media_packet_decode(packet, length, item);
    return true;
  }
}

int media_packet_build(uint8_t* out, uint8_t kind, uint16_t number, uint8_t flags, uint32_t id, const uint8_t* name,
                       int name_length) {
  if (name_length < 0) name_length = 0;
  if (name_length > MEDIA_NAME_BYTES) name_length = MEDIA_NAME_BYTES;
  // The longest packet is 12 + 126 + 1 = 139 bytes. The length field holds 3 less: 10 name bytes
  // make 23 bytes and a field of 20.
  const int length = NAME_OFFSET + name_length + 1;
  out[0] = PACKET_START;
  out[1] = static_cast<uint8_t>((length - 3) >> 8);
  out[2] = static_cast<uint8_t>(length - 3);
  out[3] = kind;
  out[4] = static_cast<uint8_t>(number >> 8);
  out[5] = static_cast<uint8_t>(number);
  out[6] = flags;
  out[7] = static_cast<uint8_t>(id >> 24);
  out[8] = static_cast<uint8_t>(id >> 16);
  out[9] = static_cast<uint8_t>(id >> 8);
  out[10] = static_cast<uint8_t>(id);
  out[11] = 0;
  if (name_length > 0) std::memcpy(out + NAME_OFFSET, name, static_cast<size_t>(name_length));
  uint8_t sum = 0;
  for (int i = 0; i < length - 1; ++i) sum = static_cast<uint8_t>(sum + out[i]);
  out[length - 1] = sum;
  return length;
}
