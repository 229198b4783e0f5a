#pragma once

// The network settings page's texts to the device: the three queries on entry and the
// blocks its "OK" buttons send (CMD_CONFIG_SET). The device applies them after a restart.
// Every send returns false, with nothing sent, when a text holds a control character (a
// network name from the device's list may) or the block is over 249 bytes.

struct NetworkAddresses {
  bool dhcp;
  const char* ip;
  const char* netmask;
  const char* gateway;
  const char* dns;
};

// The three CMD_CONFIG_GET queries: wired, access point with station name, Wi-Fi mode.
void network_query_all();
bool network_wired_send(const NetworkAddresses& wired);
// Also nothing is sent when the key has fewer than 8 characters.
bool network_ap_send(const char* ssid, const char* key);
bool network_station_send(const NetworkAddresses& station);
// The network chosen from the list, with its key.
bool network_join_send(const char* ssid, const char* key);
// CMD_WIFI_LIST without payload: the device answers with the visible networks.
void wifi_list_request();

// Whether an access-point key is long enough.
bool network_ap_key_ok(const char* key);
