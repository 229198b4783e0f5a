/*
 * Serves millisecond ticks from a replaceable source, which elapsed times use as well.
 */
#include "core/base/clock.h"

#include <chrono>

namespace {

uint32_t real_tick() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TickSource g_source = real_tick;

}  // namespace

uint32_t tick_ms() { return g_source(); }

// Unsigned subtraction survives the wrap: from 0xFFFFFFF0 to 0x10 gives 32.
uint32_t tick_elapsed(uint32_t since) { return tick_ms() - since; }

void clock_set_source(TickSource source) { g_source = source ? source : real_tick; }
