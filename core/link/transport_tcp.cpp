// TCP transport: a stream to the control service on this machine. No thread: the
// connection advances through idle, connecting and connected only when polled.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "core/base/clock.h"
#include "core/link/link_dump.h"
#include "core/link/net.h"
#include "core/link/protocol.h"
#include "core/link/transport.h"
#include "core/link/transport_kinds.h"

namespace {

struct TcpTransport {
  int state = TCP_IDLE;
  uint32_t state_time = 0;  // tick of the last state change
  int socket = -1;
  uint8_t buffer[TCP_RECEIVE_MAX];
};

TcpTransport* g_tcp = nullptr;

void tcp_set_state(TcpTransport* t, int state) {
  t->state = state;
  t->state_time = tick_ms();
}

void tcp_drop_socket(TcpTransport* t) {
  if (t->socket >= 0) close(t->socket);
  t->socket = -1;
  tcp_set_state(t, TCP_IDLE);
}

void tcp_connect(TcpTransport* t) {
  tcp_drop_socket(t);
  link_dump_reset();  // a new stream
  t->socket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (t->socket < 0) {
    tcp_set_state(t, TCP_IDLE);
    return;
  }
  const sockaddr_in service = net_address(LOOPBACK_ADDRESS, LOCAL_STREAM_PORT);
  if (connect(t->socket, reinterpret_cast<const sockaddr*>(&service), sizeof service) == 0) {
    tcp_set_state(t, TCP_CONNECTED);
  } else if (errno == EINPROGRESS || errno == EINTR) {
    tcp_set_state(t, TCP_CONNECTING);
  } else {
    // Failed at once (no pending result to wait for): idle, retried after the idle time.
    tcp_drop_socket(t);
  }
}

bool tcp_open() {
  auto* t = new (std::nothrow) TcpTransport;
  if (!t) return false;
  g_tcp = t;
  tcp_connect(t);
  return true;
}

int tcp_poll(ByteFifo* buffer) {
  TcpTransport* t = g_tcp;
  if (!t) return 0;
  switch (t->state) {
    case TCP_CONNECTED: {
      if (net_wait_readable(t->socket, 0) == 0) return 0;
      const long n = recv(t->socket, t->buffer, TCP_RECEIVE_MAX, 0);
      if (n > 0) {
        transport_deliver(buffer, t->buffer, static_cast<int>(n));
        return static_cast<int>(n);
      }
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
      tcp_drop_socket(t);  // peer closed, or the connection failed
      return 0;
    }
    case TCP_CONNECTING: {
      if (tick_elapsed(t->state_time) > TCP_CONNECT_TIMEOUT_MS) {
        tcp_connect(t);
        return 0;
      }
      pollfd p{t->socket, POLLOUT, 0};
      if (poll(&p, 1, 0) <= 0) return 0;
      int error = 0;
      socklen_t size = sizeof error;
      if (getsockopt(t->socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) tcp_drop_socket(t);
      else tcp_set_state(t, TCP_CONNECTED);
      return 0;
    }
    default:
      if (tick_elapsed(t->state_time) > TCP_RETRY_MS) tcp_connect(t);
      return 0;
  }
}

// One stream send as a rule. Should the kernel take only part of a frame, the rest is
// pushed after it for a short while, since a cut frame would garble the stream.
void tcp_send(const uint8_t* bytes, int length) {
  TcpTransport* t = g_tcp;
  if (!t || t->socket < 0) return;
  int sent = 0;
  for (int waits = 0; sent < length && waits < 10;) {
    const long n = send(t->socket, bytes + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return;  // not connected (yet), or failed: not retried
    if (sent == 0) return;                 // nothing of this frame went out: drop it
    pollfd p{t->socket, POLLOUT, 0};
    poll(&p, 1, 10);
    ++waits;
  }
}

void tcp_close() {
  if (!g_tcp) return;
  if (g_tcp->socket >= 0) close(g_tcp->socket);
  delete g_tcp;
  g_tcp = nullptr;
}

}  // namespace

int transport_tcp_state(uint32_t* since) {
  if (since) *since = g_tcp ? g_tcp->state_time : 0;
  return g_tcp ? g_tcp->state : -1;
}

const TransportOps transport_tcp_ops = {tcp_open, tcp_send, tcp_poll, tcp_close};
