/*
 * Turns the command line into an OscOptions, or into a one-line reason why not. Options are read
 * left to right into a local copy, and the caller's struct is written only after the loop and the
 * checks on combinations have passed. A help or version flag does not end the parsing, so a later
 * mistake still fails the whole line.
 */
#include "bridge/osc_options.h"

#include <cstdlib>

namespace {

bool parse_listen(const std::string& text, OscOptions* o) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string port = text.substr(colon + 1);
  // At most five digits keep strtol clear of overflow, and the digits test refuses the signs and
  // spaces it would accept. 70000 gets past this and fails the range check below.
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
  const long n = std::strtol(port.c_str(), nullptr, 10);
  if (n < 1 || n > 65535) return false;
  if (!env_parse_ipv4(text.substr(0, colon), &o->listen_address)) return false;
  o->listen_port = static_cast<uint16_t>(n);
  return true;
}

// Appends to the list, so repeated --scan options add up. On failure the addresses before the bad
// one stay in it.
bool parse_scan(const std::string& text, std::vector<uint32_t>* out) {
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    uint32_t address = 0;
    if (!env_parse_ipv4(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), &address))
      return false;
    out->push_back(address);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

}  // namespace

bool osc_options_parse(int argc, const char* const* argv, OscOptions* options, std::string* error) {
  OscOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool takes_value =
        arg == "--device" || arg == "--scan" || arg == "--transport" || arg == "--listen" || arg == "--allow";
    // The next word is taken as the value whatever it looks like: --device --help tries to read
    // --help as an address.
    if (takes_value && i + 1 >= argc) {
      *error = arg + " needs a value";
      return false;
    }
    const std::string value = takes_value ? argv[++i] : "";
    if (arg == "--help") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--print-map") {
      o.print_map = true;
    } else if (arg == "--device") {
      // 0 is refused because a device of 0 means that a scan finds the mixer.
      if (!env_parse_ipv4(value, &o.device) || o.device == 0) {
        *error = "--device '" + value + "' is not an IPv4 address";
        return false;
      }
    } else if (arg == "--scan") {
      if (!parse_scan(value, &o.scan)) {
        *error = "--scan '" + value + "' is not a list of IPv4 addresses (such as 127.0.0.2,192.168.1.255)";
        return false;
      }
    } else if (arg == "--transport") {
      if (value == "udp") o.transport = TRANSPORT_UDP;
      else if (value == "tcp") o.transport = TRANSPORT_TCP;
      else {
        *error = "--transport '" + value + "' is not a transport (use udp or tcp)";
        return false;
      }
    } else if (arg == "--listen") {
      if (!parse_listen(value, &o)) {
        *error = "--listen '" + value + "' is not ADDRESS:PORT (such as 127.0.0.1:9086)";
        return false;
      }
    } else if (arg == "--allow") {
      if (!osc_allow_parse(value, &o.allow, error)) {
        *error = "--allow: " + *error;
        return false;
      }
    } else {
      *error = "unknown option '" + arg + "'";
      return false;
    }
  }
  // Checked after the loop so that the order of the options does not matter.
  if (o.device && !o.scan.empty()) {
    *error = "--device and --scan exclude each other";
    return false;
  }
  if (o.transport == TRANSPORT_TCP && (o.device || !o.scan.empty())) {
    *error = "--device and --scan choose a mixer over udp; tcp reaches the control service on this machine";
    return false;
  }
  *options = std::move(o);
  return true;
}
