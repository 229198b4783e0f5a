/*
 * Reads the settings through a lookup function, checks them one by one and stops at the first bad
 * value with a reason. Everything is gathered in a local result that is copied out at the end, so
 * after a failure the caller's config is unchanged. Lists, addresses, the scale and the reconnect
 * flag may have blanks around them; the transport and the serial path are taken exactly as
 * written.
 */
#include "core/base/env_config.h"

#include <arpa/inet.h>

#include <cmath>
#include <cstdlib>

EnvConfig env_config;

namespace {

std::string trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  // The last position exists because a first one was found; " 1 " gives 1 for both, hence a length
  // of 1.
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

const char* lookup_value(EnvLookup lookup, const char* name) {
  const char* value = lookup(name);
  return (value && *value) ? value : nullptr;
}

}  // namespace

bool env_parse_ipv4(const std::string& text, uint32_t* address) {
  in_addr parsed{};
  if (inet_pton(AF_INET, text.c_str(), &parsed) != 1) return false;
  *address = ntohl(parsed.s_addr);
  return true;
}

bool env_config_parse(EnvLookup lookup, EnvConfig* config, std::string* error) {
  EnvConfig result;

  if (const char* value = lookup_value(lookup, "TAVRO8_TRANSPORT")) {
    const std::string v = value;
    if (v == "udp") result.transport = TRANSPORT_UDP;
    else if (v == "tcp") result.transport = TRANSPORT_TCP;
    else if (v == "serial") result.transport = TRANSPORT_SERIAL;
    else if (v == "none") result.transport = TRANSPORT_NONE;
    else {
      *error = "TAVRO8_TRANSPORT='" + v + "' is not a transport (use udp, tcp, serial or none)";
      return false;
    }
  }

  if (const char* value = lookup_value(lookup, "TAVRO8_SERIAL")) result.serial_path = value;

  if (const char* value = lookup_value(lookup, "TAVRO8_SCAN")) {
    const std::string list = value;
    size_t start = 0;
    // Each round takes the text up to the next comma, and the round that finds none is the last.
    // An empty item, as after a trailing comma, is not an address and fails the whole setting.
    while (true) {
      const size_t comma = list.find(',', start);
      const std::string item = trim(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      uint32_t address = 0;
      if (!env_parse_ipv4(item, &address)) {
        *error = "TAVRO8_SCAN='" + list + "': '" + item +
                 "' is not an IPv4 address (use comma-separated addresses such as 127.0.0.2,127.0.0.3)";
        return false;
      }
      result.scan_addresses.push_back(address);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }

  if (const char* value = lookup_value(lookup, "TAVRO8_DEVICE")) {
    uint32_t address = 0;
    if (!env_parse_ipv4(trim(value), &address) || address == 0) {
      *error = std::string("TAVRO8_DEVICE='") + value + "' is not an IPv4 address (such as 127.0.0.2)";
      return false;
    }
    result.device_address = address;
  }

  if (const char* value = lookup_value(lookup, "TAVRO8_SCALE")) {
    // Decimal point only, whatever the locale: the variable is written the same everywhere.
    const std::string v = trim(value);
    // Only digits and at most one point: this keeps out signs, exponents, hexadecimal and "nan",
    // which strtod would take. With no point at all, both searches return npos and are equal.
    const bool digits = !v.empty() && v.find_first_not_of("0123456789.") == std::string::npos &&
                        v.find('.') == v.rfind('.') && v != ".";
    const double scale = digits ? std::strtod(v.c_str(), nullptr) : 0;
    if (!digits || !(scale >= SCALE_MIN && scale <= SCALE_MAX)) {
      *error = std::string("TAVRO8_SCALE='") + value + "' is not a scale (use a number from 0.5 to 4, such as 1.5 or 2)";
      return false;
    }
    result.scale = scale;
  }

  if (const char* value = lookup_value(lookup, "TAVRO8_RECONNECT")) {
    const std::string v = trim(value);
    if (v != "0" && v != "1") {
      *error = std::string("TAVRO8_RECONNECT='") + value + "' is not 0 or 1";
      return false;
    }
    // An explicit 0 differs from the default -1, which leaves the choice to the settings.
    result.reconnect = v == "1" ? 1 : 0;
  }

  *config = result;
  return true;
}
