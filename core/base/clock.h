#pragma once
#include <cstdint>

// The millisecond clock of the whole program. It wraps after about 49 days like any
// 32-bit tick count, so compare ticks only through tick_elapsed().
uint32_t tick_ms();

// Milliseconds from `since` to now, correct across the wrap.
uint32_t tick_elapsed(uint32_t since);

// Replaces the clock's source (tests install a fake clock); nullptr restores the real one.
using TickSource = uint32_t (*)();
void clock_set_source(TickSource source);
