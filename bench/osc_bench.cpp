// The OSC bridge's figures, with tavro8-osc as a process and the bench playing both the
// mixer (UDP 127.0.0.2:8086: identity, reads, acknowledged writes) and the OSC senders.
// Run it inside scripts/netns-run.
//
//   osc_bench [--samples N] [--seconds S] [--rate R]
//
//   1. An OSC message to the CMD_PARAM_SET frame that carries it arriving at the mixer's
//      socket: p50 / p99 / max over N isolated writes (default 1000, 22 ms apart).
//   2. A push of the mixer (CMD_PARAM_NOTIFY) to the OSC message at a subscriber: the same
//      over N pushes.
//   3. R OSC messages a second (default 2000) for S seconds (default 60): nine in ten raw
//      writes over 220 fader and send values, one in ten a question. Nothing may be lost:
//      every question answered, no /error, no dropped packet, and the mixer holding the
//      last value written to every id. The bridge's CPU share over the run is given.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/link/frame.h"
#include "core/link/net.h"
#include "core/link/protocol.h"
#include "core/model/defaults.h"
#include "core/model/param_ids.h"
#include "support/osc_client.h"
#include "support/sim_process.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr uint32_t MIXER_ADDRESS = 0x7F000002;

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count();
}

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// The mixer, as far as the bridge needs one: it answers the identity query and reads from
// a store of its own, takes and acknowledges writes, and notes when a watched write came.
class Mixer {
 public:
  Mixer() : fd_(net_udp_bound(MIXER_ADDRESS, DEVICE_PORT)) {
    defaults_init();
    for (int id = 0; id < PARAM_COUNT; ++id) store_[id] = defaults_table()[id];
    if (fd_ >= 0) thread_ = std::thread([this] { serve(); });
  }
  ~Mixer() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

  // The next write of (id, value) is timed.
  void watch(uint16_t id, uint16_t value) {
    seen_ns_ = 0;
    watched_.store(static_cast<uint32_t>(id) << 16 | value);
  }
  int64_t seen_ns() const { return seen_ns_.load(); }
  uint16_t value(uint16_t id) const { return store_[id].load(); }
  uint32_t bridge_address() const { return bridge_address_.load(); }
  uint16_t bridge_port() const { return bridge_port_.load(); }
  long pairs_written() const { return pairs_written_.load(); }

 private:
  void reply(uint8_t command, const std::vector<uint8_t>& payload, uint32_t to, uint16_t port) {
    uint8_t frame[FRAME_CAPACITY];
    const int n = frame_build(frame, sizeof frame, command, payload.data(), static_cast<int>(payload.size()));
    net_send_to(fd_, frame, n, to, port);
  }

  void serve() {
    uint8_t buffer[2048];
    while (running_) {
      if (net_wait_readable(fd_, 10) != 1) continue;
      uint32_t from = 0;
      uint16_t port = 0;
      const long n = net_receive_from(fd_, buffer, sizeof buffer, &from, &port);
      if (n < 5 || !frame_check(buffer, static_cast<int>(n))) continue;
      bridge_address_ = from;
      bridge_port_ = port;
      const uint8_t command = buffer[2];
      const int payload = buffer[1] - 3;
      const uint8_t* p = buffer + 3;
      std::vector<uint8_t> out;
      if (command == CMD_IDENTIFY) {
        out = {0, DEVICE_CODE >> 8, DEVICE_CODE & 0xFF, DEVICE_TYPE, 0, 'B', 'E', 'N', 'C', 'H'};
        reply(CMD_IDENTIFY, out, from, port);
      } else if (command == CMD_PARAM_GET) {
        for (int i = 0; i + 1 < payload; i += 2) {
          const uint16_t id = be16(p + i);
          if (id > PARAM_LAST) continue;
          const uint16_t v = store_[id].load();
          out.insert(out.end(), {static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id), static_cast<uint8_t>(v >> 8),
                                 static_cast<uint8_t>(v)});
        }
        reply(CMD_PARAM_GET, out, from, port);
      } else if (command == CMD_PARAM_SET) {
        const int64_t at = now_ns();
        for (int i = 0; i + 3 < payload; i += 4) {
          const uint16_t id = be16(p + i), v = be16(p + i + 2);
          if (id > PARAM_LAST) continue;
          store_[id] = v;
          ++pairs_written_;
          if (watched_.load() == (static_cast<uint32_t>(id) << 16 | v)) seen_ns_ = at;
        }
        reply(CMD_PARAM_SET, std::vector<uint8_t>(p, p + payload), from, port);
      }
    }
  }

  int fd_;
  std::atomic<uint16_t> store_[PARAM_COUNT];
  std::atomic<bool> running_{true};
  std::atomic<uint32_t> watched_{0xFFFFFFFF};
  std::atomic<int64_t> seen_ns_{0};
  std::atomic<uint32_t> bridge_address_{0};
  std::atomic<uint16_t> bridge_port_{0};
  std::atomic<long> pairs_written_{0};
  std::thread thread_;
};

struct Figures {
  double p50, p99, max;
};

Figures figures(std::vector<double> ms) {
  if (ms.empty()) return {0, 0, 0};
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))]; };
  return {at(0.50), at(0.99), ms.back()};
}

// Utime + stime of a process in seconds.
double cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string f;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::stol(f);
    if (i == 15) stime = std::stol(f);
  }
  return static_cast<double>(utime + stime) / sysconf(_SC_CLK_TCK);
}

// The ids the load writes: fader and bus sends of the mono inputs (no partner or twin
// changes them behind the bench's back).
std::vector<uint16_t> load_ids() {
  std::vector<uint16_t> ids;
  for (int c = 0; c < INPUT_COUNT; ++c) {
    if ((c >= 8 && c <= 11) || c >= 24) continue;
    for (int slot = 8; slot <= 18; ++slot) ids.push_back(input_param(c, slot));
  }
  return ids;
}

std::string param_path(uint16_t id) { return "/param/" + std::to_string(id); }

}  // namespace

int main(int argc, char** argv) {
  int samples = 1000, seconds = 60, rate = 2000;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    const int v = std::atoi(argv[i + 1]);
    if (arg == "--samples") samples = v;
    else if (arg == "--seconds") seconds = v;
    else if (arg == "--rate") rate = v;
  }
  Mixer mixer;
  if (!mixer.ok()) {
    std::fprintf(stderr, "osc_bench: cannot take 127.0.0.2:8086 (run it inside scripts/netns-run)\n");
    return 1;
  }
  SimProcess bridge(TAVRO8_OSC_BINARY, {"--device", "127.0.0.2"}, "listening for OSC on 127.0.0.1:9086\n");
  OscClient client;
  const auto ready_by = SteadyClock::now() + std::chrono::seconds(10);
  bool ready = false;
  while (!ready && SteadyClock::now() < ready_by) {
    const std::optional<OscReceived> r = client.ask("/mode/current", 200);
    ready = r && r->path == "/mode/current";
  }
  if (!bridge.ready() || !ready) {
    std::fprintf(stderr, "osc_bench: the bridge did not come up:\n%s%s\n", bridge.output().c_str(),
                 bridge.errors().c_str());
    return 1;
  }
  const std::vector<uint16_t> ids = load_ids();

  // 1. OSC message -> CMD_PARAM_SET at the mixer.
  std::vector<double> write_ms;
  for (int i = 0; i < samples; ++i) {
    const uint16_t id = ids[i % ids.size()];
    const uint16_t value = static_cast<uint16_t>(1 + (i * 37) % 1299);
    mixer.watch(id, value);
    const int64_t sent = now_ns();
    client.send(param_path(id).c_str(), {{'i', static_cast<double>(value)}});
    // The mixer's thread takes the time; waiting here must not take a core from the bridge.
    while (mixer.seen_ns() == 0 && now_ns() - sent < 1'000'000'000)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    if (mixer.seen_ns() != 0) write_ms.push_back((mixer.seen_ns() - sent) / 1e6);
    std::this_thread::sleep_for(std::chrono::milliseconds(22));
  }

  // 2. Push -> OSC message at a subscriber.
  OscClient subscriber;
  subscriber.send("/subscribe");
  const int notifier = net_udp_bound(MIXER_ADDRESS, 0);
  std::vector<double> push_ms;
  auto renewed = SteadyClock::now();
  for (int i = 0; i < samples; ++i) {
    if (SteadyClock::now() - renewed > std::chrono::seconds(5)) {
      subscriber.send("/subscribe");
      renewed = SteadyClock::now();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    subscriber.drain();
    const uint16_t id = ids[i % ids.size()];
    // A value the bridge has not held yet, so that every push is a change.
    const uint16_t value = static_cast<uint16_t>(2000 + i);
    const uint8_t pair[4] = {static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id), static_cast<uint8_t>(value >> 8),
                             static_cast<uint8_t>(value)};
    uint8_t frame[FRAME_CAPACITY];
    const int n = frame_build(frame, sizeof frame, CMD_PARAM_NOTIFY, pair, 4);
    const std::string path = param_path(id);
    const int64_t sent = now_ns();
    net_send_to(notifier, frame, n, mixer.bridge_address(), mixer.bridge_port());
    const std::optional<OscReceived> r = subscriber.receive(1000, path.c_str());
    if (r && !r->numbers.empty() && r->numbers[0] == value) push_ms.push_back((now_ns() - sent) / 1e6);
  }
  close(notifier);

  // 3. The load.
  std::atomic<bool> receiving{true};
  std::atomic<long> answers{0}, errors{0};
  std::thread receiver([&] {
    while (receiving) {
      const std::optional<OscReceived> r = client.receive(50);
      if (!r) continue;
      if (r->path == "/error") ++errors;
      else ++answers;
    }
  });
  std::vector<int> last(PARAM_COUNT, -1);
  long sets = 0, questions = 0;
  const double cpu_before = cpu_seconds(bridge.pid());
  const auto start = SteadyClock::now();
  const long total = static_cast<long>(rate) * seconds;
  for (long i = 0; i < total; ++i) {
    // Paced by the clock, in steps of a millisecond.
    const auto due = start + std::chrono::microseconds(i * 1'000'000L / rate);
    if (due > SteadyClock::now()) std::this_thread::sleep_until(due);
    const uint16_t id = ids[static_cast<size_t>(i * 7919) % ids.size()];
    if (i % 10 == 9) {
      client.send(param_path(id).c_str());
      ++questions;
    } else {
      const uint16_t value = static_cast<uint16_t>(i % 1301);
      client.send(param_path(id).c_str(), {{'i', static_cast<double>(value)}});
      last[id] = value;
      ++sets;
    }
    if (i % 2000 == 0) bridge.collect();
  }
  const double elapsed = std::chrono::duration<double>(SteadyClock::now() - start).count();
  const double cpu = cpu_seconds(bridge.pid()) - cpu_before;
  std::this_thread::sleep_for(std::chrono::seconds(2));
  receiving = false;
  receiver.join();
  long lost = 0;
  for (uint16_t id : ids)
    if (last[id] >= 0 && mixer.value(id) != last[id]) ++lost;
  bridge.collect();
  const bool drops = bridge.output().find("osc: dropped") != std::string::npos;

  const Figures w = figures(write_ms), p = figures(push_ms);
  std::printf("OSC message -> CMD_PARAM_SET at the mixer: p50 %.3f ms, p99 %.3f ms, max %.3f ms (%zu of %d)\n", w.p50,
              w.p99, w.max, write_ms.size(), samples);
  std::printf("mixer push -> OSC message at a subscriber: p50 %.3f ms, p99 %.3f ms, max %.3f ms (%zu of %d)\n", p.p50,
              p.p99, p.max, push_ms.size(), samples);
  std::printf("load: %ld messages in %.1f s (%.0f a second): %ld writes, %ld questions, %ld answers, %ld errors, "
              "%ld values lost, %s; the mixer took %ld write pairs; bridge CPU %.1f %% of one core\n",
              sets + questions, elapsed, (sets + questions) / elapsed, sets, questions, answers.load(), errors.load(),
              lost, drops ? "packets dropped" : "no packet dropped", mixer.pairs_written(), 100 * cpu / elapsed);
  const bool ok = write_ms.size() == static_cast<size_t>(samples) && push_ms.size() == static_cast<size_t>(samples) &&
                  answers == questions && errors == 0 && lost == 0 && !drops;
  std::printf("%s\n", ok ? "nothing lost" : "LOST OR LATE: see above");
  return ok ? 0 : 1;
}
