#pragma once
#include <cstdint>

// What arrives from the media module: CMD_MEDIA_STATUS frames of exactly 17 bytes
// (frames of any other length are ignored). Payload byte p0 below 0x80 is a module
// status, 0x80 play progress, 0x82 stream bytes.
constexpr int MEDIA_STATUS_FRAME_LENGTH = 17;

void media_on_status_frame(const uint8_t* frame, int length);

// One pump pass: the 4 s watchdog, the quiet time after a user command, the stream's
// packets and then the scanner's retries.
void media_poll();
