// tavro8-osc as a process against the stand-in tavro8-sim, with OSC clients in the test:
// raw and readable paths set and asked (a fader in dB lands as the raw value the program
// writes for the same text), subscriptions seeing a push of the stand-in and a change of
// a second sender, errors, a sender outside --allow, a mode recall's result, a silent
// mixer refusing writes and taking them again afterwards, the mixer's datagrams read by
// the loop's one thread, and a clean end on SIGTERM.
// Each test runs in a network namespace of its own (ports fixed, nothing leaves it).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/model/defaults.h"
#include "core/model/param_ids.h"
#include "core/model/param_store.h"
#include "core/model/value_parse.h"
#include "support/osc_client.h"
#include "support/sim_process.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr uint32_t OUTSIDER = 0x7F000003;  // 127.0.0.3

class OscBridgeTest : public ::testing::Test {
 protected:
  // The stand-in with `sim_args`, the bridge with `args` (by default given the stand-in's
  // address), both up and the first full read in.
  void start(std::vector<std::string> extra = {}, std::vector<std::string> args = {"--device", "127.0.0.2"},
             std::vector<std::string> sim_args = {}, const char* online = "mixer 127.0.0.2 online\n") {
    sim = std::make_unique<SimProcess>(sim_args);
    ASSERT_TRUE(sim->ready()) << sim->errors();
    args.insert(args.end(), extra.begin(), extra.end());
    bridge = std::make_unique<SimProcess>(TAVRO8_OSC_BINARY, args, "listening for OSC on 127.0.0.1:9086\n");
    ASSERT_TRUE(bridge->ready()) << bridge->output() << bridge->errors();
    ASSERT_TRUE(bridge->wait_for(online, 5000)) << bridge->output();
    // Answers come once the first full read is in.
    ASSERT_TRUE(until(5000, [&] { return answer(client, "/mode/current").path == "/mode/current"; }));
  }

  // The answer to a question, or an empty record.
  static OscReceived answer(OscClient& c, const char* path) { return c.ask(path).value_or(OscReceived{}); }

  template <typename Fn>
  static bool until(int timeout_ms, Fn done) {
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeout_ms);
    while (SteadyClock::now() < deadline) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
  }

  // What the stand-in holds for an id.
  long sim_value(ParamId id) {
    const size_t from = sim->output().size();
    const std::string want = "value " + std::to_string(id) + " ";
    sim->command("get " + std::to_string(id));
    if (!sim->wait_for(want, 2000, from)) return -1;
    const size_t at = sim->output().find(want, from) + want.size();
    return std::stol(sim->output().substr(at));
  }

  // The sum over the bridge's drop lines of the count before `kind`.
  long dropped(const std::string& kind) {
    long sum = 0;
    const std::string& out = bridge->output();
    for (size_t at = out.find("osc: dropped "); at != std::string::npos; at = out.find("osc: dropped ", at + 1)) {
      const std::string line = out.substr(at, out.find('\n', at) - at);
      const size_t k = line.find(" " + kind);
      if (k == std::string::npos) continue;
      const size_t number = line.rfind(' ', k - 1) + 1;
      sum += std::stol(line.substr(number, k - number));
    }
    return sum;
  }

  std::unique_ptr<SimProcess> sim;
  std::unique_ptr<SimProcess> bridge;
  OscClient client;
};

TEST_F(OscBridgeTest, RawAndReadablePathsSetAndAsk) {
  start();
  // The raw value the program stores for the typed text "-10" on this fader.
  defaults_init();
  param_store_load(defaults_table());
  const ParamId fader = input_param(0, 8);
  const uint16_t typed = parse_value("-10", fader, 0);
  client.send("/ch/1/fader", {{'f', -10}});
  EXPECT_TRUE(until(2000, [&] { return sim_value(fader) == typed; })) << "the stand-in holds " << sim_value(fader);
  EXPECT_EQ(answer(client, "/param/72").args, "i:" + std::to_string(typed));
  EXPECT_EQ(answer(client, "/ch/1/fader").args, "f:-10");

  client.send("/param/103", {{'i', 2500}});  // input 1, EQ band 1 frequency
  EXPECT_TRUE(until(2000, [&] { return sim_value(103) == 2500; }));
  EXPECT_EQ(answer(client, "/ch/1/eq/1/freq").args, "f:2500");

  client.send("/bus/3/on", {{'i', 0}});
  client.send("/ch/4/name", {{'s', 0, "Vocals"}});
  EXPECT_TRUE(until(2000, [&] { return sim_value(output_param(2, 2)) == 0; }));
  EXPECT_EQ(answer(client, "/bus/3/on").args, "i:0");
  EXPECT_EQ(answer(client, "/ch/4/name").args, "s:Vocals");
}

TEST_F(OscBridgeTest, SubscribersSeeStandInPushesAndOtherSenders) {
  start();
  OscClient watcher;
  watcher.send("/subscribe");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  sim->command("push 1574 0");  // bus 1 off, made on the mixer
  std::optional<OscReceived> seen = watcher.receive(2000, "/bus/1/on");
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->args, "i:0");

  client.send("/ch/2/fader", {{'f', -20}});  // a second OSC sender
  seen = watcher.receive(2000, "/ch/2/fader");
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->args, "f:-20");
}

// The loop that sends a push on reads the mixer's datagram itself: no receive thread has
// to be woken first and then wake it.
TEST_F(OscBridgeTest, OneThreadTakesTheMixersDatagrams) {
  start();
  const std::string tasks = "/proc/" + std::to_string(bridge->pid()) + "/task";
  int threads = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(tasks)) ++threads;
  EXPECT_EQ(threads, 1);
}

TEST_F(OscBridgeTest, ErrorsAnswerErrorAndChangeNothing) {
  start();
  const long before = sim_value(input_param(0, 8));
  struct Case {
    const char* path;
    std::vector<OscArg> args;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"/ch/1/fadr", {{'f', -10}}, "s:unknown path /ch/1/fadr"},
      {"/ch/1/fader", {{'s', 0, "-10"}}, "s:/ch/1/fader takes f (dB, -120.0 .. 10.0)"},
      {"/ch/1/fader", {{'f', 20}}, "s:/ch/1/fader: out of range, takes f (dB, -120.0 .. 10.0)"},
  };
  for (const Case& c : cases) {
    client.send(c.path, c.args);
    std::optional<OscReceived> error = client.receive(2000, "/error");
    ASSERT_TRUE(error) << c.path;
    EXPECT_EQ(error->args, c.reason);
  }
  EXPECT_EQ(sim_value(input_param(0, 8)), before);
}

TEST_F(OscBridgeTest, SendersOutsideAllowAndBrokenPacketsAreDroppedAndCounted) {
  start({"--allow", "127.0.0.1/32"});
  OscClient outsider(OUTSIDER);
  outsider.send("/ch/1/on", {{'i', 0}});
  outsider.send("/ch/1/on");
  EXPECT_FALSE(outsider.receive(500)) << "an outsider gets no answer";
  client.send_bytes({'/', 'c', 'h', 0, ',', 'i', 'x', 0});  // padding not zero
  // The drops come in lines of at most one a second: the counts add up.
  EXPECT_TRUE(until(3000, [&] {
    bridge->collect();
    return dropped("malformed") == 1 && dropped("from senders not allowed") == 2;
  })) << bridge->output();
  EXPECT_EQ(sim_value(input_param(0, 6)), 1);
  EXPECT_EQ(answer(client, "/ch/1/on").args, "i:1");
}

TEST_F(OscBridgeTest, ModeRecallAnswersItsResult) {
  start();
  client.send("/mode/recall", {{'i', 2}});
  std::optional<OscReceived> result = client.receive(8000, "/mode/result");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->args, "s:Call success!");
  EXPECT_TRUE(until(3000, [&] { return answer(client, "/mode/current").args == "i:2"; }));
}

// A mixer that stops answering: once the link counts as lost, writes are refused; when it
// answers again they go through.
TEST_F(OscBridgeTest, ASilentMixerRefusesWritesAndTakesThemAgainAfter) {
  start();
  sim->command("silent on");
  ASSERT_TRUE(bridge->wait_for("mixer 127.0.0.2 offline\n", 10000)) << bridge->output();
  client.drain();
  client.send("/ch/1/on", {{'i', 0}});
  std::optional<OscReceived> error = client.receive(2000, "/error");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->args, "s:not connected to a mixer");

  sim->command("silent off");
  ASSERT_TRUE(bridge->wait_for("mixer 127.0.0.2 online\n", 10000, bridge->output().find("offline"))) << bridge->output();
  EXPECT_EQ(sim_value(input_param(0, 6)), 1) << "the refused write never reached the mixer";
  ASSERT_TRUE(until(5000, [&] { return answer(client, "/ch/1/on").path == "/ch/1/on"; }));
  client.send("/ch/1/on", {{'i', 0}});
  EXPECT_TRUE(until(2000, [&] { return sim_value(input_param(0, 6)) == 0; }));
}

// The other two ways to a mixer: a search of given addresses, and the control service on
// this machine over TCP.
TEST_F(OscBridgeTest, FindsTheMixerByASearchOrOverTcp) {
  start({}, {"--scan", "127.0.0.3,127.0.0.2"});
  EXPECT_NE(bridge->output().find("mixer found: TAVRO8 at 127.0.0.2\n"), std::string::npos) << bridge->output();
  client.send("/ch/5/on", {{'i', 0}});
  EXPECT_TRUE(until(2000, [&] { return sim_value(input_param(4, 6)) == 0; }));
  bridge.reset();
  sim.reset();

  start({}, {"--transport", "tcp"}, {"--local"}, "mixer 127.0.0.1:8087 online\n");
  client.send("/ch/5/on", {{'i', 0}});
  EXPECT_TRUE(until(2000, [&] { return sim_value(input_param(4, 6)) == 0; }));
}

TEST_F(OscBridgeTest, EndsCleanlyOnSigterm) {
  start();
  EXPECT_EQ(bridge->stop(), 0);
  EXPECT_TRUE(bridge->wait_for("stopped\n", 1000)) << bridge->output();
}

}  // namespace
