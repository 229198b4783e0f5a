#pragma once
#include <cstdint>
#include <string>

// Hex dump of link bytes for "-ps" and "-pr": the prefix, every byte as "%02X" with no
// separators, then " ts: %u\n" with the tick count.
//
// Secrets are never written: the text of a CMD_CONFIG_GET or CMD_CONFIG_SET frame that
// carries a password ("PWD=", which also covers "NEWPWD=") or a Wi-Fi key ("KEY=") is
// replaced by "<N text bytes hidden>". Received bytes come in chunks that may cut a
// frame; a text cut by the end of a chunk is hidden whole, and so is its rest at the
// start of the next chunk.

// What one received chunk leaves for the next: text bytes of a hidden frame still to
// come, or the start of a frame header cut by the end of the chunk.
struct LinkDumpStream {
  int hidden_rest = 0;
  uint8_t header[2] = {0, 0};
  int header_length = 0;
};

// Formats one dump line. `stream` is the state of a chunked stream, or nullptr when the
// bytes are whole frames.
std::string link_dump_text(const char* prefix, const uint8_t* bytes, int length, uint32_t ticks,
                           LinkDumpStream* stream);
// Prints "S: ..." for a sent frame, with the current tick count.
void link_dump_sent(const uint8_t* bytes, int length);
// Prints "R: ..." for a received chunk of the link's stream.
void link_dump_received(const uint8_t* bytes, int length);
// Forgets what the link's received stream carried over (a new connection starts clean).
void link_dump_reset();
