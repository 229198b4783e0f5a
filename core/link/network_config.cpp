/*
 * Builds the KEY=value text blocks for the network settings and passes them to the config senders,
 * one key per line. The wired and station blocks share send_addresses, while the access point and
 * join blocks supply their own two values.
 */
#include "core/link/network_config.h"

#include "core/link/link_out.h"
#include "core/link/protocol.h"
#include "core/base/utf8.h"

namespace {

constexpr unsigned AP_KEY_MIN_CHARS = 8;

bool send_addresses(const char* format, const NetworkAddresses& a) {
  // The values fill the %s places by position, so every format passed in must keep the order DHCP,
  // address, netmask, gateway, DNS.
  return config_set_values(format, {a.dhcp ? "on" : "off", a.ip, a.netmask, a.gateway, a.dns});
}

}  // namespace

void network_query_all() {
  config_get("ETH_DHCP=\nETH_IP=\nETH_NETMASK=\nETH_GATEWAY=\nETH_DNS=\n");
  config_get("AP_SSID=\nAP_KEY=\nSTA_SSID=\nSTA_KEY=\nAPIP=\nDOMAIN=\n");
  config_get("WIFI_MODE=\nWIFI_DHCP=\nWIFI_IP=\nWIFI_NETMASK=\nWIFI_GATEWAY=\nWIFI_DNS=\nWIFI_STATE=\n");
}

bool network_wired_send(const NetworkAddresses& wired) {
  return send_addresses("ETH_DHCP=%s\nETH_IP=%s\nETH_NETMASK=%s\nETH_GATEWAY=%s\nETH_DNS=%s\n", wired);
}

// Counts UTF-8 characters, not bytes, so a key of four two-byte characters is too short.
bool network_ap_key_ok(const char* key) { return utf8_char_count(key) >= AP_KEY_MIN_CHARS; }

bool network_ap_send(const char* ssid, const char* key) {
  // Checked before anything is built, so a short key leaves the Wi-Fi mode untouched too.
  if (!network_ap_key_ok(key)) return false;
  return config_set_values("WIFI_MODE=ap\nAP_SSID=%s\nAP_KEY=%s\n", {ssid, key});
}

bool network_station_send(const NetworkAddresses& station) {
  return send_addresses("WIFI_MODE=sta\nWIFI_DHCP=%s\nWIFI_IP=%s\nWIFI_NETMASK=%s\nWIFI_GATEWAY=%s\nWIFI_DNS=%s\n", station);
}

bool network_join_send(const char* ssid, const char* key) {
  return config_set_values("WIFI_MODE=sta\nSTA_SSID=%s\nSTA_KEY=%s\n", {ssid, key});
}

void wifi_list_request() { link_send_command(CMD_WIFI_LIST, nullptr, 0); }
