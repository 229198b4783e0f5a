/*
 * Runs the mixer link without a screen and relays between it and OSC clients over one UDP socket.
 * osc_bridge_start opens the socket, loads the model, opens the link and picks the mixer;
 * osc_bridge_step then does one pass per call, and osc_bridge_stop takes everything down. Incoming
 * datagrams pass the allow list and osc_packet_read, which hands messages to osc_handle through
 * on_message; outgoing ones leave through osc_send_fn, pointed at send_datagram. The state is
 * file-level, so a process holds one bridge at a time.
 */
#include "bridge/osc_bridge.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bridge/osc_drops.h"
#include "bridge/osc_handlers.h"
#include "bridge/osc_map.h"
#include "bridge/osc_modes.h"
#include "bridge/osc_packet.h"
#include "bridge/osc_subscribe.h"
#include "core/base/app_state.h"
#include "core/base/clock.h"
#include "core/base/console.h"
#include "core/base/link_wakeup.h"
#include "core/base/stop_signal.h"
#include "core/base/timer.h"
#include "core/base/ui_handlers.h"
#include "core/link/connection.h"
#include "core/link/discovery.h"
#include "core/link/dispatcher.h"
#include "core/link/link_rx.h"
#include "core/link/link_service.h"
#include "core/link/link_watchdog.h"
#include "core/link/mode_ops.h"
#include "core/link/net.h"
#include "core/link/transport.h"
#include "core/model/defaults.h"
#include "core/model/names.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/text/translate.h"

namespace {

// Longest wait in poll(). The link service and the outgoing changes also run on passes that no
// descriptor woke, and this bounds their delay.
constexpr int PASS_MAX_MS = 20;
// Datagrams taken per pass, so that a flood still leaves the link its turn.
constexpr int DATAGRAMS_PER_PASS = 256;
constexpr uint32_t SCAN_RETRY_MS = 5000;

int g_socket = -1;
std::vector<OscAllowBlock> g_allow;
// Set by a completed dump while online and held until the link goes offline, even if dump_complete
// drops in between.
bool g_synced = false;
Timer* g_meter_timer = nullptr;
Timer* g_scan_timer = nullptr;
uint8_t g_datagram[OSC_PACKET_MAX];

void send_datagram(const OscPeer& to, const uint8_t* bytes, size_t size) {
  net_send_to(g_socket, bytes, static_cast<int>(size), to.address, to.port);
}

// `user` is the OscPeer on the stack of receive_datagrams, valid only during the osc_packet_read
// call.
void on_message(const char* path, lo_message message, void* user) {
  osc_handle(*static_cast<const OscPeer*>(user), path, message);
}

void receive_datagrams() {
  for (int n = 0; n < DATAGRAMS_PER_PASS; ++n) {
    sockaddr_in from{};
    socklen_t from_size = sizeof from;
    // MSG_TRUNC: the datagram's whole size, even when it did not fit.
    const ssize_t size = recvfrom(g_socket, g_datagram, sizeof g_datagram, MSG_TRUNC | MSG_DONTWAIT,
                                  reinterpret_cast<sockaddr*>(&from), &from_size);
    // An empty socket ends the loop here too: with MSG_DONTWAIT recvfrom returns -1 instead of
    // blocking.
    if (size < 0) return;
    const OscPeer peer{ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)};
    if (!osc_allow_has(g_allow, peer.address)) {
      osc_drop_count(OSC_DROP_REFUSED);
      // A refused datagram still uses up one of the DATAGRAMS_PER_PASS turns.
      continue;
    }
    // `size` may exceed OSC_PACKET_MAX, while g_datagram then holds just the first OSC_PACKET_MAX
    // bytes. The outcome of the read is counted like a refusal.
    osc_drop_count(osc_packet_read(g_datagram, static_cast<size_t>(size), on_message, const_cast<OscPeer*>(&peer)));
  }
}

void on_online(bool online) {
  char text[16];
  net_format(device_address.load(), text);
  // Under TCP the fixed local endpoint is shown in place of device_address. With its terminator it
  // takes 15 of the 16 bytes.
  if (link_transport() == TRANSPORT_TCP) std::strcpy(text, "127.0.0.1:8087");
  console_printf("mixer %s %s\n", text, online ? "online" : "offline");
}

void on_version_warning() {
  console_line("the device does not speak this protocol: the bridge stays offline");
}

// Meters are asked for only while someone listens, and sent at the same pace.
void meter_tick(Timer*) {
  if (!osc_meters_wanted()) return;
  for (int i = 0; i < OSC_METER_ID_COUNT; ++i) param_request(OSC_METER_IDS[i]);
  osc_meters_send();
}

// Called directly at the start and later by g_scan_timer. The first miss creates the timer and
// prints the notice; further misses find it set and stay quiet.
void scan(Timer*) {
  const std::vector<DeviceEntry> found = device_discover();
  if (found.empty()) {
    if (!g_scan_timer) {
      console_printf("no mixer found; searching again every %u s\n", SCAN_RETRY_MS / 1000);
      g_scan_timer = timer_create(scan, SCAN_RETRY_MS, nullptr);
    }
    return;
  }
  char text[16];
  net_format(found[0].address, text);
  console_printf("mixer found: %s at %s\n", found[0].name, text);
  timer_del(g_scan_timer);
  g_scan_timer = nullptr;
  // With several mixers found, the first entry is the one connected.
  device_connect(found[0].address);
}

// Ready needs both an online link and a full dump since it came online, so clients are not served
// from the defaults loaded at the start. Going offline clears g_synced, and a reconnect has to
// earn it again.
void update_ready() {
  const bool online = link_watchdog_online();
  if (!online) g_synced = false;
  else if (dump_complete) g_synced = true;
  osc_link_ready = online && g_synced;
}

}  // namespace

int osc_bridge_start(const OscOptions& options) {
  // Line buffering gets each message out at once even when stdout is a pipe or a file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (!stop_signal_install()) {
    std::fprintf(stderr, "tavro8-osc: cannot install the signal handlers\n");
    return 1;
  }
  g_socket = net_udp_bound(options.listen_address, options.listen_port);
  char listen[16];
  net_format(options.listen_address, listen);
  if (g_socket < 0) {
    std::fprintf(stderr, "tavro8-osc: cannot listen on %s:%u: %s\n", listen, options.listen_port,
                 std::strerror(errno));
    return 1;
  }
  g_allow = options.allow;
  tr_init(tr_builtin_packs);
  tr_select("en");
  osc_map_build();

  // The program's model and link, without its screen.
  defaults_init();
  param_store_load(defaults_table());
  mode_names_init();
  link_rx_init();
  link_rx_set_handler(link_dispatch);
  // Set before link_open, so that the first change of state already finds its handler.
  ui_handlers.top_bar_set_online = on_online;
  ui_handlers.version_warning = on_version_warning;
  env_config.transport = options.transport;
  env_config.scan_addresses = options.scan;
  // This loop waits in poll() itself: a datagram of the mixer wakes it directly instead
  // of waking a receive thread that then wakes it.
  link_udp_read_on_loop(true);
  if (!link_open()) {
    std::fprintf(stderr, "tavro8-osc: cannot open the %s link\n", options.transport == TRANSPORT_TCP ? "tcp" : "udp");
    return 1;
  }
  ui_ready = true;
  osc_send_fn = send_datagram;
  osc_subscribe_reset();
  console_printf("listening for OSC on %s:%u\n", listen, options.listen_port);

  // An address given in the options skips the search; 0 means scan. Under TCP no mixer is picked
  // here.
  if (options.transport == TRANSPORT_UDP) {
    if (options.device) device_connect(options.device);
    else scan(nullptr);
  }
  link_watchdog_start();
  g_meter_timer = timer_create(meter_tick, OSC_METER_PERIOD_MS, nullptr);
  return 0;
}

void osc_bridge_step() {
  // Runs the due timers and tells how long until the next one: with 7 ms left poll waits at most
  // 7, with 400 it waits PASS_MAX_MS.
  const uint32_t due = timer_handler();
  // The link's socket (no descriptor under TCP: poll skips it) is read by link_service below.
  pollfd fds[4] = {{link_wakeup_fd(), POLLIN, 0},
                   {g_socket, POLLIN, 0},
                   {stop_signal_fd(), POLLIN, 0},
                   {link_udp_wait_fd(), POLLIN, 0}};
  const int wait = static_cast<int>(std::min<uint32_t>(due, PASS_MAX_MS));
  // A timeout or an interrupted poll skips the reads, but the rest of the pass still runs. The
  // stop and link descriptors are there just to end the wait; their revents are not looked at.
  if (poll(fds, 4, wait) > 0) {
    // One count per pass, as the program's loop takes it: the descriptor stays readable
    // while more are outstanding, so the next passes follow at once.
    if (fds[0].revents & POLLIN) link_wakeup_wait(0);
    if (fds[1].revents & POLLIN) receive_datagrams();
  }
  // Second run in the pass, for timers that came due during the wait.
  timer_handler();
  link_service();
  // After link_service and before osc_changes_send, so that the changes go out under the readiness
  // this pass has just established.
  update_ready();
  osc_changes_send();
  osc_drops_report();
}

bool osc_bridge_stop_requested() { return stop_signal_requested(); }

void osc_bridge_stop() {
  link_close();
  link_udp_read_on_loop(false);
  link_watchdog_reset();
  mode_ops_reset();
  osc_modes_reset();
  timer_del(g_meter_timer);
  g_meter_timer = nullptr;
  timer_del(g_scan_timer);
  g_scan_timer = nullptr;
  // Cleared before the socket closes, so that no send goes through the pointer to a closed
  // descriptor.
  osc_send_fn = nullptr;
  if (g_socket >= 0) close(g_socket);
  g_socket = -1;
  stop_signal_close();
  console_line("stopped");
}
