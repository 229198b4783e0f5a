#pragma once
#include <cstdint>

#include "core/media/media_state.h"

// The media stream: bytes of the 0x82 status frames gather in a 512-byte FIFO and form
// packets: 0xAA, length L (high byte first, packet = L + 3 bytes, at most 256), kind,
// item number, flags, 32-bit id, a reserved byte, the name and an 8-bit sum of all
// bytes before it.

constexpr int MEDIA_STREAM_CAPACITY = 512;
constexpr int MEDIA_PACKET_MAX = 256;
constexpr int MEDIA_NAME_BYTES = 126;  // raw name bytes used

// Appends received bytes; false (nothing stored) when they do not fit.
bool media_stream_append(const uint8_t* bytes, int n);
// Takes the next valid packet out into *item. False when no whole packet is present;
// bytes that cannot start a packet, packets with a wrong sum and over-long packets are
// dropped on the way.
bool media_stream_next(MediaItem* item);
int media_stream_count();
void media_stream_reset();

// Decodes one whole packet (length bytes, checksum already checked).
void media_packet_decode(const uint8_t* packet, int length, MediaItem* item);

// Builds a packet into out (at least MEDIA_PACKET_MAX bytes); the name bytes are taken
// as they are (at most MEDIA_NAME_BYTES). Returns the packet length. The stand-in and the
// tests speak with it.
int media_packet_build(uint8_t* out, uint8_t kind, uint16_t number, uint8_t flags, uint32_t id, const uint8_t* name,
                       int name_length);
