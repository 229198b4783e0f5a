/*
 * Replaces the transport with two buffers: fake_send appends each outgoing frame to g_sent, and
 * arrive() gathers bytes that the next fake_poll delivers in one run. install() empties both and
 * opens the link on these functions, so a test calls it before anything else.
 */
#include "support/fake_link.h"

#include "core/link/dispatcher.h"
#include "core/link/frame.h"
#include "core/link/link_rx.h"
#include "core/link/transport.h"
#include "core/link/transport_kinds.h"

namespace fake_link {
namespace {

std::vector<Bytes> g_sent;
Bytes g_inbound;

bool fake_open() { return true; }
void fake_send(const uint8_t* bytes, int length) { g_sent.emplace_back(bytes, bytes + length); }
int fake_poll(ByteFifo* buffer) {
  if (g_inbound.empty()) return 0;
  const int n = static_cast<int>(g_inbound.size());
  // Delivery comes before the clear, because it reads straight from g_inbound's storage.
  transport_deliver(buffer, g_inbound.data(), n);
  g_inbound.clear();
  return n;
}
void fake_close() {}

const TransportOps FAKE_OPS = {fake_open, fake_send, fake_poll, fake_close};

}  // namespace

void install(TransportKind kind) {
  g_sent.clear();
  g_inbound.clear();
  link_rx_init();
  link_rx_set_handler(link_dispatch);
  link_open_ops(kind, &FAKE_OPS);
}

std::vector<Bytes> take_sent() {
  std::vector<Bytes> sent;
  sent.swap(g_sent);
  return sent;
}

void arrive(const Bytes& bytes) { g_inbound.insert(g_inbound.end(), bytes.begin(), bytes.end()); }

Bytes frame(uint8_t command, const Bytes& payload) {
  uint8_t buffer[FRAME_CAPACITY];
  const int n = frame_build(buffer, FRAME_CAPACITY, command, payload.data(), static_cast<int>(payload.size()));
  return Bytes(buffer, buffer + n);
}

Bytes pairs(uint8_t command, const std::vector<std::pair<uint16_t, uint16_t>>& list) {
  Bytes payload;
  for (auto [id, value] : list) {
    // Both words go high byte first: id 0x0102 with value 0x0304 becomes 01 02 03 04.
    payload.push_back(static_cast<uint8_t>(id >> 8));
    payload.push_back(static_cast<uint8_t>(id));
    payload.push_back(static_cast<uint8_t>(value >> 8));
    payload.push_back(static_cast<uint8_t>(value));
  }
  return frame(command, payload);
}

}  // namespace fake_link
