#pragma once
#include <lo/lo_lowlevel.h>

#include <cstddef>
#include <cstdint>

// One datagram of OSC input: a message or a bundle of them. The whole datagram is checked
// before anything in it is handled, so a broken one changes nothing. liblo decodes each
// message (path, type tags, strings and padding, arguments); the bundle framing around
// them is walked here, with a limit on nesting.

constexpr size_t OSC_PACKET_MAX = 8192;
// A bundle inside a bundle inside ... : the outermost one is depth 1.
constexpr int OSC_BUNDLE_DEPTH_MAX = 4;

enum OscDrop : uint8_t {
  OSC_DROP_NONE,
  OSC_DROP_TOO_LARGE,  // above OSC_PACKET_MAX bytes
  OSC_DROP_MALFORMED,  // framing, a string, the padding or an argument does not hold
  OSC_DROP_TOO_DEEP,   // bundles nested beyond OSC_BUNDLE_DEPTH_MAX
  OSC_DROP_REFUSED,    // a sender outside the allowed addresses (counted by the bridge)
  OSC_DROP_KINDS,
};

// Receives each message of a sound datagram in order: its path and the decoded message
// (valid for the call only).
using OscMessageFn = void (*)(const char* path, lo_message message, void* user);

// Checks the datagram and, when it is sound, hands every message in it to `handle`; else
// hands nothing and says why.
OscDrop osc_packet_read(const uint8_t* data, size_t size, OscMessageFn handle, void* user);
