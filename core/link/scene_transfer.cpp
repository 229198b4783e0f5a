/*
 * Reads and writes a stored scene piece by piece: parameter words in blocks, forty texts, a name
 * and a final commit. Each request records its mode and, where there is one, its block start or
 * text number in scene_transfer, clears its done flag and sends. scene_transfer_reply compares an
 * incoming frame with those records, stores any data and sets the flag, which the caller can
 * watch. The mode is shared by all requests, so starting one for another mode makes outstanding
 * replies for the former mode be ignored.
 */
#include "core/link/scene_transfer.h"

#include <algorithm>
#include <cstring>

#include "core/link/link_out.h"
#include "core/link/protocol.h"

SceneTransfer scene_transfer{};

namespace {

constexpr int PAYLOAD = 3;  // payload offset in a frame
constexpr int TEXT_MAX = 31;

// Words are big-endian on the wire: the bytes 01 02 give 0x0102.
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void send(uint8_t command, const uint8_t* payload, int length) { link_send_command(command, payload, length); }

}  // namespace

void scene_data_read(int mode, int start, int count) {
  SceneTransfer& t = scene_transfer;
  t.mode = static_cast<uint8_t>(mode);
  t.expected_block_start = static_cast<uint16_t>(start);
  // Cleared before the send, so a flag left from an earlier block cannot pass for the answer to
  // this one.
  t.data_read = false;
  const uint8_t payload[4] = {t.mode, static_cast<uint8_t>(count), static_cast<uint8_t>(start >> 8),
                              static_cast<uint8_t>(start)};
  send(CMD_SCENE_DATA_READ, payload, 4);
}

void scene_data_write(int mode, int start, int count) {
  SceneTransfer& t = scene_transfer;
  t.mode = static_cast<uint8_t>(mode);
  t.expected_write_start = static_cast<uint16_t>(start);
  t.data_written = false;
  // Sized for the largest count one byte can hold: a 4-byte header and 255 words.
  uint8_t payload[4 + 2 * 255];
  payload[0] = t.mode;
  payload[1] = static_cast<uint8_t>(count);
  payload[2] = static_cast<uint8_t>(start >> 8);
  payload[3] = static_cast<uint8_t>(start);
  const int words = count & 0xFF;
  for (int i = 0; i < words; ++i) {
    const int index = start + i;
    // Ids past PARAM_LAST have no stored word and are sent as 0, so the block keeps the length its
    // count byte announces.
    const uint16_t value = index <= PARAM_LAST ? t.values[index] : 0;
    payload[4 + 2 * i] = static_cast<uint8_t>(value >> 8);
    payload[5 + 2 * i] = static_cast<uint8_t>(value);
  }
  send(CMD_SCENE_DATA_WRITE, payload, 4 + 2 * words);
}

void scene_commit(int mode) {
  // The mode is stored first because the payload is sent straight from this field.
  scene_transfer.mode = static_cast<uint8_t>(mode);
  scene_transfer.committed = false;
  send(CMD_SCENE_COMMIT, &scene_transfer.mode, 1);
}

void scene_text_read(int mode, int k) {
  SceneTransfer& t = scene_transfer;
  t.mode = static_cast<uint8_t>(mode);
  t.expected_text_read = static_cast<uint8_t>(k);
  t.text_read = false;
  const uint8_t payload[2] = {t.mode, static_cast<uint8_t>(k)};
  send(CMD_SCENE_TEXT_READ, payload, 2);
}

void scene_text_write(int mode, int k) {
  // Only texts 0..39 exist; any other number is dropped before it can index texts or disturb the
  // expected reply.
  if (k < 0 || k >= 40) return;
  SceneTransfer& t = scene_transfer;
  t.mode = static_cast<uint8_t>(mode);
  t.expected_text_write = static_cast<uint8_t>(k);
  t.text_written = false;
  uint8_t payload[2 + 32];
  payload[0] = t.mode;
  payload[1] = static_cast<uint8_t>(k);
  // At most 31 bytes are sent, without a terminator, so the text always fits behind the two header
  // bytes. An empty text sends just those two.
  const size_t length = strnlen(t.texts[k], 31);
  std::memcpy(payload + 2, t.texts[k], length);
  send(CMD_SCENE_TEXT_WRITE, payload, 2 + static_cast<int>(length));
}

void scene_name_read(int mode) {
  scene_transfer.mode = static_cast<uint8_t>(mode);
  scene_transfer.name_read = false;
  send(CMD_SCENE_NAME_READ, &scene_transfer.mode, 1);
}

void scene_name_write(int mode) {
  SceneTransfer& t = scene_transfer;
  t.mode = static_cast<uint8_t>(mode);
  t.name_written = false;
  uint8_t payload[1 + 32];
  payload[0] = t.mode;
  const size_t length = strnlen(t.name, 31);
  std::memcpy(payload + 1, t.name, length);
  send(CMD_SCENE_NAME_WRITE, payload, 1 + static_cast<int>(length));
}

void scene_transfer_reply(const uint8_t* frame, int length) {
  SceneTransfer& t = scene_transfer;
  const uint8_t* p = frame + PAYLOAD;
  // A frame has three bytes before its payload and two after it, so a 7-byte frame carries 2
  // payload bytes.
  const int payload = length - 5;
  // The length test comes first so that p[0] is read only when the payload holds it. Replies for
  // another mode are ignored.
  if (payload < 1 || p[0] != t.mode) return;
  switch (frame[2]) {
    case CMD_SCENE_DATA_READ: {
      // A reply for another block, such as a late answer to an earlier request, must not be stored
      // under this block's ids.
      if (payload < 4 || be16(p + 2) != t.expected_block_start) return;
      // Only the words the frame really holds are taken.
      const int words = std::min<int>(p[1], (payload - 4) / 2);
      for (int i = 0; i < words; ++i) {
        const int index = t.expected_block_start + i;
        // Words beyond the last parameter are skipped, yet the block still counts as read.
        if (index <= PARAM_LAST) t.values[index] = be16(p + 4 + 2 * i);
      }
      t.data_read = true;
      break;
    }
    case CMD_SCENE_DATA_WRITE:
      if (payload >= 4 && be16(p + 2) == t.expected_write_start) t.data_written = true;
      break;
    case CMD_SCENE_COMMIT:
      t.committed = true;
      break;
    case CMD_SCENE_TEXT_READ: {
      // The length test guards the read of p[1], and the limit of 39 keeps the index inside texts
      // even if a higher number was requested.
      if (length < 7 || p[1] > 39 || p[1] != t.expected_text_read) return;
      // The text is what follows the mode and text number, cut to 31 bytes to leave room for the
      // terminator. A frame of 47 bytes holds 40 text bytes, of which 31 are kept.
      const int n = std::min(length - 7, TEXT_MAX);
      std::memcpy(t.texts[p[1]], p + 2, static_cast<size_t>(n));
      t.texts[p[1]][n] = '\0';
      t.text_read = true;
      break;
    }
    case CMD_SCENE_TEXT_WRITE:
      if (payload >= 2 && p[1] == t.expected_text_write) t.text_written = true;
      break;
    case CMD_SCENE_NAME_READ: {
      if (length < 6) return;
      // The name follows the mode byte directly, so one byte less is taken off than for a text. A
      // 6-byte frame gives an empty name.
      const int n = std::min(length - 6, TEXT_MAX);
      std::memcpy(t.name, p + 1, static_cast<size_t>(n));
      t.name[n] = '\0';
      t.name_read = true;
      break;
    }
    case CMD_SCENE_NAME_WRITE:
      t.name_written = true;
      break;
    default:
      break;
  }
}
