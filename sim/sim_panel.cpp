/*
 * Keeps the latest word of each lamp in a table that starts at zero: frames overwrite the entries
 * their ids name, and the readers return one word or the whole table as text.
 */
#include "sim/sim_panel.h"

#include <cstdio>

namespace {

uint16_t g_words[SIM_PANEL_WORDS];

}  // namespace

void sim_panel_output(SimClient*, const uint8_t* frame, int length) {
  // Header of three bytes, pairs of four, CRC of two.
  for (int i = 3; i + 4 <= length - 2; i += 4) {
    const int id = frame[i] << 8 | frame[i + 1];
    const int word = id - SIM_PANEL_FIRST_ID;
    // Id 158 lands in word 1; ids outside the table are skipped.
    if (word >= 0 && word < SIM_PANEL_WORDS) g_words[word] = static_cast<uint16_t>(frame[i + 2] << 8 | frame[i + 3]);
  }
}

uint16_t sim_panel_word(int index) { return index >= 0 && index < SIM_PANEL_WORDS ? g_words[index] : 0; }

std::string sim_panel_text() {
  std::string text = "leds";
  char word[8];
  for (const uint16_t w : g_words) {
    std::snprintf(word, sizeof word, " %04x", w);
    text += word;
  }
  return text;
}
