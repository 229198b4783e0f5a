#include "core/link/transport.h"

#include "core/base/app_state.h"
#include "core/link/link_dump.h"
#include "core/link/transport_kinds.h"

std::atomic<uint32_t> device_address{0};

namespace {

TransportKind g_kind = TRANSPORT_NONE;
const TransportOps* g_ops = nullptr;  // the open kind's table; nullptr: nothing to do

const TransportOps* ops_of(TransportKind kind) {
  switch (kind) {
    case TRANSPORT_SERIAL: return &transport_serial_ops;
    case TRANSPORT_UDP: return &transport_udp_ops;
    case TRANSPORT_TCP: return &transport_tcp_ops;
    default: return nullptr;
  }
}

}  // namespace

bool link_open() {
  g_kind = env_config.transport;
  g_ops = ops_of(g_kind);
  if (!g_ops) return g_kind == TRANSPORT_NONE;
  if (g_ops->open()) return true;
  g_ops = nullptr;  // a failed open leaves the link silent
  return false;
}

void link_open_ops(TransportKind kind, const TransportOps* ops) {
  g_kind = kind;
  g_ops = ops;
}

void link_send(const uint8_t* bytes, int length) {
  if (length <= 0) return;
  if (g_ops && g_kind != TRANSPORT_DISABLED) g_ops->send(bytes, length);
  if (print_sent) link_dump_sent(bytes, length);
}

int link_poll(ByteFifo* buffer) {
  if (!g_ops || g_kind == TRANSPORT_DISABLED) return 0;
  return g_ops->poll(buffer);
}

void link_close() {
  // A link disabled by a version mismatch carries nothing more, but the transport opened
  // before it (the UDP socket and its receive thread) is still released here.
  if (!g_ops) return;
  g_ops->close();
  g_ops = nullptr;
  link_dump_reset();
}

TransportKind link_transport() { return g_kind; }

void link_transport_disable() { g_kind = TRANSPORT_DISABLED; }

int link_tcp_state(uint32_t* since) { return g_ops == &transport_tcp_ops ? transport_tcp_state(since) : -1; }

int transport_ring_poll(ByteRing* ring, ByteFifo* buffer) {
  uint8_t staging[LINK_POLL_MAX];
  const int n = byte_ring_pop_bytes(ring, staging, LINK_POLL_MAX);
  if (n > 0) transport_deliver(buffer, staging, n);
  return n;
}

void transport_deliver(ByteFifo* buffer, const uint8_t* bytes, int length) {
  if (print_received) link_dump_received(bytes, length);
  byte_fifo_write(buffer, bytes, length);  // refused whole when it does not fit
}
