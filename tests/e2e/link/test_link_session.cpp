// The link core (no window) against the stand-in tavro8-sim over UDP on loopback: the
// "Connect" path and the full read, writes, pushes, the watchdog's edges, the version
// check, frame loss and recovery (silence, a restarted stand-in), modes, the scene
// transfer and the settings commands.
//
// The core runs in a small loop of its own: wait on LinkWakeup, the timer handler, then
// link_service, on the real clock. Every wait is bounded.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "core/base/app_state.h"
#include "core/base/clock.h"
#include "core/base/console.h"
#include "core/base/env_config.h"
#include "core/base/link_wakeup.h"
#include "core/base/timer.h"
#include "core/base/ui_handlers.h"
#include "core/link/connection.h"
#include "core/link/dispatcher.h"
#include "core/link/frame.h"
#include "core/link/link_hooks.h"
#include "core/link/link_out.h"
#include "core/link/link_rx.h"
#include "core/link/link_service.h"
#include "core/link/link_watchdog.h"
#include "core/link/mode_ops.h"
#include "core/link/net.h"
#include "core/link/protocol.h"
#include "core/link/scene_transfer.h"
#include "core/link/transport.h"
#include "core/model/defaults.h"
#include "core/model/names.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "support/model_fixture.h"
#include "support/sim_process.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Pairs = std::vector<std::pair<uint16_t, uint16_t>>;
using SteadyClock = std::chrono::steady_clock;

constexpr uint32_t STAND_IN = 0x7F000002;  // the stand-in's default address, 127.0.0.2

Bytes frame_of(uint8_t command, const Bytes& payload) {
  uint8_t buffer[FRAME_CAPACITY];
  const int n = frame_build(buffer, FRAME_CAPACITY, command, payload.data(), static_cast<int>(payload.size()));
  return Bytes(buffer, buffer + n);
}

Bytes pairs_frame(uint8_t command, const Pairs& pairs) {
  Bytes payload;
  for (auto [id, value] : pairs)
    for (uint16_t w : {id, value}) {
      payload.push_back(static_cast<uint8_t>(w >> 8));
      payload.push_back(static_cast<uint8_t>(w));
    }
  return frame_of(command, payload);
}

Bytes text_frame(uint8_t command, uint8_t number, const std::string& text) {
  Bytes payload{number};
  payload.insert(payload.end(), text.begin(), text.end());
  return frame_of(command, payload);
}

std::string hex(const Bytes& bytes) {
  std::string out;
  char two[3];
  for (uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02X", b);
    out += two;
  }
  return out;
}

Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

size_t occurrences(const std::string& text, const std::string& what, size_t from = 0) {
  size_t n = 0;
  for (size_t at = text.find(what, from); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Another client of the stand-in: a plain UDP socket.
class RawClient {
 public:
  RawClient() : fd_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
  ~RawClient() { close(fd_); }
  void send(const Bytes& frame) {
    net_send_to(fd_, frame.data(), static_cast<int>(frame.size()), STAND_IN, DEVICE_PORT);
  }
  // The next frame with this command within timeout_ms (others are passed over); empty when none.
  Bytes receive(uint8_t command, int timeout_ms) {
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeout_ms);
    while (SteadyClock::now() < deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
      if (net_wait_readable(fd_, static_cast<int>(left) + 1) != 1) break;
      uint8_t buffer[2048];
      uint32_t sender = 0;
      const long n = net_receive_from(fd_, buffer, sizeof buffer, &sender);
      if (n >= 5 && frame_check(buffer, static_cast<int>(n)) && buffer[2] == command) return Bytes(buffer, buffer + n);
    }
    return {};
  }
  // Sends and waits for the answer of the same command.
  Bytes ask(const Bytes& frame, int timeout_ms = 2000) {
    send(frame);
    return receive(frame[2], timeout_ms);
  }

 private:
  int fd_;
};

// What the core reported through its handler tables.
struct Reports {
  std::vector<std::tuple<int, int, int>> changes;  // id, value, pushed
  std::vector<std::string> events;                 // in order
  std::vector<uint32_t> offline_silences;          // ms since the last reply at each offline edge
  std::vector<uint32_t> watchdog_silences;         // the same at every watchdog run
  std::string console_at_first_push;               // console output when a pushed change reached the page
  std::vector<std::pair<std::string, std::string>> network;
  std::vector<std::string> wifi;
  std::vector<uint16_t> lock_states;
  std::vector<std::string> panel;  // "key CODE", "encoder INDEX STEP"
};
Reports g_reports;

std::FILE* g_console = nullptr;
char* g_console_buffer = nullptr;
size_t g_console_size = 0;

std::string console_text() {
  std::fflush(g_console);
  return std::string(g_console_buffer, g_console_size);
}

void event(const std::string& text) { g_reports.events.push_back(text); }

bool has_event(const std::string& text) {
  for (const std::string& e : g_reports.events)
    if (e == text) return true;
  return false;
}

void install_recorders() {
  ui_handlers.param_changed = [](ParamId id, uint16_t value, int pushed) {
    if (pushed && g_reports.console_at_first_push.empty()) g_reports.console_at_first_push = console_text();
    g_reports.changes.emplace_back(id, value, pushed);
  };
  ui_handlers.top_bar_set_online = [](bool online) {
    event(online ? "online" : "offline");
    if (!online) g_reports.offline_silences.push_back(tick_elapsed(last_heard_ms));
  };
  // The watchdog asks for the device list on every run: the moment to note the silence it sees.
  ui_handlers.device_list_is_open = [] {
    g_reports.watchdog_silences.push_back(tick_elapsed(last_heard_ms));
    return false;
  };
  ui_handlers.loading_overlay_show = [] { event("loading on"); };
  ui_handlers.loading_overlay_hide = [] { event("loading off"); };
  ui_handlers.version_warning = [] { event("version warning"); };
  ui_handlers.toast = [](const char* text, uint16_t color, uint32_t, int) {
    char line[160];
    std::snprintf(line, sizeof line, "toast %04X %s", color, text);
    event(line);
  };
  ui_handlers.device_name_show = [](const char* name) { event(std::string("device name ") + name); };
  ui_handlers.firmware_version_show = [](const char* version) { event(std::string("firmware ") + version); };
  ui_handlers.network_value = [](const char* key, const char* value) { g_reports.network.emplace_back(key, value); };
  ui_handlers.network_saved = [] { event("network saved"); };
  ui_handlers.password_dialog_close = [] { event("password dialog closed"); };
  ui_handlers.factory_reset_dialog_close = [] { event("reset dialog closed"); };
  ui_handlers.wifi_list = [](const uint8_t* strings, int length, int count) {
    for (int i = 0, at = 0; i < count && at < length; ++i) {
      const char* s = reinterpret_cast<const char*>(strings + at);
      const size_t n = strnlen(s, static_cast<size_t>(length - at));
      g_reports.wifi.emplace_back(s, n);
      at += static_cast<int>(n) + 1;
    }
  };
  link_hooks = {};
  link_hooks.panel_lock_changed = [](uint16_t v) { g_reports.lock_states.push_back(v); };
  link_hooks.panel_key = [](uint16_t code) { g_reports.panel.push_back("key " + std::to_string(code)); };
  link_hooks.panel_encoder = [](int index, int step) {
    g_reports.panel.push_back("encoder " + std::to_string(index) + " " + std::to_string(step));
  };
}

// Ids no comparison with the stand-in's values can hold: meter words, and 2274..2277, which
// read back each client's own identity (filled by the device's media module).
bool compared_id(int id) { return !param_is_meter(static_cast<ParamId>(id)) && (id < 2274 || id > 2277); }

class LinkSession : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    g_reports = {};
    g_console = open_memstream(&g_console_buffer, &g_console_size);
    console_set_stream(g_console);
    mode_names_init();
    for (int s = 0; s < STRIP_NAME_COUNT; ++s) strip_name_store(s, "");
    link_online = false;
    last_heard_ms = 0;
    polling_enabled = keepalive_allowed = true;
    mismatch_seen = full_sync_done = false;
    recall_operation = save_operation = {};
    scene_transfer = {};
    device_address = 0;
    print_sent = false;
    install_recorders();
    env_config = EnvConfig{};  // UDP, the built-in default
    link_rx_init();
    link_rx_set_handler(link_dispatch);
    ASSERT_TRUE(link_open());
    link_watchdog_start();
    while (link_wakeup_wait(0)) {
    }
  }
  void TearDown() override {
    link_close();
    link_watchdog_reset();
    timer_delete_all();
    device_address = 0;
    print_sent = false;
    link_hooks = {};
    console_set_stream(nullptr);
    std::fclose(g_console);
    std::free(g_console_buffer);
    g_console_buffer = nullptr;
    g_console_size = 0;
    ModelTest::TearDown();
  }

  // The main loop without the window, until done() holds or timeout_ms pass. The stand-in's
  // output is taken in meanwhile so that its pipe never fills.
  template <typename Done>
  bool run_until(Done done, int timeout_ms, SimProcess* sim) {
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeout_ms);
    while (true) {
      if (done()) return true;
      if (SteadyClock::now() >= deadline) return false;
      link_wakeup_wait(10);
      timer_handler();
      link_service();
      if (sim) sim->collect();
    }
  }
  void run_for(int ms, SimProcess* sim) {
    run_until([] { return false; }, ms, sim);
  }
  static size_t reads_finished() { return occurrences(console_text(), "read finished!\n"); }
  static bool names_settled() { return !mode_name_read_queue.not_empty && !strip_name_read_queue.not_empty; }

  // "Connect", then wait until the first full read and the delayed second one have both
  // finished and every name has arrived.
  bool connect_and_settle(SimProcess* sim, int timeout_ms = 15000) {
    device_connect(STAND_IN);
    return run_until([] { return full_sync_done && reads_finished() >= 2 && names_settled() && !read_queue.not_empty; },
                     timeout_ms, sim);
  }

  // Sends a console command and waits for its "ok".
  static bool command(SimProcess* sim, const std::string& line) {
    const size_t from = sim->output().size();
    sim->command(line);
    return sim->wait_for("ok\n", 2000, from);
  }
  // The stand-in's live value of an id (its "get" command).
  static long sim_value(SimProcess* sim, int id) {
    const size_t from = sim->output().size();
    sim->command("get " + std::to_string(id));
    const std::string prefix = "value " + std::to_string(id) + " ";
    if (!sim->wait_for("ok\n", 2000, from)) return -1;
    const size_t at = sim->output().find(prefix, from);
    return at == std::string::npos ? -1 : std::atol(sim->output().c_str() + at + prefix.size());
  }

  // Every stored value but the meter words (which move) and the client's identity equals `expected`; reports the
  // first few differences.
  static void expect_store_equals(const uint16_t* expected) {
    int differences = 0;
    for (int id = 0; id <= PARAM_LAST; ++id) {
      if (!compared_id(id) || param_get(static_cast<ParamId>(id)) == expected[id]) continue;
      if (++differences <= 5)
        ADD_FAILURE() << "id " << id << ": " << param_get(static_cast<ParamId>(id)) << " != " << expected[id];
    }
    EXPECT_EQ(differences, 0);
  }
};

// Values the stand-in gets before the program connects, none of them a factory default.
const Pairs NON_DEFAULTS = {{1, 17},       {64, 0x1234}, {100, 7},   {1572, 900}, {2088, 3},
                            {2100, 65535}, {2196, 4},    {2500, 42}, {2605, 1},   {2606, 5}};

TEST_F(LinkSession, ConnectReadsEveryValueAndNameOfTheStandIn) {
  SimProcess sim({"--name", "Stage left"});
  ASSERT_TRUE(sim.ready()) << sim.errors();
  uint16_t expected[PARAM_COUNT];
  defaults_build(expected, PARAM_COUNT);
  for (auto [id, value] : NON_DEFAULTS) {
    ASSERT_NE(expected[id], value) << id;
    ASSERT_TRUE(command(&sim, "push " + std::to_string(id) + " " + std::to_string(value)));
    expected[id] = value;
  }
  RawClient other;
  const std::vector<std::pair<int, std::string>> strips = {{0, "Kick"}, {5, "Vocal 张"}, {39, "Spare"}};
  for (const auto& [s, name] : strips)
    ASSERT_FALSE(other.ask(text_frame(CMD_STRIP_NAME_SET, static_cast<uint8_t>(s), name)).empty());
  ASSERT_FALSE(other.ask(text_frame(CMD_MODE_NAME_SET, 1, "Sunday service")).empty());
  ASSERT_FALSE(other.ask(text_frame(CMD_MODE_NAME_SET, 16, std::string(40, 'x'))).empty());

  ASSERT_TRUE(connect_and_settle(&sim)) << console_text();
  EXPECT_TRUE(link_online);
  expect_store_equals(expected);
  EXPECT_TRUE(dump_complete);
  EXPECT_FALSE(write_queue.not_empty);
  EXPECT_STREQ(mode_name(1), "Sunday service");
  EXPECT_STREQ(mode_name(2), "Mode 2");
  EXPECT_STREQ(mode_name(16), std::string(31, 'x').c_str());  // the device keeps 31 bytes
  for (int s = 0; s < STRIP_NAME_COUNT; ++s) {
    std::string name;
    for (const auto& [n, text] : strips)
      if (n == s) name = text;
    EXPECT_EQ(std::string(strip_name(s)), name) << s;
  }
  // The read-finished step asked for the device name; the link came up once, with the
  // loading overlay that the second full read removed.
  EXPECT_TRUE(has_event("device name Stage left"));
  EXPECT_EQ(occurrences(console_text(), "read finished!\n"), 2u);
  // The first read may end before or after the link counts as up (a busy machine makes it
  // later); either way the overlay comes with the online edge and a read removes it.
  std::vector<std::string> seen;
  for (const std::string& e : g_reports.events)
    if ((e == "loading on" && seen.empty()) ||
        (!seen.empty() && (e == "online" || e == "loading off" || e == "offline")))
      seen.push_back(e);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 3),
            (std::vector<std::string>{"loading on", "online", "loading off"}));
  for (size_t i = 3; i < seen.size(); ++i) EXPECT_EQ(seen[i], "loading off");
}

TEST_F(LinkSession, WriteIsAcknowledgedAndLeavesTheQueue) {
  SimProcess sim({});
  ASSERT_TRUE(sim.ready());
  ASSERT_TRUE(connect_and_settle(&sim));
  const ParamId fader = input_param(3, 8);
  const ParamId pan = input_param(0, 9);
  param_set_linked(fader, 1111);
  param_set_linked(pan, 40);
  ASSERT_TRUE(queue_has(write_queue, fader));
  ASSERT_TRUE(run_until(
      [&] { return !queue_has(write_queue, fader) && !queue_has(write_queue, pan) && !write_queue.not_empty; }, 3000,
      &sim));
  EXPECT_EQ(sim_value(&sim, fader), 1111);
  EXPECT_EQ(sim_value(&sim, pan), 40);
  // The writer gets no push of its own change.
  run_for(200, &sim);
  for (const auto& [id, value, pushed] : g_reports.changes) EXPECT_FALSE(pushed && id == fader);
}

TEST_F(LinkSession, PushesAndPanelInputAreEchoedFirstThenHandedOn) {
  SimProcess sim({"--log"});
  ASSERT_TRUE(sim.ready());
  ASSERT_TRUE(connect_and_settle(&sim));
  print_sent = true;  // "S: " lines show what the link sends, in order with the page calls
  RawClient other;
  const ParamId mute = input_param(7, 6);
  const Bytes ack = other.ask(pairs_frame(CMD_PARAM_SET, {{mute, 0}}));
  EXPECT_EQ(ack, pairs_frame(CMD_PARAM_SET, {{mute, 0}}));
  ASSERT_TRUE(
      run_until([&] { return !g_reports.changes.empty() && std::get<2>(g_reports.changes.back()) == 1; }, 3000, &sim));

  const Bytes push = pairs_frame(CMD_PARAM_NOTIFY, {{mute, 0}});
  EXPECT_EQ(g_reports.changes.back(), std::make_tuple(int{mute}, 0, 1));
  EXPECT_EQ(param_get(mute), 0);
  // The echo went out before the page heard of the change ...
  EXPECT_NE(g_reports.console_at_first_push.find("S: " + hex(push) + " ts: "), std::string::npos)
      << g_reports.console_at_first_push.substr(
             g_reports.console_at_first_push.size() > 600 ? g_reports.console_at_first_push.size() - 600 : 0);
  // ... and reached the stand-in byte for byte, from the address the push went to.
  const std::string frame_hex = hex(push);
  const std::string sent_to = [&] {
    const size_t at = sim.output().find(frame_hex);
    const size_t line = sim.output().rfind('\n', at) + 1;
    if (sim.output().compare(line, 6, "S udp ") != 0) return std::string("?");
    return sim.output().substr(line + 6, at - line - 6);  // "127.0.0.1:PORT "
  }();
  std::string echoed = "R udp ";
  echoed.append(sent_to).append(frame_hex).append(" ts: ");
  EXPECT_TRUE(run_until([&] { return sim.output().find(echoed) != std::string::npos; }, 2000, &sim)) << echoed;

  // A value pushed from the stand-in's console arrives the same way.
  ASSERT_TRUE(command(&sim, "push 2300 4321"));
  ASSERT_TRUE(run_until([&] { return std::get<0>(g_reports.changes.back()) == 2300; }, 3000, &sim));
  EXPECT_EQ(g_reports.changes.back(), std::make_tuple(2300, 4321, 1));
  EXPECT_EQ(param_get(2300), 4321);

  // Front-panel input from the stand-in's console: echoed, then a key code and an encoder
  // step (signed) for the front panel.
  ASSERT_TRUE(command(&sim, "key 0x8002"));
  ASSERT_TRUE(command(&sim, "encoder 3 -2"));
  ASSERT_TRUE(run_until([] { return g_reports.panel.size() >= 2; }, 3000, &sim));
  EXPECT_EQ(g_reports.panel, (std::vector<std::string>{"key 32770", "encoder 3 -2"}));
  const std::string console = console_text();
  EXPECT_NE(console.find("S: " + hex(pairs_frame(CMD_PANEL_INPUT, {{1, 0x8002}}))), std::string::npos);
  EXPECT_NE(console.find("S: " + hex(pairs_frame(CMD_PANEL_INPUT, {{56, 0xFFFE}}))), std::string::npos);
}

// With --name unnamed the program names the device itself, and the device keeps the name.
TEST_F(LinkSession, UnnamedDeviceIsGivenTheDefaultName) {
  SimProcess sim({"--name", "unnamed"});
  ASSERT_TRUE(sim.ready());
  device_connect(STAND_IN);
  ASSERT_TRUE(run_until([] { return has_event("device name TAVRO8"); }, 5000, &sim));
  run_for(200, &sim);
  RawClient other;
  const std::string query = "DEVNAME=";
  const Bytes reply = other.ask(frame_of(CMD_CONFIG_GET, Bytes(query.begin(), query.end())));
  ASSERT_GE(reply.size(), 5u);
  EXPECT_EQ(std::string(reply.begin() + 3, reply.end() - 2), "DEVNAME=TAVRO8");
}

// The local persona over the TCP stream: replies of 245 bytes cross the 1024-byte reads.
TEST_F(LinkSession, FullReadOverTheLocalServiceStream) {
  SimProcess sim({"--local"});
  ASSERT_TRUE(sim.ready());
  link_close();
  env_config.transport = TRANSPORT_TCP;
  ASSERT_TRUE(link_open());
  ASSERT_TRUE(command(&sim, "push 1500 321"));
  device_connect(LOOPBACK_ADDRESS);
  ASSERT_TRUE(run_until([] { return reads_finished() >= 1; }, 10000, &sim)) << console_text();
  EXPECT_EQ(param_get(1500), 321);
  EXPECT_TRUE(link_online);
}

// The stand-in's answers at the edges of the catalogue, seen by a plain client.
TEST(StandInProtocol, AnswersAtTheEdgesAsTheDeviceWould) {
  SimProcess sim({});
  ASSERT_TRUE(sim.ready());
  uint16_t defaults[PARAM_COUNT];
  defaults_build(defaults, PARAM_COUNT);
  Bytes last_block = {1, 7, 0x0A, 0x28};  // mode 1, 7 values from 2600: the end of the store
  for (int id = 2600; id <= PARAM_LAST; ++id) {
    last_block.push_back(static_cast<uint8_t>(defaults[id] >> 8));
    last_block.push_back(static_cast<uint8_t>(defaults[id]));
  }
  std::string umlauts;
  for (int i = 0; i < 20; ++i) umlauts += "\xC3\x84";  // 40 bytes of two-byte characters
  const struct {
    const char* what;
    Bytes request;
    Bytes reply;  // empty: no answer
  } cases[] = {
      {"writes of ids beyond the store and of meter words are not taken",
       pairs_frame(CMD_PARAM_SET, {{2607, 5}, {10, 3}, {200, 9}}), pairs_frame(CMD_PARAM_SET, {{200, 9}})},
      {"reads pass over ids beyond the store", pairs_frame(CMD_PARAM_GET, {{2607, 200}}),
       pairs_frame(CMD_PARAM_GET, {{200, 9}})},
      {"a block read stops at the end of the store", frame_of(CMD_SCENE_DATA_READ, {1, 60, 0x0A, 0x28}),
       frame_of(CMD_SCENE_DATA_READ, last_block)},
      {"a block read of mode 0", frame_of(CMD_SCENE_DATA_READ, {0, 60, 0, 0}), {}},
      {"a long name is cut to 31 bytes without splitting a character", text_frame(CMD_STRIP_NAME_SET, 39, umlauts),
       frame_of(CMD_STRIP_NAME_SET, {39})},
      {"... and read back so", frame_of(CMD_STRIP_NAME_GET, {39}),
       text_frame(CMD_STRIP_NAME_GET, 39, umlauts.substr(0, 30))},
      {"strip 40", frame_of(CMD_STRIP_NAME_GET, {40}), {}},
      {"mode 17", frame_of(CMD_MODE_NAME_GET, {17}), {}},
      {"recall of mode 0", frame_of(CMD_MODE_CALL, {0}), {}},
      {"text 40 of a mode", frame_of(CMD_SCENE_TEXT_READ, {2, 40}), {}},
      {"the password is never read back, nor the station key",
       frame_of(CMD_CONFIG_GET, text_bytes("PWD=\nSTA_KEY=\nAP_SSID=")),
       frame_of(CMD_CONFIG_GET, text_bytes("STA_KEY=\nAP_SSID=TAVRO8-5A3C"))},
      {"an unknown request word fails", frame_of(CMD_CONFIG_SET, text_bytes("CMD=REBOOT")),
       frame_of(CMD_CONFIG_SET, text_bytes("CMD=REBOOT\nRESULT=FAIL"))},
      {"read-only and unknown settings are not taken", frame_of(CMD_CONFIG_SET, text_bytes("APIP=1.2.3.4\nFOO=1")), {}},
      {"a new password of nine characters is refused",
       frame_of(CMD_CONFIG_SET, text_bytes("CMD=CHGPWD\nPWD=12345678\nNEWPWD=123456789")),
       frame_of(CMD_CONFIG_SET, text_bytes("CMD=CHGPWD\nRESULT=FAIL"))},
  };
  RawClient client;
  for (const auto& c : cases) {
    client.send(c.request);
    EXPECT_EQ(client.receive(c.request[2], c.reply.empty() ? 200 : 2000), c.reply) << c.what;
  }
}

// Meter words as the strip meter rule packs them, moving over time.
TEST(StandInMeters, WordsCarryMovingLevelsPerStrip) {
  SimProcess sim({});
  ASSERT_TRUE(sim.ready());
  RawClient client;
  Bytes ids;
  for (int id = PARAM_METER_FIRST; id <= PARAM_METER_LAST; ++id) {
    ids.push_back(0);
    ids.push_back(static_cast<uint8_t>(id));
  }
  auto read_meters = [&] {
    const Bytes reply = client.ask(frame_of(CMD_PARAM_GET, ids));
    std::vector<uint16_t> words(PARAM_METER_LAST + 1, 0xDEAD);
    for (size_t at = 3; at + 4 <= reply.size() - 2; at += 4)
      words[reply[at + 1]] = static_cast<uint16_t>(reply[at + 2] << 8 | reply[at + 3]);
    return words;
  };
  const std::vector<uint16_t> first = read_meters();
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  const std::vector<uint16_t> later = read_meters();
  int levels = 0, moved = 0, audible = 0;
  for (int id = PARAM_METER_FIRST; id <= PARAM_METER_LAST; ++id) {
    const bool input = id <= 14, effect = id == 41 || id == 42, output = id >= 43 && id <= 47;
    if (!input && !effect && !output) {
      EXPECT_EQ(first[id], 0) << id;  // the spare meter area
      continue;
    }
    for (int half = 0; half < (effect ? 1 : 2); ++half) {
      const int a = static_cast<int8_t>(first[id] >> (8 * half)), b = static_cast<int8_t>(later[id] >> (8 * half));
      ++levels;
      moved += a != b;
      audible += a > -40;
      EXPECT_LE(a, 18) << id;
    }
    if (effect) {
      EXPECT_EQ(first[id] >> 8, 0) << id;  // effect engines use the low byte only
    }
  }
  EXPECT_EQ(levels, 26 + 2 + 10);
  EXPECT_GE(moved, levels / 2);    // some may happen to sit on the same dB again
  EXPECT_GE(audible, levels - 6);  // a few strips are unplugged
}

TEST_F(LinkSession, IncompatibleIdentityDisablesTheLinkForGood) {
  SimProcess sim({"--identity", "E002:21", "--log"});
  ASSERT_TRUE(sim.ready());
  device_connect(STAND_IN);
  ASSERT_TRUE(run_until([] { return has_event("version warning"); }, 5000, &sim));
  EXPECT_EQ(link_transport(), TRANSPORT_DISABLED);
  EXPECT_EQ(device_address.load(), 0u);
  EXPECT_FALSE(polling_enabled);
  // Frames already on their way may still arrive; after that nothing more is sent, also
  // not by the watchdog in the runs that follow.
  run_for(300, &sim);
  const size_t quiet_from = sim.output().size();
  run_for(2500, &sim);
  EXPECT_EQ(sim.output().find("R udp", quiet_from), std::string::npos) << sim.output().substr(quiet_from);
  size_t warnings = 0;
  for (const std::string& e : g_reports.events) warnings += e == "version warning";
  EXPECT_EQ(warnings, 1u);
}

TEST_F(LinkSession, SilenceTakesTheLinkOfflineAndItsReturnReadsEverythingAgain) {
  SimProcess sim({});
  ASSERT_TRUE(sim.ready());
  ASSERT_TRUE(connect_and_settle(&sim));
  ASSERT_TRUE(command(&sim, "silent on"));
  g_reports.watchdog_silences.clear();
  ASSERT_TRUE(run_until([] { return has_event("offline"); }, 8000, &sim));
  // Offline at the first watchdog run that saw 5100 ms or more of silence: the run before
  // it saw less.
  ASSERT_EQ(g_reports.offline_silences.size(), 1u);
  const std::vector<uint32_t>& runs = g_reports.watchdog_silences;
  ASSERT_GE(runs.size(), 2u);
  EXPECT_GE(runs.back(), LINK_SILENCE_MS);
  EXPECT_LT(runs[runs.size() - 2], LINK_SILENCE_MS);
  EXPECT_GE(g_reports.offline_silences[0], LINK_SILENCE_MS);
  EXPECT_LT(g_reports.offline_silences[0], LINK_SILENCE_MS + 2 * LINK_WATCHDOG_PERIOD_MS);
  EXPECT_FALSE(link_online);

  const size_t reads_before = reads_finished();
  const size_t events_before = g_reports.events.size();
  ASSERT_TRUE(command(&sim, "silent off"));
  ASSERT_TRUE(run_until([&] { return reads_finished() > reads_before && names_settled(); }, 10000, &sim))
      << console_text();
  const std::vector<std::string> after(g_reports.events.begin() + static_cast<long>(events_before),
                                       g_reports.events.end());
  std::vector<std::string> edges;
  for (const std::string& e : after)
    if (e == "loading on" || e == "online" || e == "loading off" || e == "offline") edges.push_back(e);
  EXPECT_EQ(edges, (std::vector<std::string>{"loading on", "online", "loading off"}));
  EXPECT_TRUE(link_online);
}

TEST_F(LinkSession, FullReadCompletesThroughTenPercentLoss) {
  SimProcess sim({"--drop", "10"});
  ASSERT_TRUE(sim.ready());
  uint16_t expected[PARAM_COUNT];
  defaults_build(expected, PARAM_COUNT);
  for (auto [id, value] : NON_DEFAULTS) {
    ASSERT_TRUE(command(&sim, "push " + std::to_string(id) + " " + std::to_string(value)));
    expected[id] = value;
  }
  device_connect(STAND_IN);
  ASSERT_TRUE(run_until([] { return reads_finished() >= 1; }, 20000, &sim)) << console_text();
  // A value is lost for good only when all four requests for it, or their answers, are
  // lost; the second full read makes that all but impossible for the comparison.
  ASSERT_TRUE(run_until([] { return full_sync_done && !read_queue.not_empty; }, 20000, &sim));
  expect_store_equals(expected);
}

// The share of the compared stored values that equal `expected`.
double share_equal(const uint16_t* expected) {
  int equal = 0, total = 0;
  for (int id = 0; id <= PARAM_LAST; ++id) {
    if (!compared_id(id)) continue;
    ++total;
    equal += param_get(static_cast<ParamId>(id)) == expected[id];
  }
  return static_cast<double>(equal) / total;
}

TEST_F(LinkSession, LossLeavesTheFirstReadNearlyWholeAndTheResyncWhole) {
  struct Case {
    const char* drop;
    double first_read_share;  // at least this share equal once the first read finished
  };
  for (const Case& c : {Case{"1", 1.0}, Case{"10", 0.998}}) {
    SCOPED_TRACE(std::string("--drop ") + c.drop);
    TearDown();
    SetUp();
    SimProcess sim({"--drop", c.drop});
    ASSERT_TRUE(sim.ready());
    uint16_t expected[PARAM_COUNT];
    defaults_build(expected, PARAM_COUNT);
    for (auto [id, value] : NON_DEFAULTS) {
      ASSERT_TRUE(command(&sim, "push " + std::to_string(id) + " " + std::to_string(value)));
      expected[id] = value;
    }
    device_connect(STAND_IN);
    // The first read ends when its queue is empty: every value answered or given up
    // after its retries.
    ASSERT_TRUE(run_until([] { return reads_finished() >= 1 && !read_queue.not_empty; }, 20000, &sim))
        << console_text();
    // The queue empties with the last request sent, not with its answer: let the answers
    // still on their way land (the resync that follows starts only a second later).
    run_for(200, &sim);
    EXPECT_GE(share_equal(expected), c.first_read_share);
    ASSERT_TRUE(run_until([] { return full_sync_done && !read_queue.not_empty; }, 20000, &sim));
    expect_store_equals(expected);
  }
}

TEST_F(LinkSession, HundredFaderWritesAllReachTheStandInThroughTenPercentLoss) {
  SimProcess sim({"--drop", "10"});
  ASSERT_TRUE(sim.ready());
  ASSERT_TRUE(connect_and_settle(&sim, 30000)) << console_text();
  // Four rounds over 25 input faders: each round's values replace the last's, and the
  // last of every fader must be the stand-in's.
  std::vector<std::pair<ParamId, uint16_t>> last;
  for (int round = 0; round < 4; ++round) {
    last.clear();
    for (int channel = 0; channel < 25; ++channel) {
      const ParamId fader = input_param(channel, 8);
      const auto value = static_cast<uint16_t>(200 + 40 * round + channel);
      param_set_linked(fader, value);
      last.emplace_back(fader, value);
    }
    ASSERT_TRUE(run_until([] { return !write_queue.not_empty; }, 20000, &sim)) << "round " << round;
  }
  for (auto [id, value] : last) EXPECT_EQ(sim_value(&sim, id), value) << "id " << id;
}

TEST_F(LinkSession, ShortSilenceKeepsTheLinkAndCatchesUpWithinTwoSeconds) {
  SimProcess sim({});
  ASSERT_TRUE(sim.ready());
  ASSERT_TRUE(connect_and_settle(&sim));
  ASSERT_TRUE(command(&sim, "silent on"));
  // A change made during the silence outlives its four transmissions and is not lost.
  const ParamId during = input_param(1, 8);
  param_set_linked(during, 444);
  run_for(3000, &sim);
  ASSERT_FALSE(queue_has(write_queue, during));
  const uint32_t heard_before = last_heard_ms;
  ASSERT_TRUE(command(&sim, "silent off"));
  ASSERT_TRUE(run_until([&] { return last_heard_ms != heard_before; }, 5000, &sim));
  // From the first answer on, a write made now reaches the device and nothing waits.
  const auto first_answer = SteadyClock::now();
  const ParamId fader = input_param(2, 8);
  param_set_linked(fader, 555);
  ASSERT_TRUE(run_until([] { return link_online && !write_queue.not_empty && !read_queue.not_empty; }, 2000, &sim));
  EXPECT_LE(SteadyClock::now() - first_answer, std::chrono::milliseconds(2000));
  EXPECT_EQ(sim_value(&sim, fader), 555);
  EXPECT_EQ(sim_value(&sim, during), 444);
  EXPECT_FALSE(has_event("offline"));
}

TEST_F(LinkSession, RestartedStandInIsReconnectedAndReadAgain) {
  auto sim = std::make_unique<SimProcess>(std::vector<std::string>{});
  ASSERT_TRUE(sim->ready());
  ASSERT_TRUE(connect_and_settle(sim.get()));
  sim->stop();
  sim.reset();
  ASSERT_TRUE(run_until([] { return has_event("offline"); }, 8000, nullptr));
  const size_t reads_before = reads_finished();
  sim = std::make_unique<SimProcess>(std::vector<std::string>{});
  ASSERT_TRUE(sim->ready());
  ASSERT_TRUE(command(sim.get(), "push 2500 42"));
  ASSERT_TRUE(run_until([&] { return link_online && reads_finished() > reads_before && !read_queue.not_empty; },
                        15000, sim.get()))
      << console_text();
  EXPECT_EQ(param_get(2500), 42);
}

TEST_F(LinkSession, ModesAreRecalledAndSavedAndTransferredAsScenes) {
  SimProcess sim({});
  ASSERT_TRUE(sim.ready());
  ASSERT_TRUE(connect_and_settle(&sim));
  RawClient other;
  ASSERT_FALSE(other.ask(frame_of(CMD_PARAM_GET, {0, 1})).empty());  // now a client of the stand-in

  // Import into mode 7: blocks of values, a strip-name text, the name, then the commit.
  auto wait_flag = [&](const bool& flag) { return run_until([&] { return flag; }, 2000, &sim); };
  SceneTransfer& t = scene_transfer;
  defaults_build(t.values, PARAM_COUNT);
  for (int id = 64; id < 64 + 120; ++id) t.values[id] = static_cast<uint16_t>(id * 3);
  for (int start : {60, 120}) {
    scene_data_write(7, start, 60);
    ASSERT_TRUE(wait_flag(t.data_written)) << start;
  }
  std::strcpy(t.texts[4], "Choir");
  scene_text_write(7, 4);
  ASSERT_TRUE(wait_flag(t.text_written));
  std::strcpy(t.name, "Imported");
  scene_name_write(7);
  ASSERT_TRUE(wait_flag(t.name_written));
  // Before the commit mode 7 still holds what it held.
  scene_name_read(7);
  ASSERT_TRUE(wait_flag(t.name_read));
  EXPECT_STREQ(t.name, "Mode 7");
  scene_commit(7);
  ASSERT_TRUE(wait_flag(t.committed));

  // Export reads it back.
  scene_transfer = {};
  scene_data_read(7, 120, 60);
  ASSERT_TRUE(wait_flag(t.data_read));
  EXPECT_EQ(t.values[120], 360);
  EXPECT_EQ(t.values[179], 537);
  EXPECT_EQ(t.values[180], default_value(180));
  scene_data_read(7, 2580, 60);  // the last block holds 27 values
  ASSERT_TRUE(wait_flag(t.data_read));
  EXPECT_EQ(t.values[PARAM_LAST], default_value(PARAM_LAST));
  scene_text_read(7, 4);
  ASSERT_TRUE(wait_flag(t.text_read));
  EXPECT_STREQ(t.texts[4], "Choir");
  scene_name_read(7);
  ASSERT_TRUE(wait_flag(t.name_read));
  EXPECT_STREQ(t.name, "Imported");

  // Recall: the mode becomes the live state, the program reads it all again and the other
  // client is told of the new mode.
  const size_t reads_before = reads_finished();
  mode_recall_request(7);
  ASSERT_TRUE(run_until(
      [&] { return recall_operation.confirmed && reads_finished() > reads_before && names_settled(); }, 8000, &sim));
  EXPECT_NE(console_text().find("call mode 7 success!\n"), std::string::npos);
  EXPECT_EQ(param_get(120), 360);
  EXPECT_EQ(param_get(PARAM_MODE), 7);
  EXPECT_EQ(sim_value(&sim, 179), 537);
  EXPECT_EQ(other.receive(CMD_PARAM_NOTIFY, 1000), pairs_frame(CMD_PARAM_NOTIFY, {{PARAM_MODE, 7}}));

  // Save: the live state (with a fresh change) goes into mode 9.
  param_set_linked(2400, 99);
  ASSERT_TRUE(run_until([] { return !write_queue.not_empty; }, 3000, &sim));
  mode_save_request(9);
  ASSERT_TRUE(run_until([] { return save_operation.confirmed; }, 3000, &sim));
  scene_data_read(9, 2400, 1);
  ASSERT_TRUE(wait_flag(t.data_read));
  EXPECT_EQ(t.values[2400], 99);
  // Requests for modes outside 1..16 are not answered.
  scene_name_read(17);
  run_for(300, &sim);
  EXPECT_FALSE(t.name_read);
}

TEST_F(LinkSession, SettingsPasswordLockAndFactoryReset) {
  SimProcess sim({"--password", "s3cret", "--log"});
  ASSERT_TRUE(sim.ready());
  ASSERT_TRUE(connect_and_settle(&sim));
  auto settle = [&](int ms) { run_for(ms, &sim); };

  config_get("DEVNAME=\nFW_VER=\nFW_BUILD=");
  config_get("ETH_DHCP=\nETH_IP=\nETH_NETMASK=\nETH_GATEWAY=\nETH_DNS=\n");
  settle(300);
  EXPECT_TRUE(has_event("firmware 1.0.0"));
  ASSERT_EQ(g_reports.network.size(), 5u);
  EXPECT_EQ(g_reports.network[0], std::make_pair(std::string("ETH_DHCP"), std::string("on")));

  // A network change is stored and confirmed; the device name change is not a network save.
  ASSERT_TRUE(config_set("ETH_DHCP=off\nETH_IP=10.0.0.9\n"));
  ASSERT_TRUE(config_set("DEVNAME=Balcony"));
  settle(300);
  EXPECT_TRUE(has_event("network saved"));
  g_reports.network.clear();
  config_get("ETH_IP=\nDEVNAME=");
  settle(300);
  EXPECT_EQ(g_reports.network, (decltype(g_reports.network){{"ETH_IP", "10.0.0.9"}}));
  EXPECT_TRUE(has_event("device name Balcony"));

  const uint8_t wifi_request[5] = {0x80, 0x03, 0x38, 0x0A, 0x71};
  link_send(wifi_request, sizeof wifi_request);
  settle(300);
  EXPECT_GE(g_reports.wifi.size(), 3u);

  // Password and lock: the verdicts come back as toasts; the lock state as ParamId 2279.
  const struct {
    const char* text;
    const char* toast;  // nullptr: none
  } commands[] = {
      {"CMD=CHGPWD\nPWD=wrong\nNEWPWD=abc", "toast F800 修改密码失败!"},
      {"CMD=CHGPWD\nPWD=s3cret\nNEWPWD=has space", "toast F800 修改密码失败!"},
      {"CMD=CHGPWD\nPWD=s3cret\nNEWPWD=n3w", "toast 07E0 修改密码成功!"},
      {"CMD=CHGLOCK\nPWD=s3cret\nLOCK=ON", "toast F800 fail!"},
      {"CMD=CHGLOCK\nPWD=n3w\nLOCK=ON", nullptr},
  };
  for (const auto& c : commands) {
    const size_t before = g_reports.events.size();
    ASSERT_TRUE(config_set(c.text));
    settle(250);
    std::vector<std::string> toasts;
    for (size_t i = before; i < g_reports.events.size(); ++i)
      if (g_reports.events[i].rfind("toast", 0) == 0) toasts.push_back(g_reports.events[i]);
    EXPECT_EQ(toasts, c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{}) << c.text;
  }
  param_request(PARAM_PANEL_LOCK);
  ASSERT_TRUE(
      run_until([] { return !g_reports.lock_states.empty() && g_reports.lock_states.back() == 1; }, 2000, &sim));
  ASSERT_TRUE(config_set("CMD=FORCELOCK\nLOCK=OFF"));
  settle(200);
  param_request(PARAM_PANEL_LOCK);
  ASSERT_TRUE(run_until([] { return g_reports.lock_states.back() == 0; }, 2000, &sim));
  // Passwords never appear in the stand-in's log: the texts that carry them are hidden.
  EXPECT_EQ(sim.output().find(hex(text_bytes("s3cret"))), std::string::npos);
  EXPECT_EQ(sim.output().find(hex(text_bytes("n3w"))), std::string::npos);
  EXPECT_NE(sim.output().find("text bytes hidden>"), std::string::npos);

  // Factory reset: the confirmation word on ParamId 56; the device confirms and every client
  // reads it anew, so the changed values and settings are back at their defaults.
  param_set_linked(2400, 99);
  ASSERT_TRUE(run_until([] { return !write_queue.not_empty; }, 3000, &sim));
  // Only the confirmation word resets: neither the text command nor another word does
  // (the device would have answered within 3 s).
  ASSERT_TRUE(config_set("CMD=RESET"));
  param_send_now(PARAM_FACTORY_RESET, FACTORY_RESET_WORD ^ 0x0100);
  settle(3000);
  EXPECT_FALSE(has_event("toast 07E0 出厂设置已成功恢复! 设备将自动重新启动."));
  param_request(2400);
  settle(200);
  EXPECT_EQ(param_get(2400), 99);
  const size_t reads_before = reads_finished();
  param_send_now(PARAM_FACTORY_RESET, FACTORY_RESET_WORD);
  // The device answers once it has restored everything, a while after the new read began.
  ASSERT_TRUE(run_until(
      [&] {
        return reads_finished() > reads_before && names_settled() &&
               has_event("toast 07E0 出厂设置已成功恢复! 设备将自动重新启动.");
      },
      8000, &sim));
  EXPECT_TRUE(has_event("reset dialog closed"));
  EXPECT_EQ(param_get(2400), default_value(2400));
  EXPECT_EQ(param_get(PARAM_MODE), default_value(PARAM_MODE));
  g_reports.network.clear();
  config_get("ETH_IP=\n");
  const size_t before = g_reports.events.size();
  ASSERT_TRUE(config_set("CMD=CHGLOCK\nPWD=s3cret\nLOCK=OFF"));  // the password of the command line again
  settle(300);
  EXPECT_EQ(g_reports.network, (decltype(g_reports.network){{"ETH_IP", "192.168.1.120"}}));
  EXPECT_EQ(g_reports.events.size(), before);  // accepted: no toast
}

}  // namespace
