/*
 * Serves clock reads from one file-wide counter, so FakeClock objects share their time and only
 * one should live at once.
 */
#include "support/fake_clock.h"

#include "core/base/clock.h"

namespace {
uint32_t g_now = 0;
uint32_t fake_tick() { return g_now; }
}  // namespace

FakeClock::FakeClock(uint32_t start) {
  g_now = start;
  clock_set_source(fake_tick);
}
FakeClock::~FakeClock() { clock_set_source(nullptr); }
void FakeClock::advance(uint32_t ms) { g_now += ms; }
void FakeClock::set(uint32_t now) { g_now = now; }
uint32_t FakeClock::now() const { return g_now; }
