// Undo of a whole "复位" on input 3 (the 26 EQ values from slot 32) with the program in
// this process (offscreen) against the stand-in on loopback: from Ctrl+Z posted to the
// screen to the last of the 26 values leaving the socket in CMD_PARAM_SET datagrams
// (p50/p99), and the same for the redo (Ctrl+Shift+Z). Each round clicks "复位" for
// real first, so every undo takes back a fresh 26-id step.
// Usage: undo_bench [--rounds N]   (default 100); run it inside scripts/netns-run.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <bitset>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/model/defaults.h"
#include "core/model/history.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "program_bench.h"
#include "support/program_session.h"
#include "ui/pages/mixing/home.h"
#include "ui/pages/mixing/input.h"
#include "ui/shell/page.h"
#include "ui/toolkit/label.h"
#include "ui/widgets/channel_strip.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int CHANNEL = 2;  // "通道3"
constexpr int FIRST_SLOT = 32;
constexpr int SLOTS = 26;

std::bitset<PARAM_COUNT> g_left;  // ids seen leaving the socket since the last clear

void note_sent(const uint8_t* bytes, size_t length) {
  for (const auto& [id, value] : datagram_param_sets(bytes, length))
    if (id >= 0 && id < PARAM_COUNT) g_left.set(static_cast<size_t>(id));
}

ParamId reset_id(int i) { return input_param(CHANNEL, FIRST_SLOT + i); }

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const size_t i = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(i, values.size() - 1)];
}

bool fail(const char* what) {
  std::fprintf(stderr, "undo_bench: %s\n", what);
  return false;
}

bool all_acknowledged(ProgramSession& session) {
  return session.wait_until([] { return !write_queue.not_empty; }, 3000);
}

// Ctrl+Z or Ctrl+Shift+Z as the window delivers it; milliseconds until every reset id
// has left the socket, -1 when they did not within 2 s.
double time_key(ProgramSession& session, Qt::KeyboardModifiers mods) {
  g_left.reset();
  const SteadyClock::time_point start = SteadyClock::now();
  QCoreApplication::postEvent(session.screen(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Z, mods));
  QCoreApplication::postEvent(session.screen(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Z, mods));
  auto all_left = [] {
    for (int i = 0; i < SLOTS; ++i)
      if (!g_left.test(reset_id(i))) return false;
    return true;
  };
  if (!session.wait_until(all_left, 2000)) return -1;
  return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

bool run(ProgramSession& session, int rounds, std::vector<double>* undo_ms, std::vector<double>* redo_ms) {
  ConnectTimes times;
  std::string error;
  if (!session.start({})) return fail(session.error().c_str());
  if (!program_connect(session, 10000, &times, &error)) return fail(error.c_str());
  if (!program_open_overview(session, &error)) return fail(error.c_str());
  session.click(home_strip(KIND_INPUT, CHANNEL)->name);
  session.run_for(300);
  if (page_current_id() != PAGE_INPUT) return fail("the input page did not open");
  // Every reset value away from its default, so that "复位" changes all 26.
  for (int i = 0; i < SLOTS; ++i) param_apply(reset_id(i), static_cast<uint16_t>(default_value(reset_id(i)) ^ 1));
  if (!all_acknowledged(session)) return fail("the starting values were not acknowledged");
  for (int r = 0; r < rounds; ++r) {
    session.click(input_parts()->reset);
    session.step();
    if (!all_acknowledged(session)) return fail("the reset was not acknowledged");
    const HistoryStep* step = history_latest();
    if (!step || step->changes.size() != SLOTS) return fail("the reset is not one step of 26 values");
    session.run_for(20 + (r * 7) % 23);  // uneven phases of the write pump's tick
    const double undo = time_key(session, Qt::ControlModifier);
    if (undo < 0 || param_get(reset_id(0)) == default_value(reset_id(0))) return fail("the undo did not go out");
    undo_ms->push_back(undo);
    if (!all_acknowledged(session)) return fail("the undo was not acknowledged");
    session.run_for(20 + (r * 11) % 23);
    const double redo = time_key(session, Qt::ControlModifier | Qt::ShiftModifier);
    if (redo < 0) return fail("the redo did not go out");
    redo_ms->push_back(redo);
    if (!all_acknowledged(session)) return fail("the redo was not acknowledged");
    // Back to the values that differ, for the next round's reset.
    session.run_for(10);
    const double again = time_key(session, Qt::ControlModifier);
    if (again < 0 || !all_acknowledged(session)) return fail("the second undo did not go out");
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 100;
  if (argc >= 3 && std::strcmp(argv[1], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[2]));
  setenv("QT_QPA_PLATFORM", "offscreen:configfile=" TAVRO8_OFFSCREEN_SCREEN, 1);
  QApplication app(argc, argv);
  datagram_watch.sent = note_sent;
  std::vector<double> undo_ms, redo_ms;
  bool ok = false;
  {
    ProgramSession session;
    ok = run(session, rounds, &undo_ms, &redo_ms);
  }
  if (!ok) return 1;
  std::printf("Ctrl+Z / Ctrl+Shift+Z on a 26-value \"复位\" of input 3 to its last value leaving the socket (%d rounds):\n",
              rounds);
  std::printf("  %-24s p50 %6.2f ms   p99 %6.2f ms   max %6.2f ms\n", "undo", percentile(undo_ms, 0.5),
              percentile(undo_ms, 0.99), percentile(undo_ms, 1.0));
  std::printf("  %-24s p50 %6.2f ms   p99 %6.2f ms   max %6.2f ms\n", "redo", percentile(redo_ms, 0.5),
              percentile(redo_ms, 0.99), percentile(redo_ms, 1.0));
  return 0;
}
