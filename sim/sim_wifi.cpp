/*
 * Keeps the names of the networks in range and answers list requests and name lookups from them.
 */
#include "sim/sim_wifi.h"

#include <cstring>
#include <vector>

#include "core/link/frame.h"
#include "core/link/protocol.h"

namespace {

std::vector<std::string> g_networks = {"Studio-5G", "Studio", "FOH-Control", "Backstage Guest", "Cafe Corner 2.4G"};

}  // namespace

void sim_wifi_list(SimClient* from) {
  uint8_t payload[FRAME_MAX_PAYLOAD];
  // Byte 0 is left for the count, which is known only after the loop.
  int length = 1;
  int count = 0;
  for (const std::string& name : g_networks) {
    const int n = static_cast<int>(name.size()) + 1;
    // A name that does not fit ends the list whole, never cut; the count must also fit in one
    // byte.
    if (length + n > FRAME_MAX_PAYLOAD || count == 255) break;
    std::memcpy(payload + length, name.c_str(), static_cast<size_t>(n));
    length += n;
    ++count;
  }
  payload[0] = static_cast<uint8_t>(count);
  sim_reply(from, CMD_WIFI_LIST, payload, length);
}

bool sim_wifi_visible(const std::string& ssid) {
  for (const std::string& name : g_networks)
    if (ssid == name) return true;
  return false;
}

void sim_wifi_set(const std::vector<std::string>& networks) { g_networks = networks; }
