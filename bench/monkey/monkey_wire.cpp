// The CMD_PARAM_SET pairs the program sends, seen on the way to the socket (the benches'
// sendto watch), and the stand-in's acknowledgements coming back.
#include <mutex>
#include <vector>

#include "monkey.h"
#include "program_bench.h"

namespace {

// Acknowledgements are taken in on the transport's receive thread.
std::mutex g_lock;
std::vector<SentPair> g_sent;
struct IdWire {
  bool sent = false;
  bool acknowledged = false;
  uint16_t value = 0;
  long acknowledgements = 0;  // every acknowledgement of the value last sent
};
IdWire g_ids[PARAM_COUNT];

void on_sending(const uint8_t* bytes, size_t length) {
  std::lock_guard<std::mutex> hold(g_lock);
  for (const auto& [id, value] : datagram_param_sets(bytes, length)) {
    g_sent.push_back({id, value});
    if (id < 0 || id > PARAM_LAST) continue;
    IdWire& w = g_ids[id];
    if (w.sent && w.value == value) continue;  // a retry keeps what was acknowledged
    w.sent = true;
    w.acknowledged = false;
    w.value = value;
  }
}

// From the stand-in, CMD_PARAM_SET only ever acknowledges (its pushes are CMD_PARAM_NOTIFY).
void on_received(const uint8_t* bytes, size_t length) {
  std::lock_guard<std::mutex> hold(g_lock);
  for (const auto& [id, value] : datagram_param_sets(bytes, length)) {
    if (id < 0 || id > PARAM_LAST) continue;
    IdWire& w = g_ids[id];
    if (w.sent && w.value == value) {
      w.acknowledged = true;
      ++w.acknowledgements;
    }
  }
}

}  // namespace

void wire_install() {
  datagram_watch.sending = on_sending;
  datagram_watch.received = on_received;
}

std::vector<SentPair> wire_take_sent() {
  std::lock_guard<std::mutex> hold(g_lock);
  std::vector<SentPair> out;
  out.swap(g_sent);
  return out;
}

bool wire_acknowledged(int id) {
  std::lock_guard<std::mutex> hold(g_lock);
  return id >= 0 && id <= PARAM_LAST && g_ids[id].sent && g_ids[id].acknowledged;
}

bool wire_ever_sent(int id) {
  std::lock_guard<std::mutex> hold(g_lock);
  return id >= 0 && id <= PARAM_LAST && g_ids[id].sent;
}

long wire_acknowledgements(int id) {
  std::lock_guard<std::mutex> hold(g_lock);
  return id >= 0 && id <= PARAM_LAST ? g_ids[id].acknowledgements : 0;
}
