/*
 * Builds CRC-protected frames and recovers them from a byte FIFO that may hold noise or partial
 * frames. Both extractors peek at the header first, then copy the candidate into the caller's
 * buffer and check the CRC there, so a rejected candidate overwrites that buffer too. The strict
 * pass can stall on a false start that claims more bytes than have arrived; the scan pass looks
 * behind it.
 */
#include "core/link/frame.h"

#include <cstring>

#include "core/base/crc16.h"

namespace {

// Needs length_byte + 2 readable bytes: for length 3 the CRC covers bytes 0 to 2 and is compared
// with bytes 3 and 4.
bool crc_matches(const uint8_t* frame, int length_byte) {
  const uint16_t stored = static_cast<uint16_t>(frame[length_byte] << 8 | frame[length_byte + 1]);
  return crc16_link(frame, length_byte) == stored;
}

int extract_strict(ByteFifo* fifo, uint8_t* out, int capacity) {
  while (true) {
    uint8_t byte = 0;
    while (byte_fifo_peek(fifo, 0, &byte) && byte != FRAME_SYNC) byte_fifo_discard(fifo, 1);
    const int count = byte_fifo_count(fifo);
    if (count < FRAME_MIN) return 0;
    uint8_t length = 0;
    byte_fifo_peek(fifo, 1, &length);
    if (length < FRAME_HEADER) {  // shorter than its own header: a false sync byte
      byte_fifo_discard(fifo, 1);
      continue;
    }
    const int c = length + 2;
    // Nothing is removed while the candidate is incomplete: length 200 waits until 202 bytes are
    // queued.
    if (count < c) return 0;
    if (c > capacity) {
      byte_fifo_discard(fifo, c);
      return -1;
    }
    byte_fifo_copy_at(fifo, out, c, 0);
    if (crc_matches(out, length)) {
      byte_fifo_discard(fifo, c);
      return c;
    }
    // Only the sync byte goes, because a real frame may begin inside the bytes this candidate
    // claimed.
    byte_fifo_discard(fifo, 1);
  }
}

int extract_scan(ByteFifo* fifo, uint8_t* out, int capacity) {
  const int count = byte_fifo_count(fifo);
  if (count < FRAME_MIN) return 0;
  for (int i = 0; i < count; ++i) {
    uint8_t byte = 0;
    byte_fifo_peek(fifo, i, &byte);
    if (byte != FRAME_SYNC) continue;
    uint8_t length = 0;
    if (!byte_fifo_peek(fifo, i + 1, &length)) return 0;
    if (length < FRAME_HEADER) continue;
    const int c = length + 2;
    if (count < i + c) continue;
    if (c > capacity) {
      // Offsets count from the FIFO's front, so i = 4 and c = 257 removes 261 bytes.
      byte_fifo_discard(fifo, i + c);
      return -1;
    }
    byte_fifo_copy_at(fifo, out, c, i);
    if (crc_matches(out, length)) {
      byte_fifo_discard(fifo, i + c);
      return c;
    }
  }
  return 0;
}

// Extracts in one mode until nothing more comes out. A frame too large for the frame
// buffer (-1) has already been dropped; extraction goes on behind it.
int extract_pass(ByteFifo* fifo, uint8_t* out, bool scan, FrameSink sink, void* context) {
  int frames = 0;
  while (true) {
    const int n = frame_extract(fifo, out, FRAME_CAPACITY, scan);
    if (n == 0) return frames;
    // With 256 bytes of room only length 255 (257 bytes) lands here; each such return has removed
    // bytes, so the loop still ends.
    if (n < 0) continue;
    ++frames;
    if (sink) sink(context, out, n);
  }
}

}  // namespace

int frame_build(uint8_t* buffer, int capacity, uint8_t command, const uint8_t* payload, int payload_length) {
  // The largest payload, 251, gives length byte 254 and fills all 256 bytes.
  if (payload_length < 0 || payload_length > FRAME_MAX_PAYLOAD || capacity < payload_length + 5) return 0;
  buffer[0] = FRAME_SYNC;
  buffer[1] = static_cast<uint8_t>(payload_length + FRAME_HEADER);
  buffer[2] = command;
  if (payload_length > 0 && payload != buffer + FRAME_HEADER)
    std::memmove(buffer + FRAME_HEADER, payload, static_cast<size_t>(payload_length));
  const int length = payload_length + FRAME_HEADER;
  const uint16_t crc = crc16_link(buffer, length);
  buffer[length] = static_cast<uint8_t>(crc >> 8);
  buffer[length + 1] = static_cast<uint8_t>(crc & 0xFF);
  return payload_length + 5;
}

int frame_extract(ByteFifo* fifo, uint8_t* out, int capacity, bool scan) {
  return scan ? extract_scan(fifo, out, capacity) : extract_strict(fifo, out, capacity);
}

int frame_extract_all(ByteFifo* fifo, uint8_t* out, FrameSink sink, void* context) {
  int frames = extract_pass(fifo, out, false, sink, context);
  if (byte_fifo_count(fifo) > 0) frames += extract_pass(fifo, out, true, sink, context);
  return frames;
}

bool frame_check(const uint8_t* datagram, int size) {
  if (size < 2 || datagram[0] != FRAME_SYNC) return false;
  int length = datagram[1];
  // The datagram must then hold at least 264 bytes.
  if (size >= 3 && datagram[1] == 0xFF && datagram[2] == 0xFF) length = 262;
  if (length < FRAME_HEADER || size < length + 2) return false;
  return crc_matches(datagram, length);
}
