#pragma once
#include <cstdint>

// The retry rule shared by the parameter queues and the name queues.

// Retry bookkeeping of one queued entry (PendingFlags): bits 0..2 countdown, bits 3..5
// retries left, bits 6..7 kept unchanged by every queue operation.
constexpr uint8_t PENDING_KEEP = 0xC0;
constexpr uint8_t PENDING_FRESH = 0x20;  // four transmissions, the first one due now
constexpr uint8_t pending_rearm(uint8_t flags) { return static_cast<uint8_t>((flags & PENDING_KEEP) | PENDING_FRESH); }
constexpr int pending_retries(uint8_t flags) { return (flags >> 3) & 7; }
constexpr int pending_countdown(uint8_t flags) { return flags & 7; }

// One retry step: returns whether the entry is due now and updates the flags; *spent is
// set when no retries remain afterwards (the entry then leaves its queue).
bool pending_step(uint8_t* flags, bool* spent);

// Times an unanswered write (parameter or name) is queued again when the device is heard
// after a silence, per change.
constexpr int WRITE_PARK_ROUNDS = 3;
