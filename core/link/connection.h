#pragma once
#include <cstdint>

// The watch over the connection: whether the device answers, and whether it speaks our
// protocol. The dispatcher marks arrivals; the watchdog (to come) turns them into the
// online and offline edges.

extern bool link_online;          // a CMD_PARAM_GET reply arrived less than 5100 ms ago
extern uint32_t last_heard_ms;    // tick of the last CMD_PARAM_GET reply
extern bool polling_enabled;      // the watchdog may poll; cleared by a version mismatch
extern bool keepalive_allowed;    // the watchdog may send its keep-alive; cleared likewise
extern bool mismatch_seen;        // a version mismatch happened (cleared only by connection_reset)
extern bool full_sync_done;       // the delayed full resynchronisation has run once

// Connects to the device at `address` (host byte order), as "Connect" in the device
// list does: the transport talks to it from now on and everything is read anew.
void device_connect(uint32_t address);

// Checks the identity from a CMD_IDENTIFY reply (code, type; `extra` is not used). A
// device that is not DEVICE_CODE / DEVICE_TYPE shuts the link down for good: polling and
// keep-alive stop, the device is dropped, the transport is disabled and the warning shown
// (ui_handlers.version_warning).
void version_check(uint16_t code, uint8_t type, uint8_t extra);

// Back to the state of a fresh start: no device, polling allowed, no mismatch seen (a
// program started again in the same process).
void connection_reset();
