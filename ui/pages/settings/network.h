#pragma once
#include <cstdint>

#include "ui/shell/page.h"

class Box;
class Checkbox;
class Image;
class Label;

// The network sub-page ("network", page 13): the wired port and the Wi-Fi as access
// point ("AP") or client ("Station"), read from the device on every entry and sent with
// the "OK" buttons; the SSID list popup picks a network in Station mode. The device
// applies the settings after a restart. Password fields show one bullet per character.

extern const PageDescriptor network_page;

// The dispatcher's entries (installed as ui handlers); nothing happens before the page
// was built.
void network_value(const char* key, const char* value);
void network_list_add(const uint8_t* strings, int length, int count);
void network_saved();

// Hides the SSID list popup (cancelling a typed key), as "取消" does.
void network_popup_close();

// A message in a box in the middle of the screen that swallows touches for 2 s.
void network_message_box(const char* text, uint16_t color);

// ---- for the tests and the pictures (nullptr until the page was built) ----
enum NetworkField {
  NET_ETH_IP,
  NET_ETH_NETMASK,
  NET_ETH_GATEWAY,
  NET_ETH_DNS,
  NET_AP_SSID,
  NET_AP_KEY,
  NET_WIFI_IP,
  NET_WIFI_NETMASK,
  NET_WIFI_GATEWAY,
  NET_WIFI_DNS,
  NET_POPUP_KEY,
  NET_FIELD_COUNT,
};
Label* network_field(int field);
enum NetworkButton { NET_OK_WIRED, NET_OK_AP, NET_OK_STATION, NET_WIFI_STATUS, NET_REFRESH, NET_CANCEL, NET_CONFIRM,
                     NET_BUTTON_COUNT };
Box* network_button(int button);
Checkbox* network_dhcp(bool station);
Checkbox* network_mode(bool station);
Label* network_station_ssid();
Label* network_ap_info(bool url);
Box* network_popup();
Box* network_list();
Label* network_message();  // the message of the box shown last, nullptr when none is shown
