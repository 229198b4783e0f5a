/*
 * Carries frames between the simulator and its clients, over UDP and, in local mode, also TCP. The
 * main loop collects descriptors with sim_net_add_pollfds, polls, and passes the results to
 * sim_net_handle, which extracts frames and gives them to the handler. Replies go through
 * sim_send, which may drop a frame, queue it in g_delayed for sim_net_flush, or transmit it at
 * once. g_clients owns every client; anything that outlives a read refers to clients by id,
 * because a read can delete them.
 */
#include "sim/sim_net.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <random>
#include <string>

#include "core/base/clock.h"
#include "core/link/frame.h"
#include "core/link/link_dump.h"
#include "core/link/net.h"
#include "core/link/protocol.h"
#include "sim/sim_state.h"

namespace {

constexpr int UDP_PEERS_MAX = 64;  // the oldest UDP peer is forgotten beyond this

struct DelayedFrame {
  uint32_t due = 0;
  // An id rather than a pointer, since the client may be gone when the frame falls due;
  // find_client then returns null and the frame is discarded.
  int client_id = 0;
  std::vector<uint8_t> bytes;
};

int g_udp = -1;
int g_listener = -1;
std::vector<SimClient*> g_clients;
std::deque<DelayedFrame> g_delayed;
SimFrameHandler g_handler = nullptr;
// Counts up and is not reused for later clients, so an old id cannot reach a newer one.
int g_next_id = 1;
std::mt19937 g_random{std::random_device{}()};
uint8_t g_frame[FRAME_CAPACITY];

bool lost() {
  const int share = sim.options.drop_percent;
  // The draw lies in 0..99, so 100 percent loses everything, and 0 skips the draw.
  return share > 0 && static_cast<int>(g_random() % 100) < share;
}

void log_frame(const char* what, const SimClient* peer, const uint8_t* frame, int length) {
  if (!sim.options.log) return;
  char address[16];
  net_format(peer->address, address);
  const std::string prefix = std::string(what) + " " + (peer->stream ? "tcp " : "udp ") + address + ":" +
                             std::to_string(peer->port) + " ";
  std::fputs(link_dump_text(prefix.c_str(), frame, length, tick_ms(), nullptr).c_str(), stdout);
}

void transmit(SimClient* to, const uint8_t* bytes, int length) {
  log_frame("S", to, bytes, length);
  if (!to->stream) {
    net_send_to(g_udp, bytes, length, to->address, to->port);
    return;
  }
  int sent = 0;
  for (int waits = 0; sent < length && waits < 10;) {
    // A stream may accept only part of a frame, so the loop goes on from what was sent.
    // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE would end the
    // process.
    const long n = send(to->fd, bytes + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<int>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{to->fd, POLLOUT, 0};
      // Ten waits of at most 10 ms limit how long one stalled client can hold up the main loop, to
      // about 100 ms.
      poll(&p, 1, 10);
      ++waits;
    } else {
      return;  // the connection is gone; its next read removes it
    }
  }
}

SimClient* find_client(int id) {
  for (SimClient* c : g_clients)
    if (c->id == id) return c;
  return nullptr;
}

void remove_client(SimClient* client) {
  for (size_t i = 0; i < g_clients.size(); ++i) {
    if (g_clients[i] != client) continue;
    g_clients.erase(g_clients.begin() + static_cast<long>(i));
    break;
  }
  if (client->fd >= 0) close(client->fd);
  // The pointer is dead from here on, so callers must return or leave their loop at once.
  delete client;
}

SimClient* udp_client(uint32_t address, uint16_t port) {
  for (SimClient* c : g_clients)
    if (!c->stream && c->address == address && c->port == port) return c;
  int udp_peers = 0;
  for (SimClient* c : g_clients) udp_peers += c->stream ? 0 : 1;
  if (udp_peers >= UDP_PEERS_MAX) {
    for (SimClient* c : g_clients) {
      if (c->stream) continue;
      // Clients are appended as they appear, so the first UDP entry is the one known longest,
      // however recently it sent. The break is required because the removal invalidates the loop's
      // iterator.
      remove_client(c);
      break;
    }
  }
  auto* client = new SimClient;
  client->id = g_next_id++;
  client->address = address;
  client->port = port;
  g_clients.push_back(client);
  return client;
}

void receive_frame(void* context, const uint8_t* frame, int length) {
  auto* from = static_cast<SimClient*>(context);
  // Loss is applied to whole extracted frames, so a dropped one does not disturb the framing of
  // the bytes after it.
  if (lost()) {
    log_frame("R-drop", from, frame, length);
    return;
  }
  log_frame("R", from, frame, length);
  if (g_handler) g_handler(from, frame, length);
}

void read_udp() {
  uint8_t datagram[2048];
  uint32_t sender = 0;
  uint16_t sender_port = 0;
  const long n = net_receive_from(g_udp, datagram, sizeof datagram, &sender, &sender_port);
  if (n <= 0) return;
  // The remote persona is a device on the network: it does not answer the local probe.
  if (!sim.options.local && sender_port == PROBE_PORT) return;
  SimClient* from = udp_client(sender, sender_port);
  // The FIFO lasts for this datagram only, so a frame split across two datagrams is not joined.
  ByteFifo fifo;
  byte_fifo_init(&fifo, datagram, static_cast<int>(n), false);
  fifo.full = true;  // the datagram itself is the FIFO's content
  frame_extract_all(&fifo, g_frame, receive_frame, from);
}

void accept_stream() {
  sockaddr_in peer{};
  socklen_t size = sizeof peer;
  const int fd = accept4(g_listener, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return;
  auto* client = new SimClient;
  client->id = g_next_id++;
  client->stream = true;
  client->fd = fd;
  client->address = ntohl(peer.sin_addr.s_addr);
  client->port = ntohs(peer.sin_port);
  byte_fifo_init(&client->rx, client->rx_storage, SIM_STREAM_BUFFER, false);
  g_clients.push_back(client);
}

void read_stream(SimClient* client) {
  uint8_t piece[SIM_STREAM_BUFFER];
  const int room = byte_fifo_free(&client->rx);
  // Asking for 0 bytes would return 0 and look like a closed connection, so at least one byte is
  // requested even when the buffer is full.
  const long n = recv(client->fd, piece, static_cast<size_t>(room > 0 ? room : 1), 0);
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
    remove_client(client);
    return;
  }
  if (n < 0) return;
  // If the bytes do not fit, the buffered input is thrown away and extraction starts over with
  // what arrives next.
  if (!byte_fifo_write(&client->rx, piece, static_cast<int>(n))) byte_fifo_reset(&client->rx);
  frame_extract_all(&client->rx, g_frame, receive_frame, client);
}

}  // namespace

bool sim_net_open() {
  const uint32_t address = sim.options.local ? LOOPBACK_ADDRESS : sim.options.address;
  char text[16];
  net_format(address, text);
  g_udp = net_udp_bound(address, DEVICE_PORT);
  if (g_udp < 0) {
    std::fprintf(stderr, "tavro8-sim: cannot listen on UDP %s:%u\n", text, DEVICE_PORT);
    return false;
  }
  // The remote persona has no TCP side; g_listener stays -1.
  if (!sim.options.local) return true;
  g_listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int on = 1;
  const sockaddr_in local = net_address(LOOPBACK_ADDRESS, LOCAL_STREAM_PORT);
  // SO_REUSEADDR lets a restarted simulator bind while connections of the previous run are still
  // in TIME_WAIT.
  if (g_listener < 0 || setsockopt(g_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      bind(g_listener, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 || listen(g_listener, 8) != 0) {
    std::fprintf(stderr, "tavro8-sim: cannot listen on TCP 127.0.0.1:%u\n", LOCAL_STREAM_PORT);
    sim_net_close();
    return false;
  }
  return true;
}

void sim_net_close() {
  while (!g_clients.empty()) remove_client(g_clients.back());
  if (g_udp >= 0) close(g_udp);
  if (g_listener >= 0) close(g_listener);
  g_udp = g_listener = -1;
  g_delayed.clear();
}

void sim_net_set_handler(SimFrameHandler handler) { g_handler = handler; }

void sim_net_add_pollfds(std::vector<pollfd>* fds) {
  fds->push_back({g_udp, POLLIN, 0});
  // The slot is filled even without a listener, because sim_net_handle expects the streams from
  // index 2. poll ignores negative descriptors.
  fds->push_back({g_listener, static_cast<short>(g_listener >= 0 ? POLLIN : 0), 0});
  for (const SimClient* c : g_clients)
    if (c->stream) fds->push_back({c->fd, POLLIN, 0});
}

void sim_net_handle(const pollfd* fds, int count) {
  if (count < 2) return;
  if (fds[0].revents & POLLIN) read_udp();
  if (fds[1].revents & POLLIN) accept_stream();
  // The stream clients as they were when the descriptors were collected (reads may
  // remove some, accepts add new ones at the end).
  std::vector<int> ready;
  for (int i = 2; i < count; ++i)
    if (fds[i].revents)
      for (const SimClient* c : g_clients)
        if (c->stream && c->fd == fds[i].fd) ready.push_back(c->id);
  for (const int id : ready)
    if (SimClient* c = find_client(id)) read_stream(c);
}

int sim_net_wait_ms(int limit) {
  if (g_delayed.empty()) return limit;
  // The signed difference stays right when the tick counter wraps: due 5 at tick 0xFFFFFFFB leaves
  // 10 ms.
  const int32_t left = static_cast<int32_t>(g_delayed.front().due - tick_ms());
  if (left <= 0) return 0;
  return left < limit ? left : limit;
}

void sim_net_flush() {
  while (!g_delayed.empty() && static_cast<int32_t>(g_delayed.front().due - tick_ms()) <= 0) {
    const DelayedFrame f = std::move(g_delayed.front());
    g_delayed.pop_front();
    if (SimClient* to = find_client(f.client_id)) transmit(to, f.bytes.data(), static_cast<int>(f.bytes.size()));
  }
}

void sim_send(SimClient* to, const uint8_t* frame, int length) {
  if (lost()) {
    log_frame("S-drop", to, frame, length);
    return;
  }
  if (sim.options.delay_ms > 0) {
    // The bytes are copied because the caller's frame buffer is usually on its stack.
    g_delayed.push_back({tick_ms() + static_cast<uint32_t>(sim.options.delay_ms), to->id,
                         std::vector<uint8_t>(frame, frame + length)});
    return;
  }
  transmit(to, frame, length);
}

void sim_reply(SimClient* to, uint8_t command, const uint8_t* payload, int length) {
  uint8_t frame[FRAME_CAPACITY];
  const int n = frame_build(frame, FRAME_CAPACITY, command, payload, length);
  if (n > 0) sim_send(to, frame, n);
}

void sim_reply_later(SimClient* to, uint8_t command, const uint8_t* payload, int length, uint32_t delay_ms) {
  uint8_t frame[FRAME_CAPACITY];
  const int n = frame_build(frame, FRAME_CAPACITY, command, payload, length);
  // Loss is decided now, so a frame that enters the queue is not subject to a second draw when it
  // is sent.
  if (n <= 0 || lost()) return;
  const uint32_t due = tick_ms() + delay_ms + static_cast<uint32_t>(sim.options.delay_ms);
  // The queue stays ordered by time due.
  auto at = g_delayed.begin();
  while (at != g_delayed.end() && static_cast<int32_t>(at->due - due) <= 0) ++at;
  g_delayed.insert(at, DelayedFrame{due, to->id, std::vector<uint8_t>(frame, frame + n)});
}

// This is the live list; code that may add or remove clients while walking it needs a copy.
const std::vector<SimClient*>& sim_clients() { return g_clients; }
