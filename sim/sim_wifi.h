#pragma once
#include <string>
#include <vector>

#include "sim/sim_net.h"

// The Wi-Fi networks the device sees (CMD_WIFI_LIST).

// Answers a list request: [count] then count zero-terminated names.
void sim_wifi_list(SimClient* from);
// Whether a network of that name is in range.
bool sim_wifi_visible(const std::string& ssid);
// Replaces the networks in range (the console's "wifi" command).
void sim_wifi_set(const std::vector<std::string>& networks);
