#pragma once
#include <cstdint>

// Commands to the media module, each one CMD_MEDIA_CONTROL frame.

enum MediaTransport {
  MEDIA_PLAY,
  MEDIA_PAUSE,
  MEDIA_PREVIOUS,
  MEDIA_NEXT,
  MEDIA_REPEAT,
  MEDIA_BLUETOOTH_PLAY_PAUSE,
  MEDIA_RECORD,
};

// Sends the bytes as one frame and records the send time.
bool media_send(const uint8_t* bytes, int length);

// Kind 2 USB disk, 5 recorder, 6 Bluetooth, 9 USB sound card, 10 a line source with its
// index (0 coaxial, 2 optical). False (nothing sent) for any other kind.
bool media_select_source(int kind, int line_index = 0);
void media_transport(MediaTransport command);
void media_play_file(uint32_t file_id);

// The scanner's requests (not user commands).
void media_list_folder(uint32_t folder_id);
void media_query_item(uint16_t item);

// Command bytes, for tests and the stand-in. Each returns the length written (at most 9).
int media_build_folder_command(uint8_t* out, uint32_t id, uint8_t action);  // 02 list, 01 play
int media_build_query_item(uint8_t* out, uint16_t item);
