// A scan of a generated USB disk of 10,000 files in 500 folders, served by the stand-in
// over UDP on loopback and walked by the core's scanner, one item per request. Run it
// inside scripts/netns-run.
//
// Reported: the scan's wall time (the iteration time), the files found ("files"), the
// longest pass of the link pump during the scan ("longest_pass_ms") and the most folder
// nodes alive at once with their bytes ("peak_nodes", "peak_node_bytes").
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/base/console.h"
#include "core/base/env_config.h"
#include "core/base/link_wakeup.h"
#include "core/link/connection.h"
#include "core/link/dispatcher.h"
#include "core/link/link_rx.h"
#include "core/link/link_service.h"
#include "core/link/transport.h"
#include "core/media/media_scanner.h"
#include "core/media/media_state.h"
#include "core/model/defaults.h"
#include "core/model/param_store.h"
#include "support/sim_process.h"

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr uint32_t STAND_IN = 0x7F000002;
constexpr int FOLDERS = 500;
constexpr int FILES_PER_FOLDER = 20;

int g_files = 0;
int g_reason = -1;

// 500 folders: 25 top folders of 19 subfolders each (and their own files), 20 files each.
fs::path make_disk() {
  char pattern[] = "/tmp/tavro8-media-bench-XXXXXX";
  const fs::path root = mkdtemp(pattern);
  int made = 0;
  for (int top = 0; made < FOLDERS; ++top) {
    const fs::path t = root / ("Album " + std::to_string(top));
    for (int sub = -1; sub < 19 && made < FOLDERS; ++sub, ++made) {
      const fs::path dir = sub < 0 ? t : t / ("Disc " + std::to_string(sub));
      fs::create_directories(dir);
      for (int f = 0; f < FILES_PER_FOLDER; ++f) std::ofstream(dir / ("track " + std::to_string(f) + ".mp3")) << "x";
    }
  }
  return root;
}

void BM_MediaScan(benchmark::State& state) {
  const fs::path disk = make_disk();
  SimProcess sim({"--media-dir", disk.string()});
  if (!sim.ready()) {
    state.SkipWithError("the stand-in did not start");
    fs::remove_all(disk);
    return;
  }
  defaults_init();
  param_store_load(defaults_table());
  env_config = EnvConfig{};
  link_rx_init();
  link_rx_set_handler(link_dispatch);
  link_open();
  media_reset();
  media_install();
  MediaCallbacks callbacks{};
  callbacks.on_file_found = [](const MediaNode*, const char*, uint32_t, int, bool) { ++g_files; };
  callbacks.on_scan_finished = [](int, int reason) { g_reason = reason; };
  media_register(callbacks);
  device_connect(STAND_IN);
  const auto connect_deadline = SteadyClock::now() + std::chrono::seconds(10);
  while (!media_state.disk_present && SteadyClock::now() < connect_deadline) {
    link_wakeup_wait(10);
    link_service();
    sim.collect();
  }
  double longest = 0;
  int peak_nodes = 0;
  for (auto _ : state) {
    g_files = 0;
    g_reason = -1;
    const auto start = SteadyClock::now();
    media_scan_start();
    while (media_scanning()) {
      link_wakeup_wait(20);
      const auto pass = SteadyClock::now();
      link_service();
      longest = std::max(longest, std::chrono::duration<double, std::milli>(SteadyClock::now() - pass).count());
      peak_nodes = std::max(peak_nodes, media_scanner.nodes);
      sim.collect();
      if (SteadyClock::now() - start > std::chrono::seconds(120)) media_scan_stop();
    }
    state.SetIterationTime(std::chrono::duration<double>(SteadyClock::now() - start).count());
  }
  state.counters["files"] = g_files;
  state.counters["reason"] = g_reason;
  state.counters["longest_pass_ms"] = longest;
  state.counters["peak_nodes"] = peak_nodes;
  state.counters["peak_node_bytes"] = peak_nodes * static_cast<double>(sizeof(MediaNode));
  media_reset();
  link_close();
  fs::remove_all(disk);
}

}  // namespace

BENCHMARK(BM_MediaScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
