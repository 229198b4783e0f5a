/*
 * Turns the argument vector into a SimOptions in one pass from left to right. Values are checked
 * as they are met, numbers and the hex identity by the two helpers here, and land in a local copy
 * that starts from the defaults. The caller's struct is assigned only once the whole line has
 * passed, so a refused line leaves it as it was and gives one reason in `error`.
 */
#include "sim/sim_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/base/env_config.h"

namespace {

// Requiring `*end` to be zero refuses trailing text such as "12x". `out` is written only on
// success.
bool parse_number(const char* text, long low, long high, int base, long* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so an old error would refuse a good
  // number.
  errno = 0;
  const long v = std::strtol(text, &end, base);
  if (errno != 0 || *end != 0 || v < low || v > high) return false;
  *out = v;
  return true;
}

// "E002:20" splits at the first colon into 0xE002 and 0x20. A second colon stays in the type part
// and fails there. The ranges passed to parse_number keep both casts lossless.
bool parse_identity(const std::string& text, SimOptions* options) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  long code = 0, type = 0;
  if (!parse_number(text.substr(0, colon).c_str(), 0, 0xFFFF, 16, &code)) return false;
  if (!parse_number(text.substr(colon + 1).c_str(), 0, 0xFF, 16, &type)) return false;
  options->code = static_cast<uint16_t>(code);
  options->type = static_cast<uint8_t>(type);
  return true;
}

}  // namespace

bool sim_options_parse(int argc, const char* const* argv, SimOptions* options, std::string* error) {
  SimOptions result;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool takes_value = arg == "--address" || arg == "--name" || arg == "--identity" || arg == "--drop" ||
                             arg == "--delay" || arg == "--password" || arg == "--media-dir";
    // The next argument is taken as it stands, so "--name --log" names the device "--log".
    const char* value = takes_value && i + 1 < argc ? argv[i + 1] : nullptr;
    if (takes_value && !value) {
      *error = arg + " needs a value";
      return false;
    }
    long n = 0;
    if (arg == "--local") {
      result.local = true;
    } else if (arg == "--log") {
      result.log = true;
    } else if (arg == "--address") {
      if (!env_parse_ipv4(value, &result.address) || result.address == 0) {
        *error = std::string("--address '") + value + "' is not an IPv4 address";
        return false;
      }
      result.address_given = true;
    } else if (arg == "--name") {
      // Counts bytes, not characters; an empty name passes.
      if (std::strlen(value) > SIM_NAME_MAX) {
        *error = "--name is longer than " + std::to_string(SIM_NAME_MAX) + " bytes";
        return false;
      }
      result.name = value;
    } else if (arg == "--identity") {
      if (!parse_identity(value, &result)) {
        *error = std::string("--identity '") + value + "' is not CODE:TYPE in hex (such as E002:20)";
        return false;
      }
    } else if (arg == "--drop") {
      if (!parse_number(value, 0, 100, 10, &n)) {
        *error = std::string("--drop '") + value + "' is not a percentage 0..100";
        return false;
      }
      result.drop_percent = static_cast<int>(n);
    } else if (arg == "--delay") {
      if (!parse_number(value, 0, 60000, 10, &n)) {
        *error = std::string("--delay '") + value + "' is not a number of milliseconds 0..60000";
        return false;
      }
      result.delay_ms = static_cast<int>(n);
    } else if (arg == "--password") {
      const size_t length = std::strlen(value);
      if (length == 0 || length > SIM_PASSWORD_MAX || std::strpbrk(value, " \t\r\n")) {
        *error = "--password must be 1.." + std::to_string(SIM_PASSWORD_MAX) + " bytes without spaces or line breaks";
        return false;
      }
      result.password = value;
    } else if (arg == "--media-dir") {
      if (!*value) {
        *error = "--media-dir needs a folder";
        return false;
      }
      result.media_dir = value;
    } else {
      *error = "unknown argument '" + arg + "'";
      return false;
    }
    // Steps over the value, which would otherwise be read as the next option.
    if (takes_value) ++i;
  }
  // Checked after the loop because the two options may come in either order.
  if (result.local && result.address_given) {
    *error = "--local serves 127.0.0.1 and takes no --address";
    return false;
  }
  *options = result;
  return true;
}
