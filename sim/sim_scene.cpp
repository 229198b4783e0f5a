/*
 * Answers reads from the stored mode and collects writes in one staging copy, which a commit moves
 * over the stored mode. sim_scene_frame takes the mode from the first payload byte and then
 * dispatches on the command byte. Reads do not look at the staging copy, so a written value can be
 * read back only after its commit.
 */
#include "sim/sim_scene.h"

#include <algorithm>
#include <cstring>

#include "core/link/frame.h"
#include "core/link/protocol.h"
#include "sim/sim_device.h"

namespace {

constexpr int PAYLOAD = 3;
constexpr int BLOCK_WORDS_MAX = (FRAME_MAX_PAYLOAD - 4) / 2;

// There is one slot for all clients: a write to mode 3 while mode 2 is staged drops the
// uncommitted edits of mode 2.
struct Staging {
  int mode = 0;  // 0: nothing staged
  SimMode copy;
};
Staging g_staging;

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// The staging copy of mode m, begun from the stored mode when another mode was staged.
SimMode& staged(int m) {
  if (g_staging.mode != m) {
    g_staging.mode = m;
    g_staging.copy = *sim_device_mode(m);
  }
  return g_staging.copy;
}

void reply_text(SimClient* to, uint8_t command, const uint8_t* head, int head_length, const std::string& text) {
  uint8_t payload[FRAME_MAX_PAYLOAD];
  std::memcpy(payload, head, static_cast<size_t>(head_length));
  // Text beyond the room left after the head is cut, which keeps the copy inside `payload`.
  const int n = std::min<int>(static_cast<int>(text.size()), FRAME_MAX_PAYLOAD - head_length);
  std::memcpy(payload + head_length, text.data(), static_cast<size_t>(n));
  sim_reply(to, command, payload, head_length + n);
}

void data_read(SimClient* from, const uint8_t* p, int payload, const SimMode& mode) {
  if (payload < 4) return;
  const int start = be16(p + 2);
  const int available = start <= PARAM_LAST ? PARAM_COUNT - start : 0;
  // The reply's count can be lower than the one asked for; a start past PARAM_LAST is answered
  // with count 0 and no values.
  const int count = std::min({static_cast<int>(p[1]), BLOCK_WORDS_MAX, available});
  uint8_t reply[FRAME_MAX_PAYLOAD] = {p[0], static_cast<uint8_t>(count), p[2], p[3]};
  for (int i = 0; i < count; ++i) {
    const uint16_t v = mode.values[start + i];
    reply[4 + 2 * i] = static_cast<uint8_t>(v >> 8);
    reply[5 + 2 * i] = static_cast<uint8_t>(v);
  }
  sim_reply(from, CMD_SCENE_DATA_READ, reply, 4 + 2 * count);
}

void data_write(SimClient* from, const uint8_t* p, int payload, SimMode& mode) {
  if (payload < 4) return;
  const int start = be16(p + 2);
  // A payload of 10 bytes holds (10 - 4) / 2 = 3 words, even if its count byte says 20.
  const int words = std::min<int>(p[1], (payload - 4) / 2);  // only what the frame holds
  for (int i = 0; i < words; ++i)
    if (start + i <= PARAM_LAST) mode.values[start + i] = be16(p + 4 + 2 * i);
  sim_reply(from, CMD_SCENE_DATA_WRITE, p, 4);
}

}  // namespace

void sim_scene_frame(SimClient* from, const uint8_t* frame, int length) {
  const uint8_t* p = frame + PAYLOAD;
  const int payload = length - 5;
  if (payload < 1) return;
  const int m = p[0];
  SimMode* stored = sim_device_mode(m);
  // This must come before staged(), which dereferences the same lookup without a test.
  if (!stored) return;
  switch (frame[2]) {
    case CMD_SCENE_DATA_READ:
      data_read(from, p, payload, *stored);
      break;
    case CMD_SCENE_DATA_WRITE:
      data_write(from, p, payload, staged(m));
      break;
    case CMD_SCENE_COMMIT:
      // With nothing staged for this mode the commit changes nothing but is still acknowledged, so
      // a repeated commit gets the same reply.
      if (g_staging.mode == m) {
        *stored = g_staging.copy;
        g_staging.mode = 0;
      }
      sim_reply(from, CMD_SCENE_COMMIT, p, 1);
      break;
    case CMD_SCENE_TEXT_READ:
      if (payload >= 2 && p[1] < SIM_STRIP_NAMES)
        reply_text(from, CMD_SCENE_TEXT_READ, p, 2, stored->strip_names[p[1]]);
      break;
    case CMD_SCENE_TEXT_WRITE:
      // Refused before staged() is called, so a bad index cannot displace another mode's staged
      // edits.
      if (payload < 2 || p[1] >= SIM_STRIP_NAMES) return;
      staged(m).strip_names[p[1]] = sim_name_text(p + 2, payload - 2);
      sim_reply(from, CMD_SCENE_TEXT_WRITE, p, 2);
      break;
    case CMD_SCENE_NAME_READ:
      reply_text(from, CMD_SCENE_NAME_READ, p, 1, stored->name);
      break;
    case CMD_SCENE_NAME_WRITE:
      staged(m).name = sim_name_text(p + 1, payload - 1);
      sim_reply(from, CMD_SCENE_NAME_WRITE, p, 1);
      break;
    default:
      break;
  }
}
