// tavro8-sim: a stand-in for the mixer's control service, for tests and for running the
// program without a mixer. See sim_options.h for the command line, sim_console.h for the
// commands it takes on standard input.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/base/stop_signal.h"
#include "core/base/usage_text.h"

#include "sim/sim_config.h"
#include "sim/sim_console.h"
#include "sim/sim_device.h"
#include "sim/sim_dispatch.h"
#include "sim/sim_media.h"
#include "sim/sim_net.h"
#include "sim/sim_state.h"

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::string error;
  if (!sim_options_parse(argc, argv, &sim.options, &error)) {
    std::fprintf(stderr, "tavro8-sim: %s\n%s\n", error.c_str(), usage_sim_text());
    return 2;
  }
  sim_device_reset();
  sim_config_reset();
  if (!sim_media_load(sim.options.media_dir, &error)) {
    std::fprintf(stderr, "tavro8-sim: %s\n", error.c_str());
    return 2;
  }
  if (!stop_signal_install() || !sim_net_open()) return 1;
  sim_net_set_handler(sim_dispatch_frame);
  std::puts("ready");

  bool input_open = true;
  while (!sim.quit) {
    std::vector<pollfd> fds;
    fds.push_back({stop_signal_fd(), POLLIN, 0});
    fds.push_back({input_open ? 0 : -1, POLLIN, 0});
    sim_net_add_pollfds(&fds);
    const int r = poll(fds.data(), fds.size(), sim_net_wait_ms(50));
    if (r < 0 && errno != EINTR) break;
    if (r > 0) {
      if (fds[0].revents) break;  // SIGTERM or SIGINT
      if (fds[1].revents) input_open = sim_console_read(0);
      sim_net_handle(fds.data() + 2, static_cast<int>(fds.size()) - 2);
    }
    sim_media_tick(tick_ms());
    sim_net_flush();
  }
  sim_net_close();
  return 0;
}
