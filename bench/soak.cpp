// Soak: the whole program runs in this process (offscreen) on the overview with moving
// meters against the stand-in tavro8-sim, which loses 5 % of the datagrams each way
// ("--drop 5"), for a long time. The stand-in pushes changes at random and the program
// writes faders and mutes at random, through the model and by drags on the overview's
// faders. Run it inside scripts/netns-run.
//
// Every 30 s the resident memory is sampled; it must stay flat after the first minute
// (less than 1 MB of growth). Every write the program sends is followed on the wire: sent,
// retried, acknowledged by the stand-in, or replaced by a newer value before its
// acknowledgement. At the end, once the link has settled, every value the program wrote
// is compared with the stand-in's: one that differs is a lost write. The exit status is
// non-zero when the memory grew, a write was lost or the meters stood still.
//
// Usage: soak [--minutes N] [--seed S]   (default 10 minutes)
#include <QApplication>
#include <QPoint>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "core/link/connection.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/view/mixer_strips.h"
#include "program_bench.h"
#include "support/program_session.h"
#include "ui/pages/mixing/home.h"
#include "ui/shell/page.h"
#include "ui/shell/top_bar.h"
#include "ui/toolkit/obj.h"
#include "ui/widgets/fader.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int SAMPLE_MS = 30000;
constexpr int WARM_UP_MS = 60000;            // growth counts from the first minute on
constexpr double GROWTH_LIMIT_KB = 1024;
// AddressSanitizer keeps freed memory in its quarantine (up to 256 MB) before reusing it:
// resident memory grows by design there, so a sanitizer build reports it unjudged.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MEMORY_JUDGED = false;
#else
constexpr bool MEMORY_JUDGED = true;
#endif
constexpr uint16_t FADER_LEVEL_MAX = 1200;  // 0 .. the top of the fader's travel

// What the program writes: the overview's inputs and the main output. The stand-in pushes
// to other strips only (aux and effect faders on the overview, inputs beyond it), so that
// nothing but the program changes what it wrote and the comparison at the end is fair.
const StripRef WRITTEN[] = {{KIND_INPUT, 0},  {KIND_INPUT, 1}, {KIND_INPUT, 2}, {KIND_INPUT, 3},
                            {KIND_INPUT, 4},  {KIND_INPUT, 5}, {KIND_INPUT, 6}, {KIND_INPUT, 7},
                            {KIND_INPUT, 8},  {KIND_INPUT, 24}, {KIND_OUTPUT, 8}};
const StripRef PUSHED[] = {{KIND_OUTPUT, 0}, {KIND_OUTPUT, 1}, {KIND_OUTPUT, 2}, {KIND_OUTPUT, 3},
                           {KIND_OUTPUT, 4}, {KIND_EFFECT, 0}, {KIND_EFFECT, 1}, {KIND_INPUT, 12},
                           {KIND_INPUT, 15}, {KIND_INPUT, 18}, {KIND_INPUT, 21}, {KIND_INPUT, 23}};

// One id's writes as seen on the wire.
struct WireWrite {
  bool sent = false;
  bool acknowledged = false;
  uint16_t value = 0;
};

struct WireCounts {
  long sent = 0;          // new values sent
  long retries = 0;       // the same value sent again, unacknowledged
  long acknowledged = 0;  // answered by the stand-in with the value sent
  long replaced = 0;      // a newer value was sent before the acknowledgement
};

// Acknowledgements are taken in on the transport's receive thread.
std::mutex g_wire_lock;
WireWrite g_wire[PARAM_COUNT];
WireCounts g_counts;
bool g_pushed_id[PARAM_COUNT];

WireCounts wire_counts() {
  std::lock_guard<std::mutex> hold(g_wire_lock);
  return g_counts;
}

// Noted before the datagram leaves: on loopback its acknowledgement can be taken in
// before sendto returns.
void on_sending(const uint8_t* bytes, size_t length) {
  std::lock_guard<std::mutex> hold(g_wire_lock);
  for (const auto& [id, value] : datagram_param_sets(bytes, length)) {
    if (id > PARAM_LAST) continue;
    WireWrite& w = g_wire[id];
    if (w.sent && !w.acknowledged && w.value == value) {
      ++g_counts.retries;
      continue;
    }
    if (w.sent && !w.acknowledged) ++g_counts.replaced;
    w = {true, false, value};
    ++g_counts.sent;
  }
}

// From the stand-in, CMD_PARAM_SET only ever acknowledges (its pushes are CMD_PARAM_NOTIFY).
void on_received(const uint8_t* bytes, size_t length) {
  std::lock_guard<std::mutex> hold(g_wire_lock);
  for (const auto& [id, value] : datagram_param_sets(bytes, length)) {
    if (id > PARAM_LAST) continue;
    WireWrite& w = g_wire[id];
    if (!w.sent || w.acknowledged || w.value != value) continue;
    w.acknowledged = true;
    ++g_counts.acknowledged;
  }
}

double seconds_between(SteadyClock::time_point from, SteadyClock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

struct Sample {
  double at_s;
  double rss_kb;
};

class Soak {
 public:
  Soak(ProgramSession& session, unsigned seed) : session_(session), random_(seed) {}

  // The random writes and pushes for `ms`, with a memory sample every 30 s.
  bool run(int ms);
  // Waits for the link to settle, then compares every written value with the stand-in's.
  bool compare(long* lost, long* compared);
  void report(int minutes, unsigned seed, long lost, long compared) const;
  bool memory_flat() const { return !MEMORY_JUDGED || growth_max_kb() < GROWTH_LIMIT_KB; }
  bool meters_moved() const { return meters_.word_changes > 0 && meters_.bar_changes > 0; }

 private:
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  void push();
  void write();
  void drag(const StripRef& strip);
  void keep_overview();
  void sample(SteadyClock::time_point t0);
  double growth_max_kb() const;
  double rss_after_warm_up() const;
  long sim_value(int id);

  ProgramSession& session_;
  std::mt19937 random_;
  std::map<int, uint16_t> intended_;  // what the bench last wrote, by id
  std::vector<Sample> samples_;
  MeterWatch meters_;
  long pushes_ = 0, model_writes_ = 0, drags_ = 0, overview_reopened_ = 0, offline_ = 0;
  double cpu_share_pct_ = 0, wall_s_ = 0;
};

void Soak::push() {
  const StripRef& s = PUSHED[between(0, std::size(PUSHED) - 1)];
  const bool mute = between(0, 3) == 0;
  const ParamId id = mute ? strip_on_param(s.kind, s.channel) : strip_fader_param(s.kind, s.channel);
  const int value = mute ? between(0, 1) : fader_word(param_get(id), static_cast<uint16_t>(between(0, FADER_LEVEL_MAX)));
  // Not waited for: the answer ("ok") is taken in with the loop's passes.
  session_.sim().command("push " + std::to_string(id) + " " + std::to_string(value));
  ++pushes_;
}

void Soak::write() {
  const StripRef& s = WRITTEN[between(0, std::size(WRITTEN) - 1)];
  const int how = between(0, 9);
  if (how < 3) {
    drag(s);
    return;
  }
  // Through the model, as a key or a dialog changes a value.
  const ParamId fader = strip_fader_param(s.kind, s.channel);
  const ParamId on = strip_on_param(s.kind, s.channel);
  const ParamId id = how < 7 ? fader : on;
  const uint16_t value = id == fader ? fader_word(param_get(id), static_cast<uint16_t>(between(0, FADER_LEVEL_MAX)))
                                     : static_cast<uint16_t>(param_get(id) ? 0 : 1);
  param_apply(id, value);
  intended_[id] = param_get(id);
  ++model_writes_;
}

// A real drag on the strip's overview fader: press on the knob, a few moves, release.
void Soak::drag(const StripRef& strip) {
  const HomeStrip* h = home_strip(strip.kind, strip.channel);
  if (!h || !h->fader) return;
  obj_update_layout(session_.screen());
  const Fader* fader = h->fader;
  const QPoint knob = obj_coords(fader).topLeft() + fader_knob_rect(fader).topLeft() +
                      QPoint(fader->knob_w / 2, fader->knob_h / 2);
  const int step = between(3, 15) * (between(0, 1) ? 1 : -1);
  session_.press(knob);
  session_.step();
  for (int k = 1; k <= 3; ++k) {
    session_.move(knob + QPoint(0, k * step));
    session_.step();
  }
  session_.release(knob + QPoint(0, 3 * step));
  session_.step();
  const ParamId id = strip_fader_param(strip.kind, strip.channel);
  intended_[id] = param_get(id);
  ++drags_;
}

// Should anything have taken the overview away, it is opened again (and counted).
void Soak::keep_overview() {
  if (page_current_id() == PAGE_HOME && home_meters_running()) return;
  ++overview_reopened_;
  std::string ignored;
  program_open_overview(session_, &ignored);
}

void Soak::sample(SteadyClock::time_point t0) {
  const Sample s{seconds_between(t0, SteadyClock::now()), process_status_kb("VmRSS")};
  samples_.push_back(s);
  const WireCounts c = wire_counts();
  std::printf("[%6.0f s] rss %8.0f kB  writes sent %ld acknowledged %ld retried %ld replaced %ld  pushes %ld"
              "  offline %ld  meter changes %ld/%ld\n",
              s.at_s, s.rss_kb, c.sent, c.acknowledged, c.retries, c.replaced, pushes_,
              offline_, meters_.word_changes, meters_.bar_changes);
  std::fflush(stdout);
  // The stand-in's answers pile up in this process otherwise.
  session_.sim().forget_output();
}

bool Soak::run(int ms) {
  const SteadyClock::time_point t0 = SteadyClock::now();
  const SteadyClock::time_point end = t0 + std::chrono::milliseconds(ms);
  const double cpu0 = process_cpu_seconds();
  auto next_sample = t0;
  auto next_push = t0 + std::chrono::milliseconds(between(100, 900));
  auto next_write = t0 + std::chrono::milliseconds(between(100, 700));
  auto next_meter = t0;
  bool online = link_online;
  while (true) {
    const auto now = SteadyClock::now();
    if (now >= next_sample) {
      sample(t0);
      next_sample += std::chrono::milliseconds(SAMPLE_MS);
    }
    if (now >= end) break;
    if (now >= next_push) {
      push();
      next_push = now + std::chrono::milliseconds(between(100, 900));
    }
    if (now >= next_write) {
      write();
      next_write = now + std::chrono::milliseconds(between(100, 700));
    }
    if (now >= next_meter) {
      meters_.sample();
      next_meter = now + std::chrono::milliseconds(1000);
    }
    session_.step();
    if (online && !link_online) ++offline_;
    online = link_online;
    keep_overview();
  }
  wall_s_ = seconds_between(t0, SteadyClock::now());
  cpu_share_pct_ = 100 * (process_cpu_seconds() - cpu0) / wall_s_;
  return true;
}

// "get ID", answered "value ID V"; -1 when it does not answer within 2 s.
long Soak::sim_value(int id) {
  SimProcess& sim = session_.sim();
  const size_t from = sim.output().size();
  const std::string key = "value " + std::to_string(id) + " ";
  sim.command("get " + std::to_string(id));
  size_t at = std::string::npos;
  if (!session_.wait_until([&] { return (at = sim.output().find(key, from)) != std::string::npos &&
                                        sim.output().find('\n', at) != std::string::npos; },
                           2000))
    return -1;
  return std::strtol(sim.output().c_str() + at + key.size(), nullptr, 10);
}

bool Soak::compare(long* lost, long* compared) {
  // Settled: online, nothing waiting to be written or read, and the last answers landed.
  const bool settled =
      session_.wait_until([] { return link_online && !write_queue.not_empty && !read_queue.not_empty; }, 30000);
  session_.run_for(1000);
  session_.sim().forget_output();
  std::vector<WireWrite> wire(PARAM_COUNT);
  {
    std::lock_guard<std::mutex> hold(g_wire_lock);
    std::copy(g_wire, g_wire + PARAM_COUNT, wire.begin());
  }
  *lost = *compared = 0;
  for (int id = PARAM_METER_LAST + 1; id <= PARAM_LAST; ++id) {
    if (!wire[id].sent || g_pushed_id[id]) continue;
    // What the program holds is what it wrote last (nothing else changes these ids); for
    // the ids the bench wrote itself the store must still hold that too.
    const auto mine = intended_.find(id);
    const long expected = mine != intended_.end() ? mine->second : param_get(static_cast<ParamId>(id));
    const long device = sim_value(id);
    ++*compared;
    if (device == expected && param_get(static_cast<ParamId>(id)) == expected) continue;
    ++*lost;
    std::printf("lost write: id %d written %ld, the stand-in holds %ld, the program %u (last sent %u, %s)\n", id,
                expected, device, param_get(static_cast<ParamId>(id)), wire[id].value,
                wire[id].acknowledged ? "acknowledged" : "not acknowledged");
  }
  if (!settled) std::printf("the link did not settle within 30 s\n");
  return settled;
}

double Soak::rss_after_warm_up() const {
  for (const Sample& s : samples_)
    if (s.at_s >= WARM_UP_MS / 1000.0 - 1) return s.rss_kb;
  return samples_.back().rss_kb;
}

double Soak::growth_max_kb() const {
  const double base = rss_after_warm_up();
  double top = base;
  for (const Sample& s : samples_)
    if (s.at_s >= WARM_UP_MS / 1000.0 - 1) top = std::max(top, s.rss_kb);
  return top - base;
}

void Soak::report(int minutes, unsigned seed, long lost, long compared) const {
  const WireCounts c = wire_counts();
  const double start = samples_.front().rss_kb, minute = rss_after_warm_up(), end = samples_.back().rss_kb;
  std::printf("\nSoak: %d min against tavro8-sim --drop 5 on loopback, offscreen, the overview with moving meters"
              " (seed %u)\n", minutes, seed);
  std::printf("  %-44s %8.1f MB\n", "resident memory at the start", start / 1024);
  std::printf("  %-44s %8.1f MB\n", "after 1 minute", minute / 1024);
  std::printf("  %-44s %8.1f MB\n", "at the end", end / 1024);
  std::printf("  %-44s %8.0f kB (largest %.0f kB; limit %.0f kB)  %s\n", "growth after the first minute",
              end - minute, growth_max_kb(), GROWTH_LIMIT_KB,
              !MEMORY_JUDGED ? "not judged (AddressSanitizer's quarantine)" : memory_flat() ? "PASS" : "FAIL");
  std::printf("  %-44s %8ld (%ld through the model, %ld drags)\n", "writes made by the bench",
              model_writes_ + drags_, model_writes_, drags_);
  std::printf("  %-44s %8ld\n", "writes sent (new values on the wire)", c.sent);
  std::printf("  %-44s %8ld\n", "  acknowledged by the stand-in", c.acknowledged);
  std::printf("  %-44s %8ld\n", "  replaced before their acknowledgement", c.replaced);
  std::printf("  %-44s %8ld\n", "  neither (every answer lost)", c.sent - c.acknowledged - c.replaced);
  std::printf("  %-44s %8ld\n", "  retries sent", c.retries);
  std::printf("  %-44s %8ld of %ld ids compared  %s\n", "lost writes", lost, compared, lost == 0 ? "PASS" : "FAIL");
  std::printf("  %-44s %8ld\n", "pushes by the stand-in", pushes_);
  std::printf("  %-44s %8ld\n", "times the link went offline", offline_);
  std::printf("  %-44s %8ld\n", "times the overview had to be reopened", overview_reopened_);
  std::printf("  %-44s %ld words, %ld bars  %s\n", "meter changes seen (1 s samples)", meters_.word_changes,
              meters_.bar_changes, meters_moved() ? "PASS" : "FAIL");
  std::printf("  %-44s %8.2f %% (of one core over %.0f s)\n", "CPU time / wall time", cpu_share_pct_, wall_s_);
  std::fflush(stdout);
}

int usage() {
  std::fprintf(stderr, "usage: soak [--minutes N] [--seed S]   (run it inside scripts/netns-run)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int minutes = 10;
  unsigned seed = static_cast<unsigned>(std::random_device{}());
  for (int i = 1; i < argc; ++i) {
    if (i + 1 >= argc) return usage();
    if (std::strcmp(argv[i], "--minutes") == 0) minutes = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--seed") == 0) seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    else return usage();
  }
  if (minutes < 1) return usage();

  setenv("QT_QPA_PLATFORM", "offscreen:configfile=" TAVRO8_OFFSCREEN_SCREEN, 1);
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  for (const StripRef& s : PUSHED) {
    g_pushed_id[strip_fader_param(s.kind, s.channel)] = true;
    g_pushed_id[strip_on_param(s.kind, s.channel)] = true;
  }
  int status = 0;
  {
    ProgramSession session;
    ProgramOptions options;
    options.sim_args = {"--drop", "5"};
    std::string error;
    ConnectTimes times;
    if (!session.start(options) || !program_connect(session, 60000, &times, &error) ||
        !program_open_overview(session, &error)) {
      std::fprintf(stderr, "soak: %s %s\n(run it inside scripts/netns-run)\n", error.c_str(), session.error().c_str());
      return 1;
    }
    std::printf("live after %.1f s; soaking for %d min (seed %u)\n", seconds_between(times.clicked, times.live),
                minutes, seed);
    datagram_watch.sending = on_sending;
    datagram_watch.received = on_received;
    Soak soak(session, seed);
    soak.run(minutes * 60000);
    long lost = 0, compared = 0;
    const bool settled = soak.compare(&lost, &compared);
    datagram_watch.sending = nullptr;
    datagram_watch.received = nullptr;
    soak.report(minutes, seed, lost, compared);
    status = soak.memory_flat() && lost == 0 && settled && soak.meters_moved() ? 0 : 1;
  }
  std::printf("%s\n", status == 0 ? "PASS" : "FAIL");
  return status;
}
