#pragma once
#include <lo/lo_lowlevel.h>

#include <cstdint>
#include <string>

#include "bridge/osc_map.h"

// The values of the addresses: what an OSC argument means as a raw value (checked, and
// typed numbers parsed as the text entry parses them), and the argument that shows the
// stored value.

enum OscStatus : uint8_t {
  OSC_OK,
  OSC_UNKNOWN_PATH,
  OSC_WRONG_TYPE,
  OSC_OUT_OF_RANGE,
  OSC_NOT_CONNECTED,
  OSC_BUSY,
  OSC_FULL,
};

// The raw value an argument of OSC type `type` asks for at an address of a value (not a
// name). A number on an f address becomes the text the program's text entry would take
// for it ("-10.0000", "30") and is parsed by the model (parse_value), so it lands as the
// raw value the program writes for the same text. Integer addresses take i (and f, d or
// h holding a whole number, T and F for 1 and 0). Nothing is stored.
OscStatus osc_value_parse(const OscAddress& address, char type, const lo_arg* arg, uint16_t* raw);

// Whether a text may become a strip name: well-formed UTF-8 without control characters
// (it is cut to 31 bytes between characters, as the text entry does).
bool osc_name_acceptable(const char* text);

// Adds the stored value of the address to a message: i raw, f as the screen shows it
// (rounded to the type's decimals), i for switches and choices, s for names.
void osc_value_add(lo_message message, const OscAddress& address);

// What the address takes, for error texts: "f (dB, -120.0 .. 10.0)", "i (0 .. 1)", "s".
std::string osc_value_expected(const OscAddress& address);
