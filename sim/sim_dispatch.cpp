#include "sim/sim_dispatch.h"

#include <array>
#include <cstring>

#include "link/frame.h"
#include "link/protocol.h"
#include "sim/sim_state.h"

namespace {

// CMD_IDENTIFY: [0][code, 2 bytes big-endian][type][0][name, no terminator].
void on_identify(SimClient* from, const uint8_t*, int) {
  uint8_t payload[FRAME_MAX_PAYLOAD];
  const SimOptions& o = sim.options;
  payload[0] = 0;
  payload[1] = static_cast<uint8_t>(o.code >> 8);
  payload[2] = static_cast<uint8_t>(o.code & 0xFF);
  payload[3] = o.type;
  payload[4] = 0;
  const int name_length = static_cast<int>(o.name.size());
  std::memcpy(payload + 5, o.name.data(), static_cast<size_t>(name_length));
  sim_reply(from, CMD_IDENTIFY, payload, 5 + name_length);
}

// CMD_PARAM_GET: the query for ParamId 0 (the probes' and the keep-alive's question) is
// answered with the value 0. Other ids are answered once the parameter store is here.
void on_param_get(SimClient* from, const uint8_t* frame, int length) {
  if (length != 7 || frame[3] != 0 || frame[4] != 0) return;
  const uint8_t pair[4] = {0, 0, 0, 0};
  sim_reply(from, CMD_PARAM_GET, pair, sizeof pair);
}

constexpr std::array<SimCommandHandler, 256> make_table() {
  std::array<SimCommandHandler, 256> table{};
  table[CMD_IDENTIFY] = on_identify;
  table[CMD_PARAM_GET] = on_param_get;
  return table;
}

constexpr std::array<SimCommandHandler, 256> g_handlers = make_table();

}  // namespace

void sim_dispatch_frame(SimClient* from, const uint8_t* frame, int length) {
  if (sim.silent) return;
  if (const SimCommandHandler handler = g_handlers[frame[2]]) handler(from, frame, length);
}
