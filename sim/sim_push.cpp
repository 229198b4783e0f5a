/*
 * Cuts lists of pairs into frames and passes each to sim_reply, for one client or for all known
 * clients but an excepted one. The silent switch is tested only on the way to several clients;
 * sim_send_pairs itself sends regardless.
 */
#include "sim/sim_push.h"

#include <algorithm>

#include "core/link/protocol.h"
#include "sim/sim_state.h"

void sim_send_pairs(SimClient* to, uint8_t command, const SimPairs& pairs) {
  // 130 pairs leave as frames of 60, 60 and 10; an empty list sends no frame.
  for (size_t first = 0; first < pairs.size(); first += SIM_PAIRS_PER_FRAME) {
    const size_t n = std::min<size_t>(SIM_PAIRS_PER_FRAME, pairs.size() - first);
    uint8_t payload[4 * SIM_PAIRS_PER_FRAME];
    for (size_t i = 0; i < n; ++i) {
      const auto [id, value] = pairs[first + i];
      // High byte first, for the id and the value alike.
      payload[4 * i] = static_cast<uint8_t>(id >> 8);
      payload[4 * i + 1] = static_cast<uint8_t>(id);
      payload[4 * i + 2] = static_cast<uint8_t>(value >> 8);
      payload[4 * i + 3] = static_cast<uint8_t>(value);
    }
    sim_reply(to, command, payload, static_cast<int>(4 * n));
  }
}

namespace {

void to_clients(uint8_t command, const SimPairs& pairs, const SimClient* except) {
  if (sim.silent || pairs.empty()) return;
  // A copy: sending never changes the list today, but a list walked while sending must not move.
  const std::vector<SimClient*> clients = sim_clients();
  for (SimClient* c : clients)
    if (c != except) sim_send_pairs(c, command, pairs);
}

}  // namespace

void sim_push(const SimPairs& pairs, const SimClient* except) { to_clients(CMD_PARAM_NOTIFY, pairs, except); }

void sim_panel_input(const SimPairs& pairs) { to_clients(CMD_PANEL_INPUT, pairs, nullptr); }
