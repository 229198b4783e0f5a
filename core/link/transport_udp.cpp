// UDP transport: datagrams to the chosen device's port 8086, answers collected by a
// receive thread into a byte ring, or read from the socket by link_poll itself when the
// caller's loop watches the socket (link_udp_read_on_loop).
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <new>

#include "core/base/link_wakeup.h"
#include "core/base/thread.h"
#include "core/link/frame.h"
#include "core/link/net.h"
#include "core/link/protocol.h"
#include "core/link/transport.h"
#include "core/link/transport_kinds.h"

namespace {

constexpr int UDP_DATAGRAM_MAX = 1024;
// Datagrams one poll reads at most without a receive thread, so that a stranger's flood
// still ends the call.
constexpr int DATAGRAMS_PER_POLL = 64;

struct UdpTransport {
  int socket = -1;  // closed by the receive thread when it ends (or by udp_close without one)
  uint8_t datagram[UDP_DATAGRAM_MAX];
  ByteRing ring;
  uint8_t ring_storage[BYTE_RING_CAPACITY];
  ThreadId thread = 0;
  std::atomic<bool> running{false};
  bool on_loop = false;  // no receive thread: link_poll reads the socket
};

UdpTransport* g_udp = nullptr;
bool g_read_on_loop = false;

// Whether a datagram from `sender` is heard: only the chosen device's are.
bool from_device(long size, uint32_t sender) {
  const uint32_t device = device_address.load(std::memory_order_relaxed);
  return size > 0 && device != 0 && sender == device;
}

// The thread sleeps until a datagram comes or udp_close shuts the socket down. The socket
// has no local port before the first send; until then the wait simply goes on (Linux
// reports no error for it), so the thread neither spins nor ends.
void udp_receive_thread(void* arg) {
  auto* t = static_cast<UdpTransport*>(arg);
  while (t->running.load(std::memory_order_acquire)) {
    const int ready = net_wait_readable(t->socket, -1);
    if (ready < 0) {  // a pending socket error: take it, and do not spin on it
      int error = 0;
      socklen_t size = sizeof error;
      getsockopt(t->socket, SOL_SOCKET, SO_ERROR, &error, &size);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ready != 1) continue;
    uint32_t sender = 0;
    const long n = net_receive_from(t->socket, t->datagram, UDP_DATAGRAM_MAX, &sender);
    if (!from_device(n, sender)) continue;
    byte_ring_push_bytes(&t->ring, t->datagram, static_cast<int>(n));
    link_wakeup_release();
  }
  close(t->socket);
  t->socket = -1;
}

bool udp_open() {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  auto* t = new (std::nothrow) UdpTransport;
  if (!t) {
    close(fd);
    return false;
  }
  t->socket = fd;
  t->on_loop = g_read_on_loop;
  byte_ring_init(&t->ring, t->ring_storage, BYTE_RING_CAPACITY);
  t->running.store(true, std::memory_order_release);
  if (!t->on_loop && thread_start(&t->thread, udp_receive_thread, t) != 0) {
    close(fd);
    delete t;
    return false;
  }
  g_udp = t;
  return true;
}

void udp_send(const uint8_t* bytes, int length) {
  const uint32_t device = device_address.load(std::memory_order_relaxed);
  if (!g_udp || g_udp->socket < 0 || device == 0) return;  // demo mode, or no device chosen yet
  net_send_to(g_udp->socket, bytes, length, device, DEVICE_PORT);
}

// Without a receive thread: the datagrams waiting in the socket, whole, up to about
// LINK_POLL_MAX bytes a call as from the ring, and while the buffer has room for a frame
// (the device sends one a datagram). What stays behind keeps the socket readable, so the
// loop's next wait returns at once. A pending socket error is taken by the read that
// reports it, so the descriptor does not stay ready for it.
int socket_poll(UdpTransport* t, ByteFifo* buffer) {
  int taken = 0;
  for (int reads = 0; reads < DATAGRAMS_PER_POLL && taken < LINK_POLL_MAX && byte_fifo_free(buffer) >= FRAME_CAPACITY;
       ++reads) {
    uint32_t sender = 0;
    const long n = net_receive_waiting(t->socket, t->datagram, UDP_DATAGRAM_MAX, &sender);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (!from_device(n, sender)) continue;
    transport_deliver(buffer, t->datagram, static_cast<int>(n));
    taken += static_cast<int>(n);
  }
  return taken;
}

int udp_poll(ByteFifo* buffer) {
  if (!g_udp) return 0;
  return g_udp->on_loop ? socket_poll(g_udp, buffer) : transport_ring_poll(&g_udp->ring, buffer);
}

void udp_close() {
  if (!g_udp) return;
  // Ends the thread's wait; before `running` drops, while the thread still owns the socket.
  shutdown(g_udp->socket, SHUT_RDWR);
  g_udp->running.store(false, std::memory_order_release);
  thread_join(g_udp->thread);
  if (g_udp->socket >= 0) close(g_udp->socket);
  delete g_udp;
  g_udp = nullptr;
}

}  // namespace

const TransportOps transport_udp_ops = {udp_open, udp_send, udp_poll, udp_close};

void link_udp_read_on_loop(bool on) { g_read_on_loop = on; }

int link_udp_wait_fd() { return g_udp && g_udp->on_loop ? g_udp->socket : -1; }
