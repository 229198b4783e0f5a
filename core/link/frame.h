#pragma once
#include <cstdint>

#include "core/link/byte_fifo.h"

// LinkFrame: sync 0x80, length L (bytes before the CRC = payload + 3), command,
// payload, CRC-16 over bytes 0..L-1 stored high byte first. A frame is L + 2 bytes.
constexpr uint8_t FRAME_SYNC = 0x80;
constexpr int FRAME_HEADER = 3;              // sync, length, command
constexpr int FRAME_MIN = 5;                 // empty payload
constexpr int FRAME_CAPACITY = 256;          // every frame buffer
constexpr int FRAME_MAX_PAYLOAD = FRAME_CAPACITY - 5;

// Builds a frame into buffer. The payload is not copied when it already lies at
// buffer + 3. Returns the frame length, or 0 (nothing built) when it does not fit into
// capacity or the payload is longer than a frame can carry.
int frame_build(uint8_t* buffer, int capacity, uint8_t command, const uint8_t* payload, int payload_length);

// Takes the next valid frame out of the FIFO into out: returns its length (the frame and
// any bytes before it are removed), 0 when none is complete yet, or -1 when a frame was
// found that does not fit into capacity (it is removed unread).
// Strict mode treats the first byte as the candidate start and drops what cannot start a
// frame; scan mode looks behind damaged or incomplete candidates and drops nothing until
// it finds a valid frame. A length byte below 3 never starts a frame.
int frame_extract(ByteFifo* fifo, uint8_t* out, int capacity, bool scan);

// What is done after bytes arrive: a strict pass until no frame is left, then, when bytes
// remain, one scan pass. Every frame (copied into out, of FRAME_CAPACITY bytes) goes to
// sink in arrival order; bytes still left wait for the next arrival. Returns the number
// of frames handed on.
using FrameSink = void (*)(void* context, const uint8_t* frame, int length);
int frame_extract_all(ByteFifo* fifo, uint8_t* out, FrameSink sink, void* context);

// True when the datagram holds one valid frame at its start. A length pair 0xFF 0xFF
// means L = 262.
bool frame_check(const uint8_t* datagram, int size);
