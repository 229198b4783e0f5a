// The full read of all 2607 values from the stand-in tavro8-sim, through the link core's
// UDP transport, receive path and read pump on loopback, set against the floor of the same
// exchange: 44 request/reply round trips (2607 ids in batches of 60) with a bare UDP echo
// on loopback, measured in the same run. Run it inside scripts/netns-run.
//
// Reported per iteration: the full read (the iteration time), the floor ("floor_ms") and
// their ratio ("ratio").
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "core/base/console.h"
#include "core/base/env_config.h"
#include "core/base/link_wakeup.h"
#include "core/base/ui_handlers.h"
#include "core/link/connection.h"
#include "core/link/dispatcher.h"
#include "core/link/link_rx.h"
#include "core/link/link_service.h"
#include "core/link/net.h"
#include "core/link/protocol.h"
#include "core/link/transport.h"
#include "core/model/defaults.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "support/sim_process.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr uint32_t STAND_IN = 0x7F000002;
constexpr uint32_t ECHO_ADDRESS = 0x7F000003;
constexpr uint16_t ECHO_PORT = 8096;
constexpr int ROUND_TRIPS = 44;         // ceil((2607 + the panel-lock id first) / 60)
constexpr int REQUEST_BYTES = 5 + 120;  // a read request of 60 ids

double seconds_since(SteadyClock::time_point start) {
  return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// A bare echo: every datagram goes straight back to its sender.
class Echo {
 public:
  Echo() : fd_(net_udp_bound(ECHO_ADDRESS, ECHO_PORT)) {
    if (fd_ >= 0) thread_ = std::thread([this] { serve(); });
  }
  ~Echo() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

 private:
  void serve() {
    uint8_t buffer[1024];
    while (running_) {
      if (net_wait_readable(fd_, 10) != 1) continue;
      uint32_t sender = 0;
      uint16_t port = 0;
      const long n = net_receive_from(fd_, buffer, sizeof buffer, &sender, &port);
      if (n > 0) net_send_to(fd_, buffer, static_cast<int>(n), sender, port);
    }
  }
  int fd_;
  std::atomic<bool> running_{true};
  std::thread thread_;
};

// 44 request/reply round trips to the echo; seconds, or -1 when an answer is missing.
double loopback_floor() {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  uint8_t request[REQUEST_BYTES] = {0x80}, reply[1024];
  uint32_t sender = 0;
  const auto start = SteadyClock::now();
  bool ok = fd >= 0;
  for (int i = 0; ok && i < ROUND_TRIPS; ++i) {
    ok = net_send_to(fd, request, sizeof request, ECHO_ADDRESS, ECHO_PORT) == sizeof request &&
         net_wait_readable(fd, 1000) == 1 && net_receive_from(fd, reply, sizeof reply, &sender) > 0;
  }
  const double elapsed = seconds_since(start);
  if (fd >= 0) close(fd);
  return ok ? elapsed : -1;
}

// One full read through the link core; seconds, or -1 when it did not finish in 10 s.
double full_read() {
  while (link_wakeup_wait(0)) {
  }
  // As in the program: the request is made inside a pass, and link_service runs right after.
  const auto start = SteadyClock::now();
  param_request_all();
  link_service();
  while (!(dump_complete && !read_queue.not_empty)) {
    if (seconds_since(start) > 10) return -1;
    link_wakeup_wait(20);
    link_service();
  }
  return seconds_since(start);
}

void BM_FullReadAgainstLoopbackFloor(benchmark::State& state) {
  SimProcess sim({});
  Echo echo;
  if (!sim.ready() || !echo.ok()) {
    state.SkipWithError("the stand-in or the echo could not listen (run inside scripts/netns-run)");
    return;
  }
  std::FILE* quiet = std::tmpfile();
  console_set_stream(quiet);  // "read finished!" and the like stay out of the report
  defaults_init();
  param_store_load(defaults_table());
  ui_handlers = {};
  env_config = EnvConfig{};
  link_rx_init();
  link_rx_set_handler(link_dispatch);
  if (!link_open()) {
    state.SkipWithError("the UDP transport could not be opened");
    return;
  }
  device_address = STAND_IN;

  double floor_total = 0, read_total = 0;
  for (auto _ : state) {
    const double floor = loopback_floor();
    const double read = full_read();
    if (floor < 0 || read < 0) {
      state.SkipWithError(floor < 0 ? "the echo did not answer" : "the full read did not finish");
      break;
    }
    state.SetIterationTime(read);
    floor_total += floor;
    read_total += read;
    sim.collect();
  }
  link_close();
  device_address = 0;
  console_set_stream(nullptr);
  std::fclose(quiet);
  if (read_total > 0) {
    const double n = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = 1000 * floor_total / n;
    state.counters["read_ms"] = 1000 * read_total / n;
    state.counters["ratio"] = read_total / floor_total;
  }
}
BENCHMARK(BM_FullReadAgainstLoopbackFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
