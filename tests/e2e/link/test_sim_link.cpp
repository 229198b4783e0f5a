// The link's connection side against the stand-in tavro8-sim: the local-service probes
// and the discovery, plus the stand-in's own command line and lifecycle.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/base/console.h"
#include "core/base/env_config.h"
#include "core/link/byte_fifo.h"
#include "core/link/discovery.h"
#include "core/link/frame.h"
#include "core/link/local_probe.h"
#include "core/link/net.h"
#include "core/link/protocol.h"
#include "core/link/transport.h"
#include "support/sim_process.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// Seven bytes; the send over TCP further down passes that count as a literal, so the two must
// change together.
const Bytes QUERY = {0x80, 0x05, 0x06, 0x00, 0x00, 0x13, 0xC5};

// Runs one discovery over exactly the given addresses, which are in host byte order: 0x7F000002 is
// 127.0.0.2. Console text goes to a temporary file so it stays out of the test's output.
std::vector<DeviceEntry> discover(const std::vector<uint32_t>& scan) {
  env_config.scan_addresses = scan;
  std::FILE* sink = std::tmpfile();
  console_set_stream(sink);
  std::vector<DeviceEntry> found = device_discover();
  // The console lets go of the file before it is closed; otherwise it would keep a dangling
  // stream.
  console_set_stream(nullptr);
  std::fclose(sink);
  // This resets the whole config, not just the scan list, so a transport set before the call is
  // lost as well.
  env_config = EnvConfig{};
  return found;
}

TEST(LocalProbe, FindsTheLocalServiceAndNothingWithoutIt) {
  // Nothing listens: the refusal of the first query ends the probe.
  const LocalProbeResult nobody = probe_local_service_detail();
  EXPECT_FALSE(nobody.answered);
  EXPECT_TRUE(nobody.refused);
  EXPECT_EQ(nobody.queries, 1);
  EXPECT_FALSE(probe_local_service());
  SimProcess sim({"--local"});
  ASSERT_TRUE(sim.ready()) << sim.errors();
  const LocalProbeResult service = probe_local_service_detail();
  EXPECT_TRUE(service.answered);
  EXPECT_EQ(service.queries, 1);
  EXPECT_TRUE(probe_local_service());
}

TEST(LocalProbe, RemotePersonaDoesNotCountAsLocal) {
  SimProcess sim({"--address", "127.0.0.1"});  // a device at 127.0.0.1, not the service
  ASSERT_TRUE(sim.ready()) << sim.errors();
  // Something listens but never answers the probe: all three waits are spent.
  const LocalProbeResult silent = probe_local_service_detail();
  EXPECT_FALSE(silent.answered);
  EXPECT_FALSE(silent.refused);
  EXPECT_EQ(silent.queries, 3);
}

TEST(LocalProbe, FailsWhenItsPortIsTaken) {
  // The service is up, so the false results below come from the held port and not from a missing
  // service.
  SimProcess sim({"--local"});
  ASSERT_TRUE(sim.ready());
  const int holder = net_udp_bound(LOOPBACK_ADDRESS, PROBE_PORT);
  ASSERT_GE(holder, 0);
  EXPECT_FALSE(probe_local_service());
  EXPECT_FALSE(wait_for_service());
  close(holder);
}

TEST(WaitForService, ReturnsAfterThreeAnswersOfALateService) {
  bool result = false;
  // The thread writes result and the test reads it only after join, so a plain bool is enough.
  std::thread waiter([&] { result = wait_for_service(); });
  std::this_thread::sleep_for(500ms);  // nobody answers yet
  SimProcess sim({"--local", "--log"});
  ASSERT_TRUE(sim.ready());
  waiter.join();
  EXPECT_TRUE(result);
  sim.stop();
  // Three queries answered (and perhaps one more that was in flight at the start).
  size_t answers = 0;
  // The pattern carries the first three bytes of an answer, 80 07 06, as the log prints them in
  // hex. Stepping at by one after a match keeps the next search from finding the same line again.
  for (size_t at = 0; (at = sim.output().find("S udp 127.0.0.1:1080 800706", at)) != std::string::npos; ++at)
    ++answers;
  EXPECT_GE(answers, 3u);
  EXPECT_LE(answers, 4u);
}

TEST(Discovery, FindsTheStandInByItsNameAndOnlyCompatibleOnes) {
  SimProcess mixer({"--name", "Stage left"});                          // 127.0.0.2
  SimProcess unnamed({"--address", "127.0.0.3", "--name", "unnamed"});
  // It does answer at its address, but with another identity, so it must be missing from the list.
  SimProcess foreign({"--address", "127.0.0.4", "--identity", "E002:21"});
  ASSERT_TRUE(mixer.ready() && unnamed.ready() && foreign.ready());
  // Five queries for two entries: .4 is incompatible, nobody was started at .5, and .2 is asked
  // twice.
  auto found = discover({0x7F000002, 0x7F000003, 0x7F000004, 0x7F000005, 0x7F000002});
  ASSERT_EQ(found.size(), 2u);  // the second query to 127.0.0.2 is answered but listed once
  // Two processes answer in no fixed order.
  std::sort(found.begin(), found.end(), [](const DeviceEntry& a, const DeviceEntry& b) { return a.address < b.address; });
  EXPECT_EQ(found[0].address, 0x7F000002u);
  EXPECT_STREQ(found[0].name, "Stage left");
  EXPECT_EQ(found[1].address, 0x7F000003u);
  // A device whose name is set to "unnamed" is listed under the product name instead.
  EXPECT_STREQ(found[1].name, "TAVRO8");
}

TEST(Discovery, LoopbackAdapterIsScannedAndSilentDevicesAreNotListed) {
  const std::vector<uint32_t> adapters = discovery_adapter_targets();  // (nothing is sent to them here)
  EXPECT_NE(std::find(adapters.begin(), adapters.end(), 0x7F0000FFu), adapters.end());
  SimProcess mixer({});
  ASSERT_TRUE(mixer.ready());
  mixer.command("silent on");
  ASSERT_TRUE(mixer.wait_for("ok\n", 2000));
  EXPECT_TRUE(discover({0x7F000002}).empty());
  mixer.command("silent off");
  // The first ok is still in the collected output, so only two in a row prove that the second
  // command was carried out.
  ASSERT_TRUE(mixer.wait_for("ok\nok\n", 2000));
  EXPECT_EQ(discover({0x7F000002}).size(), 1u);
}

TEST(Discovery, AsksAgainSoOneLostQueryDoesNotHideADevice) {
  // A device whose first query (or its answer) is lost on the way: it answers from the
  // second query on.
  const int device = net_udp_bound(0x7F000005, DEVICE_PORT);
  ASSERT_GE(device, 0);
  int queries = 0;
  std::thread answering([&] {
    uint8_t query[64];
    // A full second without a query ends the loop, which is what lets the join below return.
    while (net_wait_readable(device, 1000) == 1) {
      uint32_t sender = 0;
      uint16_t port = 0;
      // The count goes up only when something was received, since || stops at a failed receive.
      // The first query gets no answer; later ones do.
      if (net_receive_from(device, query, sizeof query, &sender, &port) < 1 || ++queries == 1) continue;
      // The device code goes high byte first, and the name closes the payload without a
      // terminating zero, so its length follows from sizeof payload.
      const uint8_t payload[] = {0, DEVICE_CODE >> 8, DEVICE_CODE & 0xFF, DEVICE_TYPE, 0, 'F', 'O', 'H'};
      uint8_t frame[FRAME_CAPACITY];
      const int length = frame_build(frame, FRAME_CAPACITY, CMD_IDENTIFY, payload, sizeof payload);
      net_send_to(device, frame, length, sender, port);
    }
  });
  const auto found = discover({0x7F000005});
  // Joining first means the thread has finished with the socket before it is closed, and makes
  // queries safe to read.
  answering.join();
  close(device);
  EXPECT_GE(queries, 2);
  ASSERT_EQ(found.size(), 1u);  // answered more than once, listed once
  EXPECT_STREQ(found[0].name, "FOH");
}

TEST(StandIn, ServesTheLinkOverUdpAndTcp) {
  SimProcess sim({"--local"});
  ASSERT_TRUE(sim.ready());
  // The TCP transport reaches the local persona's stream service.
  env_config.transport = TRANSPORT_TCP;
  ASSERT_TRUE(link_open());
  uint8_t storage[1024];
  ByteFifo rx;
  byte_fifo_init(&rx, storage, 1024, false);
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  bool sent = false;
  while (byte_fifo_count(&rx) < 9 && std::chrono::steady_clock::now() < deadline) {
    link_poll(&rx);
    // The connect completes while the link is being polled, so the query waits for the connected
    // state and then goes out once.
    if (!sent && link_tcp_state() == TCP_CONNECTED) {
      link_send(QUERY.data(), 7);
      sent = true;
    }
    std::this_thread::sleep_for(5ms);
  }
  uint8_t got[9];
  // If the deadline passed with fewer than 9 bytes, the copy comes up short and the test stops
  // here.
  ASSERT_EQ(byte_fifo_copy_at(&rx, got, 9, 0), 9);
  EXPECT_EQ(Bytes(got, got + 9), (Bytes{0x80, 0x07, 0x06, 0x00, 0x00, 0x00, 0x00, 0x7F, 0x13}));
  link_close();
  // The config is shared by the whole process; without the reset a later test would start out with
  // TCP selected.
  env_config = EnvConfig{};
}

TEST(StandIn, CommandLineErrorsAreExplained) {
  // Each entry is one complete command line with one mistake: an identity lacking its second part,
  // a drop rate just above 100, a negative delay, options that exclude each other, a missing value
  // and so on.
  const std::vector<std::vector<std::string>> wrong = {
      {"--identity", "E002"}, {"--drop", "101"}, {"--delay", "-1"}, {"--address", "nowhere"},
      {"--name", std::string(247, 'x')}, {"--bogus"}, {"--local", "--address", "127.0.0.3"}, {"--name"},
      {"--password", ""},   {"--password", "with space"}};
  for (const auto& args : wrong) {
    SimProcess sim(args);
    EXPECT_FALSE(sim.ready());
    // Status 2 stands for a bad command line; a port that cannot be bound ends with 1, as the busy
    // port test shows.
    EXPECT_EQ(sim.wait_exit(2000), 2) << args[0];
    EXPECT_NE(sim.errors().find("usage: tavro8-sim"), std::string::npos) << sim.errors();
  }
}

TEST(StandIn, EndsOnQuitOrSigtermButNotAtTheEndOfInput) {
  {
    SimProcess sim({});
    ASSERT_TRUE(sim.ready());
    // Bad commands get an error line but do not end the process: quit still works afterwards and
    // gives status 0.
    sim.command("frobnicate");
    EXPECT_TRUE(sim.wait_for("error: unknown command 'frobnicate'\n", 2000));
    sim.command("silent maybe");
    EXPECT_TRUE(sim.wait_for("error: usage: silent on|off\n", 2000));
    sim.command("quit");
    EXPECT_EQ(sim.wait_exit(2000), 0);
  }
  {
    SimProcess sim({});
    ASSERT_TRUE(sim.ready());
    sim.close_input();
    EXPECT_EQ(sim.wait_exit(300), -1);  // still running without input
    EXPECT_EQ(discover({0x7F000002}).size(), 1u);
    EXPECT_EQ(sim.stop(), 0);  // SIGTERM: a clean end
  }
}

TEST(StandIn, BusyPortIsReported) {
  SimProcess first({});
  ASSERT_TRUE(first.ready());
  SimProcess second({});
  EXPECT_FALSE(second.ready());
  EXPECT_EQ(second.wait_exit(2000), 1);
  EXPECT_NE(second.errors().find("cannot listen on UDP 127.0.0.2:8086"), std::string::npos);
}

TEST(StandIn, DropAndDelayShapeTheAnswers) {
  SimProcess slow({"--delay", "300"});
  ASSERT_TRUE(slow.ready());
  // Discovery waits 200 ms, then 200 ms per reply: a reply 300 ms late is still heard.
  EXPECT_EQ(discover({0x7F000002}).size(), 1u);
  slow.stop();
  SimProcess lossy({"--drop", "100", "--log"});
  ASSERT_TRUE(lossy.ready());
  EXPECT_TRUE(discover({0x7F000002}).empty());
  lossy.stop();
  // An empty list alone could also mean that no query arrived; the log line shows that one did and
  // was dropped on purpose.
  EXPECT_NE(lossy.output().find("R-drop udp 127.0.0.1:"), std::string::npos) << lossy.output();
}

}  // namespace
