// The three transports against real peers on loopback and a pseudo-terminal pair.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/base/console.h"
#include "core/base/link_wakeup.h"
#include "core/link/byte_fifo.h"
#include "core/link/net.h"
#include "core/link/protocol.h"
#include "core/link/transport.h"
#include "support/fake_clock.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

const Bytes QUERY = {0x80, 0x05, 0x06, 0x00, 0x00, 0x13, 0xC5};
const Bytes ANSWER = {0x80, 0x07, 0x06, 0x00, 0x00, 0x00, 0x00, 0x7F, 0x13};

struct RxBuffer {
  uint8_t storage[1024];
  ByteFifo fifo;
  RxBuffer() { byte_fifo_init(&fifo, storage, 1024, false); }
  Bytes take() {
    Bytes b(static_cast<size_t>(byte_fifo_count(&fifo)));
    byte_fifo_copy_at(&fifo, b.data(), static_cast<int>(b.size()), 0);
    byte_fifo_reset(&fifo);
    return b;
  }
};

// Polls the link until `want` bytes arrived or the time is up, sleeping on LinkWakeup
// like the main loop. Returns everything received.
Bytes poll_for(RxBuffer* rx, size_t want, std::chrono::milliseconds limit = 2000ms) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (static_cast<size_t>(byte_fifo_count(&rx->fifo)) < want && std::chrono::steady_clock::now() < deadline) {
    if (link_poll(&rx->fifo) == 0) link_wakeup_wait(20);
  }
  return rx->take();
}

class Transport : public ::testing::Test {
 protected:
  void TearDown() override {
    link_close();
    link_udp_read_on_loop(false);
    env_config = EnvConfig{};
    device_address = 0;
    while (link_wakeup_wait(0)) {
    }
  }
};

// ---- UDP ----

TEST_F(Transport, UdpSendsNothingBeforeADeviceIsChosen) {
  const int device = net_udp_bound(0x7F000003, DEVICE_PORT);
  ASSERT_GE(device, 0);
  env_config.transport = TRANSPORT_UDP;
  ASSERT_TRUE(link_open());
  link_send(QUERY.data(), 7);  // device_address is 0
  EXPECT_EQ(net_wait_readable(device, 200), 0);
  close(device);
}

// The threads of this process, and how often one went to sleep of its own accord.
std::vector<std::string> task_ids() {
  std::vector<std::string> ids;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ids.push_back(e.path().filename());
  return ids;
}
long voluntary_switches(const std::string& tid) {
  FILE* f = std::fopen(("/proc/self/task/" + tid + "/status").c_str(), "r");
  if (!f) return -1;
  long n = -1;
  char line[256];
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "voluntary_ctxt_switches: %ld", &n) == 1) break;
  std::fclose(f);
  return n;
}

// The program's address as the device sees it, learnt from the query that the link, open
// and pointed at the device at 127.0.0.3, sends to it.
struct ProgramAddress {
  uint32_t address = 0;
  uint16_t port = 0;
};
void hear_query(int device, ProgramAddress* program) {
  device_address = 0x7F000003;
  link_send(QUERY.data(), 7);
  ASSERT_EQ(net_wait_readable(device, 1000), 1);
  uint8_t got[64];
  ASSERT_EQ(net_receive_from(device, got, sizeof got, &program->address, &program->port), 7);
  EXPECT_EQ(Bytes(got, got + 7), QUERY);
}

TEST_F(Transport, UdpReceiverSleepsUntilADatagramComes) {
  const int device = net_udp_bound(0x7F000003, DEVICE_PORT);
  ASSERT_GE(device, 0);
  const std::vector<std::string> before = task_ids();
  env_config.transport = TRANSPORT_UDP;
  ASSERT_TRUE(link_open());
  std::string receiver;
  for (const std::string& id : task_ids())
    if (std::find(before.begin(), before.end(), id) == before.end()) receiver = id;
  ASSERT_FALSE(receiver.empty());
  ProgramAddress program;
  ASSERT_NO_FATAL_FAILURE(hear_query(device, &program));
  // Nothing arrives: the thread stays asleep (it woke every 10 ms to look at a flag).
  std::this_thread::sleep_for(50ms);
  const long asleep = voluntary_switches(receiver);
  std::this_thread::sleep_for(300ms);
  EXPECT_LE(voluntary_switches(receiver) - asleep, 2);
  // A datagram still wakes it at once, and closing ends it (TearDown would hang otherwise).
  RxBuffer rx;
  net_send_to(device, ANSWER.data(), 9, program.address, program.port);
  EXPECT_EQ(poll_for(&rx, 9), ANSWER);
  close(device);
}

TEST_F(Transport, UdpTalksToTheChosenDeviceAndHearsOnlyIt) {
  const int device = net_udp_bound(0x7F000003, DEVICE_PORT);
  const int stranger = net_udp_bound(0x7F000004, 0);
  ASSERT_GE(device, 0);
  ASSERT_GE(stranger, 0);
  env_config.transport = TRANSPORT_UDP;
  ASSERT_TRUE(link_open());
  EXPECT_EQ(link_udp_wait_fd(), -1);  // a receive thread reads the socket
  ProgramAddress program;
  ASSERT_NO_FATAL_FAILURE(hear_query(device, &program));

  RxBuffer rx;
  net_send_to(stranger, QUERY.data(), 7, program.address, program.port);  // not the device: dropped
  EXPECT_TRUE(poll_for(&rx, 1, 300ms).empty());
  net_send_to(device, ANSWER.data(), 9, program.address, program.port);
  EXPECT_EQ(poll_for(&rx, 9), ANSWER);

  // The device list reopened: nothing is sent and nothing heard.
  device_address = 0;
  link_send(QUERY.data(), 7);
  EXPECT_EQ(net_wait_readable(device, 200), 0);
  net_send_to(device, ANSWER.data(), 9, program.address, program.port);
  EXPECT_TRUE(poll_for(&rx, 1, 300ms).empty());
  close(device);
  close(stranger);
}

// Waits on the link's own socket, as the bridge's loop does, and polls while it is
// readable until `want` bytes arrived or a wait times out; notes the largest single poll.
Bytes poll_on_socket(RxBuffer* rx, int socket, size_t want, int* largest) {
  *largest = 0;
  while (static_cast<size_t>(byte_fifo_count(&rx->fifo)) < want && net_wait_readable(socket, 1000) == 1)
    *largest = std::max(*largest, link_poll(&rx->fifo));
  return rx->take();
}

// Read on the caller's loop: no receive thread and no LinkWakeup count; the socket is the
// descriptor to wait on, and a poll takes what is waiting, the device's only, in whole
// datagrams up to about a ring poll's share, leaving the rest readable.
TEST_F(Transport, UdpReadOnTheLoopTakesTheWaitingDatagramsItself) {
  const int device = net_udp_bound(0x7F000003, DEVICE_PORT);
  const int stranger = net_udp_bound(0x7F000004, 0);
  ASSERT_GE(device, 0);
  ASSERT_GE(stranger, 0);
  env_config.transport = TRANSPORT_UDP;
  link_udp_read_on_loop(true);
  ASSERT_TRUE(link_open());
  const int socket = link_udp_wait_fd();
  ASSERT_GE(socket, 0);
  ProgramAddress program;
  ASSERT_NO_FATAL_FAILURE(hear_query(device, &program));

  RxBuffer rx;
  int largest = 0;
  net_send_to(stranger, QUERY.data(), 7, program.address, program.port);
  net_send_to(device, ANSWER.data(), 9, program.address, program.port);
  EXPECT_EQ(poll_on_socket(&rx, socket, 9, &largest), ANSWER);
  EXPECT_FALSE(link_wakeup_wait(0));
  EXPECT_EQ(net_wait_readable(socket, 0), 0);

  // 40 answers of 9 bytes: a poll stops after the datagram that passes 320 bytes.
  for (int i = 0; i < 40; ++i) net_send_to(device, ANSWER.data(), 9, program.address, program.port);
  EXPECT_EQ(poll_on_socket(&rx, socket, 40 * 9, &largest).size(), 40u * 9);
  EXPECT_GT(largest, 0);
  EXPECT_LE(largest, 36 * 9);

  link_close();
  EXPECT_EQ(link_udp_wait_fd(), -1);
  close(device);
  close(stranger);
}

// ---- TCP (127.0.0.1:8087) ----

int tcp_listener(int backlog) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  const sockaddr_in a = net_address(LOOPBACK_ADDRESS, LOCAL_STREAM_PORT);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || listen(fd, backlog) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Polls (time standing still) until the state is reached or a real second passes.
bool tcp_reaches(int state, RxBuffer* rx, std::chrono::milliseconds limit = 1000ms) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    link_poll(&rx->fifo);
    if (link_tcp_state() == state) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

TEST_F(Transport, TcpRefusedConnectGoesIdleAndRetriesOnlyAfter5000ms) {
  FakeClock clock;
  env_config.transport = TRANSPORT_TCP;
  ASSERT_TRUE(link_open());
  EXPECT_EQ(link_tcp_state(), TCP_CONNECTING);
  RxBuffer rx;
  ASSERT_TRUE(tcp_reaches(TCP_IDLE, &rx));  // refused: nobody listens
  clock.advance(5000);
  EXPECT_EQ(link_poll(&rx.fifo), 0);
  EXPECT_EQ(link_tcp_state(), TCP_IDLE);  // not more than 5000 ms yet
  clock.advance(1);
  link_poll(&rx.fifo);
  uint32_t since = 0;
  EXPECT_EQ(link_tcp_state(&since), TCP_CONNECTING);
  EXPECT_EQ(since, clock.now());
}

TEST_F(Transport, TcpHungConnectIsRestartedAfter2000ms) {
  FakeClock clock;
  // A listener whose accept queue is full: further connects neither complete nor fail.
  const int listener = tcp_listener(0);
  ASSERT_GE(listener, 0);
  const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const sockaddr_in service = net_address(LOOPBACK_ADDRESS, LOCAL_STREAM_PORT);
  connect(filler, reinterpret_cast<const sockaddr*>(&service), sizeof service);
  std::this_thread::sleep_for(50ms);

  env_config.transport = TRANSPORT_TCP;
  ASSERT_TRUE(link_open());
  const uint32_t started = clock.now();
  RxBuffer rx;
  EXPECT_FALSE(tcp_reaches(TCP_CONNECTED, &rx, 300ms));
  EXPECT_FALSE(tcp_reaches(TCP_IDLE, &rx, 10ms));
  clock.advance(2000);
  link_poll(&rx.fifo);
  uint32_t since = 0;
  EXPECT_EQ(link_tcp_state(&since), TCP_CONNECTING);
  EXPECT_EQ(since, started);  // still the first attempt
  clock.advance(1);
  link_poll(&rx.fifo);
  EXPECT_EQ(link_tcp_state(&since), TCP_CONNECTING);
  EXPECT_EQ(since, clock.now());  // a new attempt

  // Once the queue has room the new attempt completes (the kernel repeats its SYN).
  const int first = accept(listener, nullptr, nullptr);
  EXPECT_TRUE(tcp_reaches(TCP_CONNECTED, &rx, 5000ms));
  close(first);
  close(filler);
  close(listener);
}

TEST_F(Transport, TcpCarriesFramesAndGoesIdleWhenThePeerCloses) {
  FakeClock clock;
  const int listener = tcp_listener(4);
  ASSERT_GE(listener, 0);
  env_config.transport = TRANSPORT_TCP;
  ASSERT_TRUE(link_open());
  RxBuffer rx;
  ASSERT_TRUE(tcp_reaches(TCP_CONNECTED, &rx));
  const int peer = accept(listener, nullptr, nullptr);
  ASSERT_GE(peer, 0);

  link_send(QUERY.data(), 7);
  uint8_t got[16];
  ASSERT_EQ(recv(peer, got, sizeof got, 0), 7);
  EXPECT_EQ(Bytes(got, got + 7), QUERY);
  ASSERT_EQ(send(peer, ANSWER.data(), 9, 0), 9);
  EXPECT_EQ(poll_for(&rx, 9), ANSWER);

  close(peer);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(link_poll(&rx.fifo), 0);
  EXPECT_EQ(link_tcp_state(), TCP_IDLE);
  clock.advance(5000);
  link_poll(&rx.fifo);
  EXPECT_EQ(link_tcp_state(), TCP_IDLE);
  clock.advance(1);
  link_poll(&rx.fifo);
  EXPECT_NE(link_tcp_state(), TCP_IDLE);  // connecting again (the listener is still there)

  // Closed for good: nothing is polled or sent any more.
  link_close();
  EXPECT_EQ(link_tcp_state(), -1);
  EXPECT_EQ(link_poll(&rx.fifo), 0);
  link_send(QUERY.data(), 7);
  close(listener);
}

// ---- serial over a pseudo-terminal pair ----

struct Pty {
  int master = -1, slave = -1;
  char name[128] = {};
  Pty() { openpty(&master, &slave, name, nullptr, nullptr); }
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
};

std::string open_serial(const char* path) {
  std::FILE* out = std::tmpfile();
  console_set_stream(out);
  env_config.transport = TRANSPORT_SERIAL;
  env_config.serial_path = path;
  link_open();
  console_set_stream(nullptr);
  std::rewind(out);
  char line[256] = {};
  const std::string text = std::fgets(line, sizeof line, out) ? line : "";
  std::fclose(out);
  return text;
}

TEST_F(Transport, SerialMissingDeviceFailsAndStaysSilent) {
  EXPECT_EQ(open_serial("/dev/tavro8-no-such-port"), "open serial port '/dev/tavro8-no-such-port' fail\r\n");
  RxBuffer rx;
  EXPECT_EQ(link_poll(&rx.fifo), 0);
  link_send(QUERY.data(), 7);
}

TEST_F(Transport, SerialIsRaw8N1AndCarriesBytesBothWays) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  EXPECT_EQ(open_serial(pty.name), std::string("open serial port '") + pty.name + "' success!\r\n");
  termios tio{};
  ASSERT_EQ(tcgetattr(pty.slave, &tio), 0);
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);

  ASSERT_EQ(write(pty.master, QUERY.data(), 7), 7);
  RxBuffer rx;
  EXPECT_EQ(poll_for(&rx, 7), QUERY);
  link_send(ANSWER.data(), 9);
  uint8_t got[16];
  ASSERT_EQ(read(pty.master, got, sizeof got), 9);
  EXPECT_EQ(Bytes(got, got + 9), ANSWER);
}

TEST_F(Transport, SerialSendReturnsOnlyWhenEveryByteIsOut) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  open_serial(pty.name);
  // Far more than the terminal buffers hold: the writes come back incomplete and the
  // send keeps going while the other end reads slowly.
  Bytes big(64 * 1024);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 13);
  Bytes received;
  std::thread reader([&] {
    std::this_thread::sleep_for(100ms);
    uint8_t chunk[1000];
    while (received.size() < big.size()) {
      pollfd p{pty.master, POLLIN, 0};
      if (poll(&p, 1, 3000) <= 0) break;
      const ssize_t n = read(pty.master, chunk, sizeof chunk);
      if (n <= 0) break;
      received.insert(received.end(), chunk, chunk + n);
    }
  });
  link_send(big.data(), static_cast<int>(big.size()));
  reader.join();
  EXPECT_EQ(received, big);
}

TEST_F(Transport, SerialRingKeeps1023BytesAndPollsMove320AtATime) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  open_serial(pty.name);
  Bytes flood(2000, 0x55);
  ASSERT_EQ(write(pty.master, flood.data(), flood.size()), static_cast<ssize_t>(flood.size()));
  std::this_thread::sleep_for(300ms);  // the reader takes it all; the ring keeps 1023
  RxBuffer rx;
  std::vector<int> moved;
  while (int n = link_poll(&rx.fifo)) moved.push_back(n);
  EXPECT_EQ(moved, (std::vector<int>{320, 320, 320, 63}));
}

// Whether this process still has the device open.
bool holds_open(const std::string& path) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) == path) return true;
  }
  return false;
}

TEST_F(Transport, SerialDeviceRemovedReleasesThePortAndEndsTheLinkQuietly) {
  auto* pty = new Pty;
  ASSERT_GE(pty->master, 0);
  const std::string path = pty->name;
  open_serial(pty->name);
  ASSERT_EQ(write(pty->master, QUERY.data(), 7), 7);
  RxBuffer rx;
  EXPECT_EQ(poll_for(&rx, 7), QUERY);
  close(pty->slave);
  pty->slave = -1;
  EXPECT_TRUE(holds_open(path));  // the transport's own descriptor
  delete pty;                     // the other end is gone, as when the adapter is pulled
  std::this_thread::sleep_for(300ms);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(link_poll(&rx.fifo), 0);
  EXPECT_FALSE(holds_open(path));
  link_send(QUERY.data(), 7);  // does nothing, and does not hang
  link_close();
}

}  // namespace
