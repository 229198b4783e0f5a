// Whole-program figures: the program runs in this process (offscreen) against the stand-in
// tavro8-sim on loopback, as the end-to-end tests run it. Run it inside scripts/netns-run.
//
//   start-up to the first painted frame, and to the device list showing the stand-in;
//   "Connect" (a real click) to "read finished!" and to the loading overlay gone;
//   a stand-in push to the repaint of the top bar's mini bar that shows it (p50/p99);
//   a pointer press and drag on an overview fader, delivered as the window system
//   delivers input (posted from another thread while the loop waits), to the
//   CMD_PARAM_SET datagram leaving the socket (p50/p99);
//   the program's CPU share (CPU time / wall time) while the overview ("home") shows
//   moving meters for 10 s, split into the main thread's and the other threads' (with how
//   often those woke), and its resident memory after that; how often the meter words and
//   bars changed in that time shows that the meters really ran.
//
// The program's state is global, so every start-up runs in a child process of its own
// (this program again, with "--child"); the last child also takes the connected figures.
// Usage: app_bench [--startups N] [--soak-minutes M]   (default 5 start-ups, no soak)
// With --soak-minutes the last child stays on the overview with its meters running for
// M more minutes and samples its resident memory every 30 s.
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/base/ui_handlers.h"
#include "core/link/protocol.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/model/step_tables.h"
#include "core/model/value_format.h"
#include "core/view/mixer_strips.h"
#include "program_bench.h"
#include "support/program_session.h"
#include "ui/pages/mixing/home.h"
#include "ui/pages/mixing/input.h"
#include "ui/shell/device_list.h"
#include "ui/shell/loading_overlay.h"
#include "ui/shell/page.h"
#include "ui/shell/top_bar.h"
#include "ui/toolkit/bar.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/window.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/level_meter.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// The id whose CMD_PARAM_SET datagrams are timed, and when the last one left.
std::atomic<int> g_timed_write_id{-1};
std::atomic<int64_t> g_write_sent_ns{0};

// Notes when a write of the timed id leaves the socket.
void note_timed_write(const uint8_t* bytes, size_t length) {
  const int id = g_timed_write_id.load(std::memory_order_relaxed);
  if (id < 0) return;
  for (const auto& [written, value] : datagram_param_sets(bytes, length)) {
    if (written != id) continue;
    g_write_sent_ns.store(std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch()).count());
    return;
  }
}

}  // namespace

namespace {

using Figures = std::map<std::string, double>;

constexpr int PUSHES = 100;
constexpr int PRESSES = 100;
constexpr int CPU_WINDOW_MS = 10000;
constexpr int FADER_TYPE_CODE = 14;
constexpr int PUSHED_FADER = 72;  // input 1's fader word
constexpr int PUSHED_BAR = 0;     // its mini bar on the fader-layer button

double ms_between(SteadyClock::time_point from, SteadyClock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The same figures before the loop waited in Qt's dispatcher and before the start-up
// probe ended on a refused port (commit 7231e76, this machine: 2 cores, offscreen; CPU
// share the median of five runs). Printed beside today's for comparison.
constexpr double BEFORE_FIRST_FRAME_MS = 392.6;
constexpr double BEFORE_PUSH_P50_MS = 21.07;
constexpr double BEFORE_PUSH_P99_MS = 22.26;
constexpr double BEFORE_PRESS_P50_MS = 11.59;
constexpr double BEFORE_PRESS_P99_MS = 20.56;
constexpr double BEFORE_CPU_SHARE_PCT = 4.68;
constexpr double BEFORE_RSS_MB = 35.2;

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const size_t i = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(i, values.size() - 1)];
}

// ---- in the child: the program and its figures ----

// Notes paint events: any widget's (the first frame), and the first one of the watched
// bar that draws the awaited value.
class PaintWatch : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    any_painted = true;
    if (watched == bar && !awaited_painted && bar->value() == awaited) {
      awaited_painted = true;
      awaited_painted_at = SteadyClock::now();
    }
    return false;
  }
  void await(int32_t value) {
    awaited = value;
    awaited_painted = false;
  }
  bool any_painted = false;
  Bar* bar = nullptr;
  int32_t awaited = 0;
  bool awaited_painted = false;
  SteadyClock::time_point awaited_painted_at;
};

PaintWatch* g_watch = nullptr;

// When the core last moved a mini bar (the push has been dispatched).
void (*g_show_fader)(int, int, double) = nullptr;
SteadyClock::time_point g_fader_set_at;
void show_fader_timed(int kind, int channel, double display_value) {
  g_fader_set_at = SteadyClock::now();
  if (g_show_fader) g_show_fader(kind, channel, display_value);
}

bool fail(const char* what, ProgramSession& session) {
  std::fprintf(stderr, "app_bench: %s\n%s\n", what, session.error().c_str());
  return false;
}

// Start-up and connection; the figures go into `out`.
bool measure_connection(ProgramSession& session, Figures* out) {
  if (!session.start({})) return fail("start-up failed", session);
  const SteadyClock::time_point t0 = session.app_start_time();
  (*out)["app_start_ms"] = ms_between(t0, SteadyClock::now());
  if (!session.wait_until([] { return g_watch->any_painted; }, 5000)) return fail("nothing was painted", session);
  (*out)["first_frame_ms"] = ms_between(t0, SteadyClock::now());

  ConnectTimes times;
  std::string error;
  if (!program_connect(session, 10000, &times, &error)) return fail(error.c_str(), session);
  (*out)["listed_ms"] = ms_between(t0, times.listed);
  (*out)["read_finished_ms"] = ms_between(times.clicked, times.read_finished);
  (*out)["live_ms"] = ms_between(times.clicked, times.live);
  return true;
}

// Push, dispatch and repaint of one mini bar, PUSHES times at uneven gaps.
bool measure_push_latency(ProgramSession& session, Figures* out) {
  Bar* bar = top_bar_mini_bar(top_bar(), TOP_BAR_LAYER, PUSHED_BAR);
  if (!bar) return fail("no mini bar", session);
  g_watch->bar = bar;
  bar->installEventFilter(g_watch);
  g_show_fader = ui_handlers.top_bar_show_fader;
  ui_handlers.top_bar_show_fader = show_fader_timed;

  std::vector<double> total, arrival, repaint;
  for (int i = 0; i < PUSHES; ++i) {
    // Alternate between two levels, so that every push moves the bar.
    const uint16_t word = i % 2 ? 1200 - 100 : 1200 - 300;
    const int32_t expected = step_index(FADER_TYPE_CODE, value_to_display(FADER_TYPE_CODE, word));
    if (bar->value() == expected) return fail("the pushed level would not move the bar", session);
    g_watch->await(expected);
    const SteadyClock::time_point sent = SteadyClock::now();
    session.sim().command("push " + std::to_string(PUSHED_FADER) + " " + std::to_string(word));
    if (!session.wait_until([&] { return g_watch->awaited_painted; }, 2000))
      return fail("a push was not painted", session);
    total.push_back(ms_between(sent, g_watch->awaited_painted_at));
    arrival.push_back(ms_between(sent, g_fader_set_at));
    repaint.push_back(ms_between(g_fader_set_at, g_watch->awaited_painted_at));
    session.run_for(20 + (i * 7) % 31);  // pushes land at every phase of the loop
  }
  ui_handlers.top_bar_show_fader = g_show_fader;
  (*out)["push_p50_ms"] = percentile(total, 0.50);
  (*out)["push_p99_ms"] = percentile(total, 0.99);
  (*out)["push_max_ms"] = percentile(total, 1.0);
  (*out)["push_arrival_p50_ms"] = percentile(arrival, 0.50);
  (*out)["push_arrival_p99_ms"] = percentile(arrival, 0.99);
  (*out)["push_repaint_p50_ms"] = percentile(repaint, 0.50);
  (*out)["push_repaint_p99_ms"] = percentile(repaint, 0.99);
  return true;
}

// Press and drag on an overview fader, PRESSES times at uneven phases of the loop. The
// events are posted from another thread, as the window system's reader delivers them, so
// they arrive while the loop waits; the clock stops when the write leaves the socket.
bool measure_press_to_frame(ProgramSession& session, Figures* out) {
  session.click(top_bar_button(top_bar(), TOP_BAR_HOME));
  session.run_for(100);
  if (page_current_id() != PAGE_HOME) return fail("the overview did not open", session);
  const Fader* fader = home_strip(KIND_INPUT, 0)->fader;
  QWindow* window = window_main()->windowHandle();
  g_timed_write_id = PUSHED_FADER;
  std::vector<double> latency;
  for (int i = 0; i < PRESSES; ++i) {
    // Quiet first: the last write acknowledged and the loop idle for a moment.
    if (!session.wait_until([] { return !write_queue.not_empty; }, 2000)) return fail("a write stayed queued", session);
    session.run_for(30 + (i * 7) % 23);
    const QPoint knob = obj_coords(fader).topLeft() + fader_knob_rect(fader).topLeft() +
                        QPoint(fader->knob_w / 2, fader->knob_h / 2);
    const int step = i % 2 ? -6 : 6;  // down, then back up
    const int64_t before = g_write_sent_ns.load();
    std::atomic<int64_t> posted_ns{0};
    std::thread input([&, i] {
      std::this_thread::sleep_for(std::chrono::microseconds(500 + (i * 3371) % 18000));
      auto post = [&](QEvent::Type type, QPoint at, Qt::MouseButton button) {
        const QPointF local(at);
        QCoreApplication::postEvent(window, new QMouseEvent(type, local, local, window->mapToGlobal(local), button,
                                                            Qt::LeftButton, Qt::NoModifier));
      };
      posted_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count();
      post(QEvent::MouseButtonPress, knob, Qt::LeftButton);
      for (int k = 1; k <= 3; ++k) post(QEvent::MouseMove, knob + QPoint(0, k * step), Qt::NoButton);
    });
    const bool sent = session.wait_until([&] { return posted_ns.load() != 0 && g_write_sent_ns.load() != before; }, 2000);
    input.join();
    session.release(knob + QPoint(0, 3 * step));
    if (!sent) return fail("a fader drag sent no write", session);
    latency.push_back(static_cast<double>(g_write_sent_ns.load() - posted_ns.load()) / 1e6);
  }
  g_timed_write_id = -1;
  (*out)["press_p50_ms"] = percentile(latency, 0.50);
  (*out)["press_p99_ms"] = percentile(latency, 0.99);
  (*out)["press_max_ms"] = percentile(latency, 1.0);
  return true;
}

// CPU time of the main thread and of the others (the transport's receive thread, Qt's),
// and how often the others were put on a CPU, from the scheduler's own counts.
struct ThreadTimes {
  double main_s = 0;
  double others_s = 0;
  long others_slices = 0;
};
ThreadTimes thread_times() {
  ThreadTimes t;
  const std::string main_id = std::to_string(getpid());
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream stat(task.path() / "schedstat");
    double on_cpu_ns = 0, waiting_ns = 0;
    long slices = 0;
    if (!(stat >> on_cpu_ns >> waiting_ns >> slices)) continue;
    if (task.path().filename() == main_id) {
      t.main_s += on_cpu_ns / 1e9;
    } else {
      t.others_s += on_cpu_ns / 1e9;
      t.others_slices += slices;
    }
  }
  return t;
}

// CPU share (CPU time / wall time) and main-loop passes over `ms` of the page that shows,
// under `prefix` in `out`; the bars and meter words counted by `watch`.
void measure_cpu_window(ProgramSession& session, MeterWatch* watch, int ms, const std::string& prefix, Figures* out) {
  watch->word_changes = watch->bar_changes = 0;
  const double cpu0 = process_cpu_seconds();
  const ThreadTimes threads0 = thread_times();
  const SteadyClock::time_point wall0 = SteadyClock::now();
  long passes = 0;
  session.after_step = [watch, &passes] {
    watch->sample();
    ++passes;
  };
  session.run_for(ms);
  const double wall = ms_between(wall0, SteadyClock::now()) / 1000;
  session.after_step = nullptr;
  (*out)[prefix + "cpu_share_pct"] = 100 * (process_cpu_seconds() - cpu0) / wall;
  const ThreadTimes threads = thread_times();
  (*out)[prefix + "main_thread_cpu_share_pct"] = 100 * (threads.main_s - threads0.main_s) / wall;
  (*out)[prefix + "other_threads_cpu_share_pct"] = 100 * (threads.others_s - threads0.others_s) / wall;
  (*out)[prefix + "other_threads_wakeups_per_s"] =
      static_cast<double>(threads.others_slices - threads0.others_slices) / wall;
  (*out)[prefix + "cpu_window_s"] = wall;
  (*out)[prefix + "loop_passes_per_s"] = static_cast<double>(passes) / wall;
}

// The input page of input 1, opened as its strip's "进入" does, with its meters running
// (it polls one meter word and draws one bar).
bool measure_input_page(ProgramSession& session, Figures* out) {
  page_open(PAGE_INPUT, 0);
  session.step();
  if (page_current_id() != PAGE_INPUT || !input_meters_running()) return fail("the input page's meters do not run", session);
  MeterWatch watch;  // counts nothing here: the overview's bars are hidden
  session.run_for(500);
  measure_cpu_window(session, &watch, CPU_WINDOW_MS, "input_", out);
  return true;
}

// Resident memory every 30 s while the overview's meters run for `minutes`: the first
// sample, the one after the first minute, the highest after it and the last.
bool measure_soak(ProgramSession& session, int minutes, Figures* out) {
  std::string error;
  if (!program_open_overview(session, &error)) return fail(error.c_str(), session);
  MeterWatch watch;
  session.after_step = [&watch] { watch.sample(); };
  const SteadyClock::time_point start = SteadyClock::now();
  const double cpu0 = process_cpu_seconds();
  double first = -1, after_minute = -1, highest_after = -1, last = -1;
  for (int i = 0; i <= minutes * 2; ++i) {
    if (i > 0) session.run_for(30000);
    last = process_status_kb("VmRSS") / 1024;
    if (first < 0) first = last;
    if (i == 2) after_minute = last;
    if (i >= 2) highest_after = std::max(highest_after, last);
    std::fprintf(stderr, "soak %5.0f s  rss %.2f MB  meter bars changed %ld\n",
                 ms_between(start, SteadyClock::now()) / 1000, last, watch.bar_changes);
  }
  session.after_step = nullptr;
  const double wall = ms_between(start, SteadyClock::now()) / 1000;
  (*out)["soak_minutes"] = minutes;
  (*out)["soak_rss_first_mb"] = first;
  (*out)["soak_rss_after_1min_mb"] = after_minute;
  (*out)["soak_rss_highest_after_1min_mb"] = highest_after;
  (*out)["soak_rss_last_mb"] = last;
  (*out)["soak_cpu_share_pct"] = 100 * (process_cpu_seconds() - cpu0) / wall;
  if (watch.bar_changes == 0) return fail("the meters stood still in the soak", session);
  return true;
}

bool measure_cpu_and_memory(ProgramSession& session, Figures* out) {
  // The overview, opened as the operator does (its button), with its meters running.
  std::string error;
  const bool opened = program_open_overview(session, &error);
  Box* page = nullptr;
  const PageDescriptor* shown = page_current(&page);
  std::printf("page %s\n", shown ? shown->name : "none");
  if (!opened) return fail(error.c_str(), session);
  MeterWatch watch;
  session.after_step = [&watch] { watch.sample(); };
  session.run_for(500);  // the bars rise to the levels
  if (watch.bar_changes == 0) return fail("the overview's bars do not move", session);

  measure_cpu_window(session, &watch, CPU_WINDOW_MS, "", out);
  const double wall = (*out)["cpu_window_s"];
  (*out)["rss_mb"] = process_status_kb("VmRSS") / 1024;
  (*out)["rss_peak_mb"] = process_status_kb("VmHWM") / 1024;
  (*out)["meter_word_changes_per_s"] = static_cast<double>(watch.word_changes) / wall;
  (*out)["meter_bar_changes_per_s"] = static_cast<double>(watch.bar_changes) / wall;
  if (watch.word_changes == 0 || watch.bar_changes == 0) return fail("the meters stood still", session);
  return true;
}

// The overview in a window smaller than the screen (1024 x 640, drawn at 0.8 through the
// window's mirror), its meters running; the window gets its size back after.
bool measure_small_window(ProgramSession& session, Figures* out) {
  std::string error;
  if (!program_open_overview(session, &error)) return fail(error.c_str(), session);
  QWindow* handle = window_main()->windowHandle();
  const QRect normal = handle->handle()->geometry();
  const auto resize_native = [handle](QRect rect) {
    handle->handle()->setGeometry(rect);
    QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(handle, rect);
  };
  resize_native(QRect(normal.topLeft(), QSize(1024, 640)));
  session.run_for(500);
  if (!window_mirrored()) return fail("the small window is not drawn through its mirror", session);
  MeterWatch watch;
  measure_cpu_window(session, &watch, CPU_WINDOW_MS, "small_", out);
  resize_native(normal);
  session.step();
  return true;
}

int child_main(int argc, char** argv, bool full, int soak_minutes) {
  setenv("QT_QPA_PLATFORM", "offscreen:configfile=" TAVRO8_OFFSCREEN_SCREEN, 1);
  // The program makes its QApplication inside app_start; here it exists before, so it is timed apart.
  const SteadyClock::time_point before_qt = SteadyClock::now();
  QApplication app(argc, argv);
  const double qt_ms = ms_between(before_qt, SteadyClock::now());
  PaintWatch watch;
  g_watch = &watch;
  app.installEventFilter(&watch);
  datagram_watch.sent = note_timed_write;
  Figures figures;
  figures["qapplication_ms"] = qt_ms;
  bool ok = false;
  {
    ProgramSession session;
    ok = measure_connection(session, &figures);
    if (ok && full) ok = measure_push_latency(session, &figures);
    if (ok && full) ok = measure_press_to_frame(session, &figures);
    if (ok && full) ok = measure_cpu_and_memory(session, &figures);
    if (ok && full) ok = measure_input_page(session, &figures);
    if (ok && full) ok = measure_small_window(session, &figures);
    if (ok && full && soak_minutes > 0) ok = measure_soak(session, soak_minutes, &figures);
  }
  for (const auto& [name, value] : figures) std::printf("%s %.3f\n", name.c_str(), value);
  return ok ? 0 : 1;
}

// ---- in the parent: the children and the report ----

bool run_child(const char* self, const char* mode, int soak_minutes, Figures* out, std::string* page) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], 1);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    const std::string soak = std::to_string(soak_minutes);
    execl(self, self, "--child", mode, soak.c_str(), static_cast<char*>(nullptr));
    _exit(98);
  }
  close(pipe_fds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  std::istringstream lines(text);
  for (std::string name, value; lines >> name >> value;) {
    if (name == "page") *page = value;
    else (*out)[name] = std::strtod(value.c_str(), nullptr);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void print_spread(const char* what, const std::vector<Figures>& runs, const char* name) {
  std::vector<double> v;
  for (const Figures& f : runs) v.push_back(f.at(name));
  std::printf("  %-40s median %8.1f ms   (min %.1f, max %.1f)\n", what, percentile(v, 0.5), percentile(v, 0.0),
              percentile(v, 1.0));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--child") == 0)
    return child_main(argc, argv, std::strcmp(argv[2], "full") == 0, std::atoi(argv[3]));
  int startups = 5;
  int soak_minutes = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--startups") == 0) startups = std::max(1, std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--soak-minutes") == 0) soak_minutes = std::max(0, std::atoi(argv[i + 1]));
  }

  std::vector<Figures> runs;
  Figures full;
  std::string page = "none";
  for (int i = 0; i < startups; ++i) {
    const bool last = i == startups - 1;
    Figures f;
    if (!run_child("/proc/self/exe", last ? "full" : "startup", soak_minutes, &f, &page)) {
      std::fprintf(stderr, "app_bench: run %d failed (run it inside scripts/netns-run)\n", i + 1);
      return 1;
    }
    runs.push_back(f);
    if (last) full = f;
  }

  std::printf("The program against tavro8-sim on loopback, offscreen, %d start-ups:\n", startups);
  print_spread("QApplication made (before app_start)", runs, "qapplication_ms");
  print_spread("app_start returns", runs, "app_start_ms");
  print_spread("app_start to first painted frame", runs, "first_frame_ms");
  std::printf("  %-40s median %8.1f ms\n", "  before", BEFORE_FIRST_FRAME_MS);
  print_spread("app_start to the stand-in listed", runs, "listed_ms");
  print_spread("\"Connect\" to \"read finished!\"", runs, "read_finished_ms");
  print_spread("\"Connect\" to loading overlay gone", runs, "live_ms");
  std::printf("A push of the stand-in to the repaint of the mini bar that shows it (%d pushes):\n", PUSHES);
  std::printf("  %-40s p50 %6.2f ms   p99 %6.2f ms   max %6.2f ms\n", "push to repaint", full["push_p50_ms"],
              full["push_p99_ms"], full["push_max_ms"]);
  std::printf("  %-40s p50 %6.2f ms   p99 %6.2f ms\n", "  before", BEFORE_PUSH_P50_MS, BEFORE_PUSH_P99_MS);
  std::printf("  %-40s p50 %6.2f ms   p99 %6.2f ms\n", "  push to the bar's value set", full["push_arrival_p50_ms"],
              full["push_arrival_p99_ms"]);
  std::printf("  %-40s p50 %6.2f ms   p99 %6.2f ms\n", "  value set to repaint", full["push_repaint_p50_ms"],
              full["push_repaint_p99_ms"]);
  std::printf("A press and drag on an overview fader to its CMD_PARAM_SET datagram leaving the socket (%d):\n",
              PRESSES);
  std::printf("  %-40s p50 %6.2f ms   p99 %6.2f ms   max %6.2f ms\n", "press to frame", full["press_p50_ms"],
              full["press_p99_ms"], full["press_max_ms"]);
  std::printf("  %-40s p50 %6.2f ms   p99 %6.2f ms\n", "  before", BEFORE_PRESS_P50_MS, BEFORE_PRESS_P99_MS);
  std::printf("Connected, page \"%s\" with moving meters for %.1f s:\n", page.c_str(), full["cpu_window_s"]);
  std::printf("  %-40s %6.2f %%   (before %.2f %%)\n", "CPU time / wall time", full["cpu_share_pct"],
              BEFORE_CPU_SHARE_PCT);
  std::printf("  %-40s %6.1f MB   (peak %.1f MB; before %.1f MB)\n", "resident memory after", full["rss_mb"],
              full["rss_peak_mb"], BEFORE_RSS_MB);
  std::printf("  %-40s %6.1f /s   (%d words polled)\n", "meter word changes seen", full["meter_word_changes_per_s"],
              HOME_METER_POLL_COUNT);
  std::printf("  %-40s %6.1f /s\n", "meter bar changes seen", full["meter_bar_changes_per_s"]);
  std::printf("  %-40s %6.1f /s\n", "main loop passes", full["loop_passes_per_s"]);
  std::printf("  %-40s %6.2f %%   (other threads %.2f %%, woken %.1f /s)\n", "main thread CPU share",
              full["main_thread_cpu_share_pct"], full["other_threads_cpu_share_pct"],
              full["other_threads_wakeups_per_s"]);
  std::printf("The input page of input 1 with its meters running for %.1f s:\n", full["input_cpu_window_s"]);
  std::printf("  %-40s %6.2f %%\n", "CPU time / wall time", full["input_cpu_share_pct"]);
  std::printf("  %-40s %6.1f /s\n", "main loop passes", full["input_loop_passes_per_s"]);
  std::printf("  %-40s %6.2f %%   (other threads %.2f %%, woken %.1f /s)\n", "main thread CPU share",
              full["input_main_thread_cpu_share_pct"], full["input_other_threads_cpu_share_pct"],
              full["input_other_threads_wakeups_per_s"]);
  std::printf("The overview in a 1024 x 640 window (drawn at 0.8) for %.1f s:\n", full["small_cpu_window_s"]);
  std::printf("  %-40s %6.2f %%\n", "CPU time / wall time", full["small_cpu_share_pct"]);
  std::printf("  %-40s %6.1f /s\n", "main loop passes", full["small_loop_passes_per_s"]);
  if (soak_minutes > 0) {
    std::printf("The overview for %d more minutes:\n", soak_minutes);
    std::printf("  %-40s %6.1f MB first, %.1f MB after a minute, at most %.1f MB after it, %.1f MB last\n",
                "resident memory", full["soak_rss_first_mb"], full["soak_rss_after_1min_mb"],
                full["soak_rss_highest_after_1min_mb"], full["soak_rss_last_mb"]);
    std::printf("  %-40s %6.2f %%\n", "CPU time / wall time", full["soak_cpu_share_pct"]);
  }
  std::printf("Every figure of the last run:\n");
  for (const auto& [name, value] : full) std::printf("  %-40s %10.3f\n", name.c_str(), value);
  return 0;
}
