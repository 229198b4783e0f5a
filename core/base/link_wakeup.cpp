#include "core/base/link_wakeup.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace {

// Counts reserved before they are added to the eventfd and given back when taken, so at
// most LINK_WAKEUP_MAX are ever outstanding.
std::atomic<int32_t> g_outstanding{0};

int wakeup_fd() {
  static const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return fd;
}

// Reads the whole count (the eventfd resets to 0); 0 when none is outstanding.
uint64_t read_count(int fd) {
  uint64_t count = 0;
  while (read(fd, &count, sizeof count) != static_cast<ssize_t>(sizeof count)) {
    if (errno != EINTR) return 0;
  }
  return count;
}

void add_count(int fd, uint64_t count) {
  while (write(fd, &count, sizeof count) != static_cast<ssize_t>(sizeof count) && errno == EINTR) {
  }
}

}  // namespace

bool link_wakeup_release() {
  int32_t current = g_outstanding.load(std::memory_order_relaxed);
  do {
    if (current >= LINK_WAKEUP_MAX) return false;
  } while (!g_outstanding.compare_exchange_weak(current, current + 1, std::memory_order_acq_rel));
  const int fd = wakeup_fd();
  if (fd >= 0) add_count(fd, 1);
  return true;
}

bool link_wakeup_wait(uint32_t timeout_ms) {
  const int fd = wakeup_fd();
  if (fd < 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    // Only the main thread takes counts: what was read beyond the one taken goes back.
    const uint64_t count = read_count(fd);
    if (count > 0) {
      if (count > 1) add_count(fd, count - 1);
      g_outstanding.fetch_sub(1, std::memory_order_acq_rel);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, static_cast<int>(left.count()));
  }
}

int link_wakeup_fd() { return wakeup_fd(); }

