#pragma once
#include <cstdint>
#include <string>

// The stand-in's command line (what each option does: core/base/usage_text.cpp):
//   tavro8-sim [--address A] [--local] [--name TEXT] [--identity CODE:TYPE]
//              [--drop PERCENT] [--delay MS] [--log] [--password TEXT] [--media-dir PATH]
struct SimOptions {
  uint32_t address = 0x7F000002u;  // remote persona's address (host order), 127.0.0.2
  bool address_given = false;
  bool local = false;           // local persona: 127.0.0.1:8086 and TCP 127.0.0.1:8087
  std::string name = "TAVRO8";  // device name (identity reply, DEVNAME) at start
  uint16_t code = 0xE002;       // identity reported (hex CODE:TYPE on the command line)
  uint8_t type = 0x20;
  int drop_percent = 0;               // share of frames lost in each direction
  int delay_ms = 0;                   // every reply waits this long
  bool log = false;                   // one line per frame received and sent
  std::string password = "12345678";  // the device's password after start and factory reset
  std::string media_dir;              // the folder served as the USB disk (empty: a built-in tree)
};

// Longest name an identity reply can carry (a frame's payload less five bytes).
constexpr int SIM_NAME_MAX = 246;
// Longest password the configuration texts can carry (a value of at most 63 bytes).
constexpr int SIM_PASSWORD_MAX = 63;

// Fills `options`; false with a one-line reason in `error` when the line is not understood.
bool sim_options_parse(int argc, const char* const* argv, SimOptions* options, std::string* error);
