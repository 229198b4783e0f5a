#pragma once
#include <cstdint>
#include <vector>

#include "core/base/env_config.h"

// A transport of the test's own: frames the program sends are recorded, and frames the
// test queues arrive at the next poll.
namespace fake_link {

using Bytes = std::vector<uint8_t>;

// Also makes the dispatcher the receiver of every frame.
void install(TransportKind kind = TRANSPORT_UDP);
// Frames sent since the last call (each a whole frame).
std::vector<Bytes> take_sent();
// Queues bytes to arrive at the next link_poll.
void arrive(const Bytes& bytes);
// A whole frame with its CRC.
Bytes frame(uint8_t command, const Bytes& payload);
// A frame of (id, value) pairs.
Bytes pairs(uint8_t command, const std::vector<std::pair<uint16_t, uint16_t>>& pairs);

}  // namespace fake_link
