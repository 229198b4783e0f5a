#pragma once
#include <cstdint>

// LinkWakeup: the counting semaphore on which the main loop sleeps between passes.
// Reader threads release it when bytes arrive, so the loop reacts at once.
constexpr int32_t LINK_WAKEUP_MAX = 65536;

// Adds one count; returns false (and changes nothing) when LINK_WAKEUP_MAX counts are
// already outstanding. Safe from any thread.
bool link_wakeup_release();

// Waits until a count is available (and takes it) or timeout_ms passes. Returns true
// when a count was taken.
bool link_wakeup_wait(uint32_t timeout_ms);
