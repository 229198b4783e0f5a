#pragma once
#include <lo/lo_lowlevel.h>

#include <cstddef>
#include <cstdint>

#include "bridge/osc_map.h"

// What the bridge sends: answers, errors and results to a sender, changes and meters to
// the subscribers. Every message leaves as one datagram.

struct OscPeer {
  uint32_t address;  // host byte order
  uint16_t port;
  bool operator==(const OscPeer&) const = default;
};

// Hands one encoded datagram on: the bridge sends it from its socket, tests record it.
using OscSendFn = void (*)(const OscPeer& to, const uint8_t* bytes, size_t size);
extern OscSendFn osc_send_fn;

// Encodes and sends a message (the caller keeps and frees it).
void osc_send(const OscPeer& to, const char* path, lo_message message);
// "/error s <reason>".
void osc_send_error(const OscPeer& to, const char* reason);
// The address with its stored value, as asked for.
void osc_send_value(const OscPeer& to, const OscAddress& address);
