// The player page scanning a generated USB disk of 10,000 files in 500 folders: the whole
// program in this process (offscreen) against the stand-in on loopback, as the
// end-to-end tests run it. Run it inside scripts/netns-run.
//
// Printed: the scan's wall time, and the part of it after the 2 s quiet time that the play
// click starts (the stream is not read in it); the longest main-loop pass while it ran (the screen's
// responsiveness; a pass includes the loop's wait of at most 20 ms for input or link
// data); how many main-loop passes there were, their 99th percentile and how many took
// over 20 ms; the longest pass in the main thread's CPU time (its work without the wait); the program's resident memory
// before and after the scan (what the filled lists cost) and its peak.
#include <QApplication>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/app_state.h"
#include "core/link/connection.h"
#include "core/media/media_scanner.h"
#include "core/media/media_state.h"
#include "core/model/param_store.h"
#include "support/program_session.h"
#include "ui/pages/media/player.h"
#include "ui/pages/media/text_list.h"
#include "ui/shell/page.h"
#include "ui/shell/top_bar.h"

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr int FOLDERS = 500;
constexpr int FILES_PER_FOLDER = 20;

fs::path make_disk() {
  char pattern[] = "/tmp/tavro8-player-bench-XXXXXX";
  const fs::path root = mkdtemp(pattern);
  int made = 0;
  for (int top = 0; made < FOLDERS; ++top) {
    const fs::path t = root / ("专辑 " + std::to_string(top));
    for (int sub = -1; sub < 19 && made < FOLDERS; ++sub, ++made) {
      const fs::path dir = sub < 0 ? t : t / ("Disc " + std::to_string(sub));
      fs::create_directories(dir);
      for (int f = 0; f < FILES_PER_FOLDER; ++f) std::ofstream(dir / ("曲目 " + std::to_string(f) + ".mp3")) << "x";
    }
  }
  return root;
}

// The calling thread's CPU time in ms.
double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long status_kb(const char* key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key) + 1);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen:configfile=" TAVRO8_OFFSCREEN_SCREEN, 1);
  QApplication app(argc, argv);
  const fs::path disk = make_disk();
  int status = 1;
  {
    ProgramSession session;
    ProgramOptions options;
    options.sim_args = {"--media-dir", disk.string()};
    options.env = {{"TAVRO8_DEVICE", "127.0.0.2"}};
    if (!session.start(options)) {
      std::fprintf(stderr, "player_bench: %s\n", session.error().c_str());
    } else if (!session.wait_until([] { return link_online && dump_complete && media_state.disk_present; }, 15000)) {
      std::fprintf(stderr, "player_bench: not connected\n");
    } else {
      session.click(top_bar_button(top_bar(), TOP_BAR_MEDIA));
      session.run_for(300);
      const long rss_before = status_kb("VmRSS:");
      session.click(player_control(PLAYER_PLAY));
      if (!session.wait_until([] { return media_scanning(); }, 5000)) {
        std::fprintf(stderr, "player_bench: no scan started\n");
      } else {
        const auto start = SteadyClock::now();
        auto quiet_end = start;  // when the 2 s quiet time after the play click ended
        bool quiet = true;
        double longest = 0, longest_busy = 0, longest_cpu = 0;
        long passes = 0;
        std::vector<double> times;
        while (media_scanning() && SteadyClock::now() - start < std::chrono::seconds(120)) {
          const auto pass = SteadyClock::now();
          const double cpu = thread_cpu_ms();
          session.step();
          const double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - pass).count();
          longest = std::max(longest, ms);
          longest_cpu = std::max(longest_cpu, thread_cpu_ms() - cpu);
          // Outside the 2 s quiet time after the play click the stream flows on every pass.
          if (!media_state.user_command) longest_busy = std::max(longest_busy, ms);
          if (quiet && !media_state.user_command) {
            quiet = false;
            quiet_end = SteadyClock::now();
          }
          times.push_back(ms);
          ++passes;
        }
        const double wall = std::chrono::duration<double>(SteadyClock::now() - start).count();
        std::printf("scan_s %.3f\n", wall);
        // The stream is not read in the quiet time the play click starts (the module's
        // own rule): the rest is what the page's scan costs.
        std::printf("scan_after_quiet_time_s %.3f\n",
                    std::chrono::duration<double>(SteadyClock::now() - quiet_end).count());
        std::printf("folders_listed %d\n", player_folder_list()->count());
        std::printf("songs_found %s\n", player_control(PLAYER_COUNT_LABEL)->text().toUtf8().constData());
        std::printf("longest_pass_ms %.2f (target 20)\n", longest);
        std::printf("longest_pass_outside_quiet_time_ms %.2f\n", longest_busy);
        std::printf("longest_pass_cpu_ms %.2f\n", longest_cpu);
        std::printf("passes %ld\n", passes);
        std::sort(times.begin(), times.end());
        if (!times.empty()) std::printf("p99_pass_ms %.2f\n", times[times.size() * 99 / 100]);
        std::printf("passes_over_20ms %ld\n",
                    static_cast<long>(std::count_if(times.begin(), times.end(), [](double t) { return t > 20; })));
        std::printf("rss_before_kb %ld\nrss_after_kb %ld\npeak_rss_kb %ld\n", rss_before, status_kb("VmRSS:"),
                    status_kb("VmHWM:"));
        status = media_scanning() ? 1 : 0;
      }
    }
    session.stop();
  }
  fs::remove_all(disk);
  return status;
}
