/*
 * Turns user actions and the scanner's queries into short byte sequences for the media module,
 * each sent as one frame through media_send. That single exit stamps the time of the last command
 * in media_state. Source, transport and play commands also call mark_user_command before sending;
 * folder and item queries do not, so they never count as the user's.
 */
#include "core/media/media_commands.h"

#include "core/base/clock.h"
#include "core/link/link_out.h"
#include "core/link/protocol.h"
#include "core/media/media_state.h"

namespace {

bool send_short(uint8_t first, uint8_t code) {
  const uint8_t bytes[3] = {first, 0x00, code};
  return media_send(bytes, 3);
}

// Transport, source and play-file commands keep the scanner's retries and the stream
// quiet for a while, so the module's answer to the user comes first.
void mark_user_command() {
  media_state.user_command = true;
  media_state.user_command_ms = tick_ms();
}

}  // namespace

bool media_send(const uint8_t* bytes, int length) {
  media_state.last_command_ms = tick_ms();
  return link_send_command(CMD_MEDIA_CONTROL, bytes, length);
}

bool media_select_source(int kind, int line_index) {
  uint8_t code = 0;
  uint8_t first = 0;
  switch (kind) {
    case MEDIA_MODE_USB_DISK: code = 0xA8; break;
    case MEDIA_MODE_RECORDER: code = 0xC8; break;
    case MEDIA_MODE_BLUETOOTH: code = 0xC7; break;
    case MEDIA_MODE_USB_AUDIO: code = 0xB5; break;
    case MEDIA_MODE_LINE:
      // The index goes out in one byte counted from 1, so 254 is the highest that fits (254 + 1 =
      // 255). Index 2 is sent as 03 00 C3.
      if (line_index < 0 || line_index > 254) return false;
      code = 0xC3;
      first = static_cast<uint8_t>(line_index + 1);
      break;
    default:
      return false;
  }
  mark_user_command();
  send_short(first, code);
  return true;
}

void media_transport(MediaTransport command) {
  // Indexed by MediaTransport, so the order must follow the enum: MEDIA_NEXT is 3 and picks 0xA6.
  static const uint8_t CODES[] = {0xA0, 0xA1, 0xA4, 0xA6, 0xAA, 0xA2, 0xE0};
  if (command < MEDIA_PLAY || command > MEDIA_RECORD) return;
  mark_user_command();
  send_short(0x00, CODES[command]);
}

// The id travels as two 16-bit halves, high half first, each with its low byte first: 0x12345678
// with action 02 gives 34 12 D1 78 56 D2 02 00 D0. `out` needs room for 9 bytes.
int media_build_folder_command(uint8_t* out, uint32_t id, uint8_t action) {
  out[0] = static_cast<uint8_t>(id >> 16);
  out[1] = static_cast<uint8_t>(id >> 24);
  out[2] = 0xD1;
  out[3] = static_cast<uint8_t>(id);
  out[4] = static_cast<uint8_t>(id >> 8);
  out[5] = 0xD2;
  out[6] = action;
  out[7] = 0x00;
  out[8] = 0xD0;
  return 9;
}

int media_build_query_item(uint8_t* out, uint16_t item) {
  out[0] = static_cast<uint8_t>(item);
  out[1] = static_cast<uint8_t>(item >> 8);
  out[2] = 0xD1;
  out[3] = 0x08;
  out[4] = 0x00;
  out[5] = 0xD0;
  return 6;
}

void media_play_file(uint32_t file_id) {
  uint8_t bytes[9];
  const int n = media_build_folder_command(bytes, file_id, 0x01);
  mark_user_command();
  media_send(bytes, n);
}

void media_list_folder(uint32_t folder_id) {
  uint8_t bytes[9];
  media_send(bytes, media_build_folder_command(bytes, folder_id, 0x02));
}

void media_query_item(uint16_t item) {
  uint8_t bytes[6];
  media_send(bytes, media_build_query_item(bytes, item));
}
