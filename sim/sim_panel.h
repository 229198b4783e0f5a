#pragma once
#include <cstdint>
#include <string>

#include "sim/sim_net.h"

// The console's indicator lamps as the program last sent them (CMD_PANEL_OUTPUT pairs
// with ids 157..257, one 16-bit word each).

constexpr int SIM_PANEL_WORDS = 101;
constexpr uint16_t SIM_PANEL_FIRST_ID = 157;

void sim_panel_output(SimClient* from, const uint8_t* frame, int length);
uint16_t sim_panel_word(int index);
// "leds" and the 101 words in hex, word 0 first.
std::string sim_panel_text();
