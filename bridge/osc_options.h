#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/osc_allow.h"
#include "core/base/env_config.h"

// The bridge's command line (what each option does: core/base/usage_text.cpp):
//   tavro8-osc [--device A | --scan LIST] [--transport udp|tcp] [--listen ADDR:PORT]
//              [--allow A[,B...]] [--print-map]
//   tavro8-osc --help | --version

constexpr uint32_t OSC_LISTEN_DEFAULT_ADDRESS = 0x7F000001u;  // 127.0.0.1
constexpr uint16_t OSC_LISTEN_DEFAULT_PORT = 9086;

struct OscOptions {
  TransportKind transport = TRANSPORT_UDP;
  uint32_t device = 0;              // host order; 0: found by a scan
  std::vector<uint32_t> scan;       // where the scan asks; empty: every local network
  uint32_t listen_address = OSC_LISTEN_DEFAULT_ADDRESS;
  uint16_t listen_port = OSC_LISTEN_DEFAULT_PORT;
  std::vector<OscAllowBlock> allow;  // empty: whoever reaches the listening address
  bool print_map = false;
  bool help = false;
  bool version = false;
};

// Fills `options`; false with a one-line reason in `error` when the line is not understood.
bool osc_options_parse(int argc, const char* const* argv, OscOptions* options, std::string* error);
