// The media channel of the core against the stand-in's media module over UDP on loopback:
// a generated folder tree served as the USB disk and walked by the scanner, the transport,
// a pulled disk, and another client claiming the player.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/app_state.h"
#include "core/base/clock.h"
#include "core/base/console.h"
#include "core/base/env_config.h"
#include "core/base/link_wakeup.h"
#include "core/base/timer.h"
#include "core/link/connection.h"
#include "core/link/dispatcher.h"
#include "core/link/link_hooks.h"
#include "core/link/link_rx.h"
#include "core/link/link_service.h"
#include "core/link/link_watchdog.h"
#include "core/link/transport.h"
#include "core/media/media_commands.h"
#include "core/media/media_scanner.h"
#include "core/media/media_state.h"
#include "core/model/param_store.h"
#include "support/model_fixture.h"
#include "support/sim_process.h"

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr uint32_t STAND_IN = 0x7F000002;

// What the callbacks reported during one test. Files, events and playing names accumulate in
// arrival order, while the progress, finish and play state fields keep only the latest report. The
// -1 values and the zero id mean nothing has been reported yet.
struct Seen {
  std::vector<std::string> files;  // "folder/name"
  std::vector<std::string> events;
  std::vector<std::string> playing;
  uint32_t progress_id = 0;
  int progress_seconds = -1;
  int finished_songs = -1, finished_reason = -1;
  int play_state = 0;
};
// Global because the recorder lambdas capture nothing; SetUp replaces it so that no test sees the
// reports of the one before.
Seen g_seen;

// A folder tree with files at every level, an empty folder, non-ASCII names and a folder
// that holds only folders. Returns the files in the order a depth-first walk of sorted
// listings meets them: a folder's own files, then its folders.
struct Tree {
  fs::path root;
  std::vector<std::string> expected;
  int folders = 0;
};

// Records each file under its immediate folder's name, not its full path, because the file
// callback builds its strings the same way: the intro song is expected as "Best Of/01 Intro.mp3",
// without "Alben". Files and folders take separate passes over one sorted list, so the root's
// "z-last.mp3" comes before everything in "Alben".
void walk_expected(const fs::path& dir, const std::string& name, Tree* tree) {
  std::vector<std::pair<std::string, bool>> entries;
  for (const auto& e : fs::directory_iterator(dir)) entries.emplace_back(e.path().filename().string(), e.is_directory());
  std::sort(entries.begin(), entries.end());
  for (const auto& [n, folder] : entries)
    if (!folder) tree->expected.push_back(name + "/" + n);
  for (const auto& [n, folder] : entries)
    if (folder) {
      // Counts empty folders too, but not the root, which is never an entry of its own listing.
      ++tree->folders;
      walk_expected(dir / n, n, tree);
    }
}

Tree make_tree() {
  Tree t;
  // mkdtemp writes the final name into this array, so it must be writable and cannot be a pointer
  // to a literal.
  char pattern[] = "/tmp/tavro8-media-XXXXXX";
  t.root = mkdtemp(pattern);
  const std::vector<std::string> files = {
      "a.mp3",          "b.wav",         "Alben/Best Of/01 Intro.mp3", "Alben/Best Of/02 ballade.flac",
      "Alben/Zwei/x.mp3", "Alben/Zwei/y.mp3", "歌曲/月亮代表我的心.mp3",     "歌曲/子文件夹/甜蜜蜜.ape",
      "Nur Ordner/tief/tiefer/ende.wma", "z-last.mp3"};
  for (const std::string& f : files) {
    fs::create_directories((t.root / f).parent_path());
    std::ofstream(t.root / f) << "x";
  }
  // Adds to the folder count but contributes no expected file.
  fs::create_directories(t.root / "Leer");
  // The two-digit padding makes the byte order of the names equal to their numeric order, 00 to
  // 24. With the ten files above, the tree holds 35.
  for (int i = 0; i < 25; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Viele/song %02d.mp3", i);
    fs::create_directories((t.root / name).parent_path());
    std::ofstream(t.root / name) << "x";
  }
  // Reads the finished tree back from disk, so it must run after the last file is created.
  walk_expected(t.root, "ROOT", &t);
  return t;
}

MediaCallbacks recorders() {
  MediaCallbacks c{};
  c.on_disk_plugged = [] { g_seen.events.push_back("disk in"); };
  c.on_disk_pulled = [] {
    g_seen.events.push_back("disk out");
    media_scan_stop();  // as the player page does
  };
  c.on_play_state_changed = [](int s) { g_seen.play_state = s; };
  c.on_progress = [](int seconds, int, int, uint32_t id) {
    g_seen.progress_id = id;
    g_seen.progress_seconds = seconds;
  };
  // Copies both names into a string during the call, so the record does not depend on how long the
  // scanner keeps the folder node.
  c.on_file_found = [](const MediaNode* folder, const char* name, uint32_t, int, bool) {
    g_seen.files.push_back(std::string(folder->name) + "/" + name);
  };
  c.on_scan_finished = [](int songs, int reason) {
    g_seen.finished_songs = songs;
    g_seen.finished_reason = reason;
  };
  c.on_playing_file = [](const char* name, uint32_t, int) { g_seen.playing.push_back(name); };
  return c;
}

// Sets up the core's link and media channel for each test and captures the console in memory. The
// core advances only while a test pumps it through run_until, so every wait for a reaction goes
// through that loop.
class MediaLink : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    g_seen = {};
    console_ = open_memstream(&console_buffer_, &console_size_);
    console_set_stream(console_);
    log_level = 3;
    link_online = false;
    last_heard_ms = 0;
    device_address = 0;
    env_config = EnvConfig{};
    link_hooks = {};
    link_rx_init();
    link_rx_set_handler(link_dispatch);
    ASSERT_TRUE(link_open());
    link_watchdog_start();
    media_reset();
    media_install();
    media_register(recorders());
  }
  // The console is detached before its stream is closed, and the buffer is freed only after
  // fclose, which may still write to it.
  void TearDown() override {
    media_reset();
    link_close();
    link_watchdog_reset();
    timer_delete_all();
    device_address = 0;
    link_hooks = {};
    log_level = 0;
    console_set_stream(nullptr);
    std::fclose(console_);
    std::free(console_buffer_);
    // Tests that use the built-in tree leave the root empty and have nothing to delete.
    if (!tree_.root.empty()) fs::remove_all(tree_.root);
    ModelTest::TearDown();
  }

  template <typename Done>
  bool run_until(Done done, int timeout_ms, SimProcess* sim) {
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeout_ms);
    while (true) {
      if (done()) return true;
      if (SteadyClock::now() >= deadline) return false;
      link_wakeup_wait(10);
      timer_handler();
      link_service();
      sim->collect();
    }
  }
  static bool command(SimProcess* sim, const std::string& line) {
    // Remembers where the output ends before sending, so an "ok" from an earlier command cannot
    // satisfy this wait.
    const size_t from = sim->output().size();
    sim->command(line);
    return sim->wait_for("ok\n", 2000, from);
  }
  std::string console_text() {
    // A memory stream updates its buffer pointer and size only on flush or close.
    std::fflush(console_);
    return std::string(console_buffer_, console_size_);
  }
  // Connects and waits for the module's first status with the disk in.
  bool connect(SimProcess* sim) {
    device_connect(STAND_IN);
    return run_until([] { return media_state.disk_present; }, 5000, sim);
  }

  // A member rather than a local, so TearDown removes the folders even when an ASSERT leaves the
  // test early.
  Tree tree_;
  std::FILE* console_ = nullptr;
  char* console_buffer_ = nullptr;
  size_t console_size_ = 0;
};

TEST_F(MediaLink, ScanFindsEveryFileOfTheFolderTreeDepthFirst) {
  tree_ = make_tree();
  SimProcess sim({"--media-dir", tree_.root.string()});
  ASSERT_TRUE(sim.ready()) << sim.errors();
  ASSERT_TRUE(connect(&sim)) << console_text();
  media_scan_start();
  ASSERT_TRUE(run_until([] { return !media_scanning(); }, 20000, &sim)) << console_text();
  EXPECT_EQ(g_seen.finished_reason, MEDIA_SCAN_DONE);
  EXPECT_EQ(g_seen.finished_songs, static_cast<int>(tree_.expected.size()));
  // Compares order as well as content, so a breadth-first walk would fail even with every file
  // found.
  EXPECT_EQ(g_seen.files, tree_.expected);
  const std::string log = console_text();
  EXPECT_NE(log.find("[INFO] memory leak count: 0\n"), std::string::npos);
  EXPECT_EQ(media_scanner.nodes, 0);
  // Every folder entered once (and the root).
  size_t entered = 0;
  for (size_t at = log.find("[INFO] enter folder: "); at != std::string::npos; at = log.find("[INFO] enter folder: ", at + 1))
    ++entered;
  // The tree has ten folders, so eleven entries are expected with the root.
  EXPECT_EQ(entered, static_cast<size_t>(tree_.folders + 1));
}

TEST_F(MediaLink, TransportMovesThePlayerAndADiskPullStopsAScan) {
  SimProcess sim({});  // the built-in tree
  ASSERT_TRUE(sim.ready()) << sim.errors();
  ASSERT_TRUE(connect(&sim)) << console_text();
  media_select_source(MEDIA_MODE_USB_DISK);
  media_transport(MEDIA_PLAY);
  // Waiting for a nonzero id ensures that the value saved next belongs to a real song and not to
  // the initial state.
  ASSERT_TRUE(run_until([] { return g_seen.play_state == MEDIA_PLAY_PLAYING && g_seen.progress_id != 0; }, 3000, &sim));
  const uint32_t first = g_seen.progress_id;
  media_transport(MEDIA_NEXT);
  ASSERT_TRUE(run_until([&] { return g_seen.progress_id != first; }, 3000, &sim));
  // The playing file's packet waits out the quiet time after the command.
  ASSERT_TRUE(run_until([] { return g_seen.playing.size() >= 2; }, 4000, &sim));
  // Play order is the walk's order: the root's own file first, then the first folder's.
  EXPECT_EQ(g_seen.playing[0], "readme.mp3");
  EXPECT_EQ(g_seen.playing[1], "月亮代表我的心.mp3");
  const int seconds = g_seen.progress_seconds;
  ASSERT_TRUE(run_until([&] { return g_seen.progress_seconds > seconds; }, 3000, &sim)) << "the time runs";
  media_transport(MEDIA_PAUSE);
  ASSERT_TRUE(run_until([] { return g_seen.play_state == MEDIA_PLAY_PAUSED; }, 3000, &sim));

  media_scan_start();
  // The disk must go while the scan is still running; a scan that had already completed would not
  // report the stopped reason checked below.
  ASSERT_TRUE(run_until([] { return !g_seen.files.empty(); }, 5000, &sim));
  ASSERT_TRUE(command(&sim, "disk out"));
  // The pulled-disk callback calls media_scan_stop, which is how the scan ends here.
  ASSERT_TRUE(run_until([] { return !media_scanning(); }, 3000, &sim));
  EXPECT_EQ(g_seen.finished_reason, MEDIA_SCAN_STOPPED);
  EXPECT_FALSE(media_state.disk_present);
  EXPECT_EQ(media_scanner.nodes, 0);
  ASSERT_TRUE(command(&sim, "disk in"));
  ASSERT_TRUE(run_until([] { return media_state.disk_present; }, 3000, &sim));
}

TEST_F(MediaLink, SilentModuleCountsAsGoneAndAnotherClientClaims) {
  SimProcess sim({});
  ASSERT_TRUE(sim.ready()) << sim.errors();
  ASSERT_TRUE(connect(&sim)) << console_text();
  ASSERT_TRUE(command(&sim, "claim"));
  ASSERT_TRUE(run_until([] { return param_get(PARAM_MEDIA_IN_USE) == 1 && (param_get(2270) & 0x8000); }, 3000, &sim));
  ASSERT_TRUE(command(&sim, "release"));
  ASSERT_TRUE(run_until([] { return param_get(PARAM_MEDIA_IN_USE) == 0; }, 3000, &sim));
  ASSERT_TRUE(command(&sim, "media silent on"));
  // No "disk out" command is sent here: the silence alone must clear the disk flag and raise the
  // same callback as a real pull.
  ASSERT_TRUE(run_until([] { return !media_state.disk_present; }, 8000, &sim));
  EXPECT_EQ(media_state.mode, 0);
  EXPECT_EQ(g_seen.events.back(), "disk out");
}

}  // namespace
