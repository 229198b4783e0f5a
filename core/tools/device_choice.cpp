/*
 * Answers whether there is a mixer to work with, and keeps the last used one and the reconnect
 * option in the settings file. The functions hold no state of their own: each query reads the file
 * again, and callers pass the LastMixer they read to the matching functions.
 */
#include "core/tools/device_choice.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/base/env_config.h"
#include "core/base/ini_file.h"
#include "core/base/settings_file.h"
#include "core/link/net.h"
#include "core/link/transport.h"

bool device_chosen() {
  switch (link_transport()) {
    case TRANSPORT_UDP:
      return device_address.load(std::memory_order_relaxed) != 0;
    case TRANSPORT_TCP:
    case TRANSPORT_SERIAL:
      return true;
    case TRANSPORT_NONE:
    case TRANSPORT_DISABLED:
      break;
  }
  return false;
}

namespace {
constexpr const char* SECTION = "mixer";
constexpr const char* KEY_ADDRESS = "ADDRESS";
constexpr const char* KEY_NAME = "NAME";
constexpr const char* KEY_RECONNECT = "RECONNECT";
}  // namespace

LastMixer device_choice_last() {
  LastMixer last;
  std::string text;
  uint32_t address = 0;
  // The address is required and the name optional: a record with a name but no usable address
  // gives none, while one without a name keeps the empty default.
  if (!ini_read(settings_file_path, SECTION, KEY_ADDRESS, &text) || !env_parse_ipv4(text, &address) || address == 0)
    return last;
  last.address = address;
  std::string name;
  if (ini_read(settings_file_path, SECTION, KEY_NAME, &name)) {
    // One byte is held back for the terminator, so a longer name in the file is cut to fit.
    const size_t n = std::min(name.size(), sizeof last.name - 1);
    std::memcpy(last.name, name.data(), n);
    last.name[n] = '\0';
  }
  return last;
}

bool device_choice_remember(uint32_t address, const char* name) {
  if (address == 0) return false;
  char dotted[16];
  net_format(address, dotted);
  // The name as the device reports it; a line break would end the INI line early.
  std::string clean = name ? name : "";
  for (char& c : clean)
    if (c == '\r' || c == '\n') c = ' ';
  return ini_write(settings_file_path, SECTION, KEY_ADDRESS, dotted) &&
         ini_write(settings_file_path, SECTION, KEY_NAME, clean.c_str());
}

bool device_choice_is_last(const LastMixer& last, const DeviceEntry& entry) {
  // The zero test keeps an empty record from matching a nameless entry whose address is 0.
  return last.address != 0 && entry.address == last.address && std::strcmp(entry.name, last.name) == 0;
}

int device_choice_find_last(const LastMixer& last, const DeviceEntry* devices, int count) {
  for (int i = 0; i < count; ++i)
    if (device_choice_is_last(last, devices[i])) return i;
  return -1;
}

bool device_choice_reconnect() {
  std::string value;
  // Only the exact text "1" turns the option on; a missing key counts as off.
  return ini_read(settings_file_path, SECTION, KEY_RECONNECT, &value) && value == "1";
}

bool device_choice_set_reconnect(bool on) { return ini_write(settings_file_path, SECTION, KEY_RECONNECT, on ? "1" : "0"); }

bool device_choice_reconnect_at_start(int env) { return env >= 0 ? env == 1 : device_choice_reconnect(); }
