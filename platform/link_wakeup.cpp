#include "platform/link_wakeup.h"

#include <atomic>
#include <chrono>
#include <semaphore>

namespace {

std::counting_semaphore<LINK_WAKEUP_MAX> g_semaphore(0);
// Counts reserved before release and given back after a successful acquire, so the
// semaphore itself never exceeds its maximum (which the standard leaves undefined).
std::atomic<int32_t> g_outstanding{0};

}  // namespace

bool link_wakeup_release() {
  int32_t current = g_outstanding.load(std::memory_order_relaxed);
  do {
    if (current >= LINK_WAKEUP_MAX) return false;
  } while (!g_outstanding.compare_exchange_weak(current, current + 1, std::memory_order_acq_rel));
  g_semaphore.release();
  return true;
}

bool link_wakeup_wait(uint32_t timeout_ms) {
  if (!g_semaphore.try_acquire_for(std::chrono::milliseconds(timeout_ms))) return false;
  g_outstanding.fetch_sub(1, std::memory_order_acq_rel);
  return true;
}
