#pragma once
#include <cstdint>

// LinkWakeup: the count on which the main loop sleeps between passes. Reader threads
// release it when bytes arrive, so the loop reacts at once. It is an eventfd, so that
// the window system's dispatcher can watch it beside pointer and key input.
constexpr int32_t LINK_WAKEUP_MAX = 65536;

// Adds one count; returns false (and changes nothing) when LINK_WAKEUP_MAX counts are
// already outstanding. Safe from any thread.
bool link_wakeup_release();

// Waits until a count is available (and takes it) or timeout_ms passes. Returns true
// when a count was taken.
bool link_wakeup_wait(uint32_t timeout_ms);

// The descriptor that is readable while counts are outstanding (-1 if it could not be
// made; waits then only time out).
int link_wakeup_fd();
