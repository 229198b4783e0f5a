/*
 * Gives the benches a view into the running program: its datagrams, its CPU and memory figures,
 * and its screen, driven by clicks through a ProgramSession. The socket calls defined here pass
 * bytes to the handlers held in datagram_watch, and a handler can turn them into id and value
 * pairs with datagram_param_sets. Handlers run on whichever thread makes the socket call, so they
 * must guard what they share. For the meters, a bench connects, opens the overview and then
 * samples repeatedly, since changes are counted between one sample and the next.
 */
#include "program_bench.h"

#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "core/link/byte_fifo.h"
#include "core/link/frame.h"
#include "core/link/protocol.h"
#include "core/model/param_store.h"
#include "core/view/mixer_strips.h"
#include "support/program_session.h"
#include "ui/pages/mixing/home.h"
#include "ui/shell/device_list.h"
#include "ui/shell/loading_overlay.h"
#include "ui/shell/page.h"
#include "ui/shell/top_bar.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/obj.h"
#include "ui/widgets/level_meter.h"

DatagramWatch datagram_watch;

// The program's own sendto and recvfrom calls resolve to these in the bench executable:
// they hand the datagram to the C library and show it to the watch.
extern "C" ssize_t sendto(int fd, const void* buffer, size_t length, int flags, const sockaddr* to, socklen_t size) {
  using SendTo = ssize_t (*)(int, const void*, size_t, int, const sockaddr*, socklen_t);
  // RTLD_NEXT finds the definition after this one in the search order; calling sendto by name here
  // would recurse. The lookup is done once, on the first call.
  static const auto next = reinterpret_cast<SendTo>(dlsym(RTLD_NEXT, "sendto"));
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  // Called before the real send, so a handler has noted the datagram before any answer to it can
  // arrive on another thread. It therefore also sees datagrams whose send then fails, which the
  // sent handler does not.
  if (const DatagramHandler sending = datagram_watch.sending.load()) sending(bytes, length);
  const ssize_t sent = next(fd, buffer, length, flags, to, size);
  if (const DatagramHandler handler = datagram_watch.sent.load(); handler && sent > 0) handler(bytes, length);
  return sent;
}

extern "C" ssize_t recvfrom(int fd, void* buffer, size_t capacity, int flags, sockaddr* from, socklen_t* size) {
  using RecvFrom = ssize_t (*)(int, void*, size_t, int, sockaddr*, socklen_t*);
  static const auto next = reinterpret_cast<RecvFrom>(dlsym(RTLD_NEXT, "recvfrom"));
  const ssize_t n = next(fd, buffer, capacity, flags, from, size);
  if (const DatagramHandler handler = datagram_watch.received.load(); handler && n > 0)
    handler(static_cast<const uint8_t*>(buffer), static_cast<size_t>(n));
  return n;
}

namespace {

using SteadyClock = std::chrono::steady_clock;

// Each pair is four bytes, high byte first: 00 12 05 14 gives id 18, value 1300. The loop stops
// short of the frame's last two bytes, and an incomplete pair at the end is dropped.
void collect_sets(void* context, const uint8_t* frame, int length) {
  if (frame[2] != CMD_PARAM_SET) return;
  auto* pairs = static_cast<std::vector<std::pair<int, uint16_t>>*>(context);
  for (int at = FRAME_HEADER; at + 4 <= length - 2; at += 4)
    pairs->emplace_back((frame[at] << 8) | frame[at + 1], static_cast<uint16_t>((frame[at + 2] << 8) | frame[at + 3]));
}

}  // namespace

std::vector<std::pair<int, uint16_t>> datagram_param_sets(const uint8_t* bytes, size_t length) {
  std::vector<std::pair<int, uint16_t>> pairs;
  // Keeps the copy below within its buffer; an oversized datagram gives the same empty result as
  // one without writes.
  if (length == 0 || length > 2048) return pairs;
  uint8_t copy[2048];
  std::memcpy(copy, bytes, length);
  ByteFifo fifo;
  byte_fifo_init(&fifo, copy, static_cast<int>(length), false);
  fifo.full = true;  // the datagram itself is the FIFO's content
  uint8_t frame[FRAME_CAPACITY];
  frame_extract_all(&fifo, frame, collect_sets, &pairs);
  return pairs;
}

// Counts all threads of the process, the bench's own work included; the cost of a stretch is the
// difference of two readings.
double process_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return s(usage.ru_utime) + s(usage.ru_stime);
}

// The field is named without its colon, as "VmRSS". Gives -1 if no line starts with it.
double process_status_kb(const char* field) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = std::string(field) + ":";
  for (std::string line; std::getline(status, line);)
    if (line.rfind(prefix, 0) == 0) return std::strtod(line.c_str() + prefix.size(), nullptr);
  return -1;
}

// On failure the error is set and only the times reached so far are filled in. The read timeout
// applies to each of the two later waits separately.
bool program_connect(ProgramSession& session, int read_timeout_ms, ConnectTimes* times, std::string* error) {
  auto fail = [&](const char* what) {
    *error = what;
    return false;
  };
  DeviceListDialog* d = nullptr;
  if (!session.wait_until(
          [&] {
            d = device_list_dialog();
            return d && obj_child_count(d->list) > 0;
          },
          5000))
    return fail("the device list did not show the stand-in");
  times->listed = SteadyClock::now();
  session.run_for(60);  // laid out and painted, as a person would see it before clicking
  session.click(obj_child(d->list, 0));
  // Taken before the click on connect, so that only a "read finished!" printed after this point
  // counts.
  const size_t printed = session.console_text().size();
  times->clicked = SteadyClock::now();
  session.click(d->connect);
  if (device_list_is_open()) return fail("\"Connect\" did not connect");

  // The overlay comes at the next watchdog run and goes with the next full read to finish:
  // when the first read is slower than that run, it comes and goes while the first read
  // is still being waited for, so it is watched from the click on.
  bool seen = false;
  if (!session.wait_until(
          [&] {
            seen = seen || loading_overlay() != nullptr;
            return session.console_text().find("read finished!", printed) != std::string::npos;
          },
          read_timeout_ms))
    return fail("no \"read finished!\"");
  times->read_finished = SteadyClock::now();
  if (!session.wait_until(
          [&] {
            // No overlay is also the state before it first appears, so its absence counts only
            // once it has been seen.
            seen = seen || loading_overlay() != nullptr;
            return seen && loading_overlay() == nullptr && top_bar_online(top_bar());
          },
          read_timeout_ms))
    return fail("the loading overlay did not come and go");
  times->live = SteadyClock::now();
  return true;
}

bool program_open_overview(ProgramSession& session, std::string* error) {
  session.click(top_bar_button(top_bar(), TOP_BAR_HOME));
  session.step();
  if (page_current_id() != PAGE_HOME || !home_meters_running()) {
    *error = "the overview's meters do not run";
    return false;
  }
  return true;
}

// The first call only stores a baseline, as the sizes differ. After that, words going from 5, 7, 7
// to 5, 9, 8 add 2; a value that changes and returns between two samples adds nothing.
void MeterWatch::sample() {
  std::vector<uint16_t> w;
  for (int i = 0; i < HOME_METER_POLL_COUNT; ++i) w.push_back(param_get(HOME_METER_POLL[i]));
  std::vector<int32_t> b;
  for (int i = 0; i < HOME_STRIP_COUNT; ++i)
    for (const LevelMeter* m : home_strip(HOME_STRIPS[i].kind, HOME_STRIPS[i].channel)->meters)
      if (m) b.push_back(meter_value(m));
  if (w.size() == words.size())
    for (size_t i = 0; i < w.size(); ++i) word_changes += w[i] != words[i];
  if (b.size() == bars.size())
    for (size_t i = 0; i < b.size(); ++i) bar_changes += b[i] != bars[i];
  words = std::move(w);
  bars = std::move(b);
}
