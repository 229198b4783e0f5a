#include "sim/sim_dispatch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "core/link/frame.h"
#include "core/link/protocol.h"
#include "sim/sim_config.h"
#include "sim/sim_device.h"
#include "sim/sim_effects.h"
#include "sim/sim_media.h"
#include "sim/sim_panel.h"
#include "sim/sim_push.h"
#include "sim/sim_scene.h"
#include "sim/sim_state.h"
#include "sim/sim_wifi.h"

namespace {

constexpr int PAYLOAD = 3;

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
int payload_of(int length) { return length - 5; }

// CMD_IDENTIFY: [0][code, 2 bytes big-endian][type][0][name, no terminator].
void on_identify(SimClient* from, const uint8_t*, int) {
  uint8_t payload[FRAME_MAX_PAYLOAD];
  const SimOptions& o = sim.options;
  payload[0] = 0;
  payload[1] = static_cast<uint8_t>(o.code >> 8);
  payload[2] = static_cast<uint8_t>(o.code & 0xFF);
  payload[3] = o.type;
  payload[4] = 0;
  const std::string& name = sim_device.name;
  const int name_length = static_cast<int>(std::min<size_t>(name.size(), FRAME_MAX_PAYLOAD - 5));
  std::memcpy(payload + 5, name.data(), static_cast<size_t>(name_length));
  sim_reply(from, CMD_IDENTIFY, payload, 5 + name_length);
}

// CMD_PARAM_GET: ids (16 bits each) answered with (id, value) pairs; ids above 2606 are
// passed over. The query for ParamId 0 (the probes' question) is answered the same way.
void on_param_get(SimClient* from, const uint8_t* frame, int length) {
  const int ids = payload_of(length) / 2;
  SimPairs pairs;
  for (int i = 0; i < ids; ++i) {
    const ParamId id = be16(frame + PAYLOAD + 2 * i);
    uint16_t value = 0;
    if (sim_media_param_read(from, id, &value)) pairs.emplace_back(id, value);
    else if (id <= PARAM_LAST) pairs.emplace_back(id, sim_device_value(id));
  }
  sim_send_pairs(from, CMD_PARAM_GET, pairs);
}

// CMD_PARAM_SET: every pair the device takes is stored and acknowledged with the stored
// value; the changes go to every other client. The factory-reset word on ParamId 56 resets
// the device after the acknowledgement.
void on_param_set(SimClient* from, const uint8_t* frame, int length) {
  const int count = payload_of(length) / 4;
  SimPairs acknowledged, changed, reported;
  bool reset = false;
  for (int i = 0; i < count; ++i) {
    const uint8_t* pair = frame + PAYLOAD + 4 * i;
    const ParamId id = be16(pair);
    const uint16_t value = be16(pair + 2);
    if (id == PARAM_FACTORY_RESET && value == FACTORY_RESET_WORD) {
      acknowledged.emplace_back(id, value);
      reset = true;
      continue;
    }
    uint16_t ack = 0;
    if (sim_media_param_write(from, id, value, &ack)) {
      acknowledged.emplace_back(id, ack);
      continue;
    }
    bool stored = false;
    if (sim_device_store(id, value, &stored)) changed.emplace_back(id, value);
    if (stored) acknowledged.emplace_back(id, sim_device_value(id));
    if (stored) {
      const SimPairs follow = sim_effect_follow(id, value);
      reported.insert(reported.end(), follow.begin(), follow.end());
    }
  }
  sim_send_pairs(from, CMD_PARAM_SET, acknowledged);
  sim_push(changed, from);
  // What the device changed on its own goes to every client, the writer included.
  sim_push(reported, nullptr);
  if (reset) sim_factory_reset(from);
}

// CMD_MODE_CALL [n]: mode n becomes the live state; confirmed with [n]. The other clients
// learn of it through the current mode (ParamId 2196) and read everything anew.
void on_mode_call(SimClient* from, const uint8_t* frame, int length) {
  if (payload_of(length) < 1 || !sim_device_recall(frame[PAYLOAD])) return;
  sim_reply(from, CMD_MODE_CALL, frame + PAYLOAD, 1);
  sim_push({{PARAM_MODE, sim_device_value(PARAM_MODE)}}, from);
}

// CMD_MODE_SAVE [n]: the live state is stored as mode n; confirmed with [n].
void on_mode_save(SimClient* from, const uint8_t* frame, int length) {
  if (payload_of(length) < 1 || !sim_device_save(frame[PAYLOAD])) return;
  sim_reply(from, CMD_MODE_SAVE, frame + PAYLOAD, 1);
}

// Name replies: [number][text, no terminator].
void reply_name(SimClient* to, uint8_t command, int number, const std::string& text) {
  uint8_t payload[1 + SIM_TEXT_MAX];
  payload[0] = static_cast<uint8_t>(number);
  std::memcpy(payload + 1, text.data(), text.size());
  sim_reply(to, command, payload, 1 + static_cast<int>(text.size()));
}

void on_mode_name_get(SimClient* from, const uint8_t* frame, int length) {
  if (payload_of(length) < 1) return;
  if (const SimMode* m = sim_device_mode(frame[PAYLOAD])) reply_name(from, CMD_MODE_NAME_GET, frame[PAYLOAD], m->name);
}

void on_mode_name_set(SimClient* from, const uint8_t* frame, int length) {
  if (payload_of(length) < 1) return;
  SimMode* m = sim_device_mode(frame[PAYLOAD]);
  if (!m) return;
  m->name = sim_name_text(frame + PAYLOAD + 1, payload_of(length) - 1);
  sim_reply(from, CMD_MODE_NAME_SET, frame + PAYLOAD, 1);
}

void on_strip_name_get(SimClient* from, const uint8_t* frame, int length) {
  if (payload_of(length) < 1 || frame[PAYLOAD] >= SIM_STRIP_NAMES) return;
  reply_name(from, CMD_STRIP_NAME_GET, frame[PAYLOAD], sim_device.strip_names[frame[PAYLOAD]]);
}

void on_strip_name_set(SimClient* from, const uint8_t* frame, int length) {
  if (payload_of(length) < 1 || frame[PAYLOAD] >= SIM_STRIP_NAMES) return;
  sim_device.strip_names[frame[PAYLOAD]] = sim_name_text(frame + PAYLOAD + 1, payload_of(length) - 1);
  sim_reply(from, CMD_STRIP_NAME_SET, frame + PAYLOAD, 1);
}

void on_wifi_list(SimClient* from, const uint8_t*, int) { sim_wifi_list(from); }

// The key=value text of a configuration frame, up to its first zero byte.
std::string config_text(const uint8_t* frame, int length) {
  const char* text = reinterpret_cast<const char*>(frame + PAYLOAD);
  return std::string(text, strnlen(text, static_cast<size_t>(payload_of(length))));
}

void on_config_get(SimClient* from, const uint8_t* frame, int length) {
  sim_config_get(from, config_text(frame, length).c_str());
}

void on_config_set(SimClient* from, const uint8_t* frame, int length) {
  sim_config_set(from, config_text(frame, length).c_str());
}

constexpr std::array<SimCommandHandler, 256> make_table() {
  std::array<SimCommandHandler, 256> table{};
  table[CMD_IDENTIFY] = on_identify;
  table[CMD_MODE_CALL] = on_mode_call;
  table[CMD_PARAM_SET] = on_param_set;
  table[CMD_MODE_NAME_GET] = on_mode_name_get;
  table[CMD_PARAM_GET] = on_param_get;
  table[CMD_MODE_NAME_SET] = on_mode_name_set;
  table[CMD_MODE_SAVE] = on_mode_save;
  table[CMD_STRIP_NAME_GET] = on_strip_name_get;
  table[CMD_STRIP_NAME_SET] = on_strip_name_set;
  table[CMD_WIFI_LIST] = on_wifi_list;
  table[CMD_CONFIG_GET] = on_config_get;
  table[CMD_CONFIG_SET] = on_config_set;
  table[CMD_MEDIA_CONTROL] = sim_media_frame;
  for (const uint8_t scene : {CMD_SCENE_DATA_READ, CMD_SCENE_DATA_WRITE, CMD_SCENE_COMMIT, CMD_SCENE_TEXT_READ,
                              CMD_SCENE_TEXT_WRITE, CMD_SCENE_NAME_READ, CMD_SCENE_NAME_WRITE})
    table[scene] = sim_scene_frame;
  table[CMD_PANEL_OUTPUT] = sim_panel_output;
  // Echoes of our pushes (CMD_PARAM_NOTIFY) and of panel input (CMD_PANEL_INPUT) need no
  // answer.
  return table;
}

constexpr std::array<SimCommandHandler, 256> g_handlers = make_table();

}  // namespace

void sim_dispatch_frame(SimClient* from, const uint8_t* frame, int length) {
  if (sim.silent) return;
  if (const SimCommandHandler handler = g_handlers[frame[2]]) handler(from, frame, length);
}
