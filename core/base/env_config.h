#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Settings taken from the environment at start:
//   TAVRO8_TRANSPORT  udp | tcp | serial | none      (default udp)
//   TAVRO8_SERIAL     device path of the serial port (default /dev/ttyS7, the eighth port)
//   TAVRO8_SCAN       comma-separated IPv4 addresses discovery sends to, instead of the
//                     broadcast addresses of the local networks
//   TAVRO8_DEVICE     IPv4 address connected at start as if chosen in the device list
//   TAVRO8_SCALE      factor by which the whole screen is drawn larger (0.5 .. 4; default:
//                     chosen from the primary screen's size)
//   TAVRO8_RECONNECT  1: connect at start to the mixer used last when the search finds it
//                     (0: do not, whatever the settings say)
// An empty variable counts as unset.

enum TransportKind : uint8_t {
  TRANSPORT_NONE = 0,
  TRANSPORT_UDP = 1,
  TRANSPORT_TCP = 2,
  TRANSPORT_SERIAL = 3,
  TRANSPORT_DISABLED = 4,
};

constexpr const char* SERIAL_DEFAULT_PATH = "/dev/ttyS7";

struct EnvConfig {
  TransportKind transport = TRANSPORT_UDP;
  std::string serial_path = SERIAL_DEFAULT_PATH;
  std::vector<uint32_t> scan_addresses;  // host byte order; empty: use the local networks
  uint32_t device_address = 0;           // host byte order; 0: none
  double scale = 0;                      // 0: chosen from the screen
  int reconnect = -1;                    // TAVRO8_RECONNECT: 1 / 0; -1 unset (the settings decide)
};

// Looks a variable up; returns nullptr when unset.
using EnvLookup = const char* (*)(const char* name);

// Fills `config` from the environment. Returns false with a one-line reason in `error`
// when a value is not understood.
bool env_config_parse(EnvLookup lookup, EnvConfig* config, std::string* error);

// The configuration in force (filled at start-up).
extern EnvConfig env_config;

// The range of TAVRO8_SCALE.
constexpr double SCALE_MIN = 0.5;
constexpr double SCALE_MAX = 4.0;

// Parses one dotted-quad IPv4 address into host byte order.
bool env_parse_ipv4(const std::string& text, uint32_t* address);
