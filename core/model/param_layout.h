#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/model/param_ids.h"

// What each slot of a strip record holds: its value type, whether it has a descriptor
// at all (a few reserved slots are plain storage), and its factory default.
struct SlotInfo {
  uint8_t type;
  bool described;
  uint16_t default_value;
};

namespace layout_detail {
constexpr SlotInfo slot(uint8_t type, uint16_t def) { return {type, true, def}; }
constexpr SlotInfo bare(uint16_t def) { return {0, false, def}; }

// EQ bands of four slots each from `first`: band type 7, frequency, gain 0 dB, Q 1.
template <size_t N, size_t B>
constexpr void bands(std::array<SlotInfo, N>& s, int first, const uint16_t (&freq)[B]) {
  for (size_t b = 0; b < B; ++b) {
    const int at = first + 4 * static_cast<int>(b);
    s[at] = slot(0, 7);
    s[at + 1] = slot(20, freq[b]);
    s[at + 2] = slot(21, 500);
    s[at + 3] = slot(22, 100);
  }
}

// Bands 1..4 of inputs and effect engines.
constexpr uint16_t BAND_FREQ_4[4] = {0x8320, 400, 2500, 12000};
}  // namespace layout_detail

// Input channel record, 58 slots.
inline constexpr std::array<SlotInfo, INPUT_SLOTS> INPUT_LAYOUT = [] {
  using namespace layout_detail;
  std::array<SlotInfo, INPUT_SLOTS> s{};
  s[0] = slot(0, 0);         // reserved
  s[1] = slot(0, 0);         // +48V
  s[2] = slot(1, 1);         // gate on
  s[3] = slot(4, 80);        // gate threshold
  s[4] = slot(3, 0);         // preamp gain
  s[5] = slot(33, 1);        // polarity
  s[6] = slot(0, 1);         // channel on
  s[7] = slot(2, 100);       // pan
  s[8] = slot(14, 1200);     // fader
  for (int i = 9; i <= 18; ++i) s[i] = slot(15, 1200);  // bus sends
  s[19] = slot(15, 0x8000);  // monitor send left
  s[20] = slot(15, 0x8000);  // monitor send right
  s[21] = slot(15, 1200);    // effect sends
  s[22] = slot(15, 1200);
  s[23] = slot(0, 1);
  s[24] = slot(0, 0);
  s[25] = slot(1, 1);        // limiter on
  s[26] = slot(11, 10);      // ratio
  s[27] = slot(10, 100);     // attack
  s[28] = slot(12, 5000);    // release
  s[29] = slot(9, 0);        // threshold
  s[30] = bare(0);
  s[31] = slot(13, 1200);    // dynamics gain
  s[32] = slot(1, 1);        // EQ section active
  s[33] = slot(1, 1);
  s[34] = slot(16, 20);      // high-pass shape
  s[35] = slot(18, 0x80C4);  // high-pass frequency (off)
  s[36] = slot(17, 21);      // low-pass shape
  s[37] = slot(19, 20600);   // low-pass frequency (off)
  bands(s, 38, BAND_FREQ_4);
  s[54] = bare(7);
  s[55] = bare(20000);
  s[56] = bare(500);
  s[57] = bare(100);
  return s;
}();

// Output bus record, 48 slots.
inline constexpr std::array<SlotInfo, OUTPUT_SLOTS> OUTPUT_LAYOUT = [] {
  using namespace layout_detail;
  std::array<SlotInfo, OUTPUT_SLOTS> s{};
  s[0] = slot(14, 1200);  // fader
  s[1] = slot(33, 1);     // polarity
  s[2] = slot(0, 1);      // bus on
  s[3] = slot(34, 0);     // frequency shifter
  s[4] = slot(0, 1);
  s[5] = slot(32, 0);     // delay
  s[6] = slot(1, 1);      // limiter on
  s[7] = slot(11, 10);
  s[8] = slot(10, 100);
  s[9] = slot(12, 5000);
  s[10] = slot(9, 0);
  s[11] = slot(13, 1200);
  s[12] = slot(15, 0);    // monitor sends
  s[13] = slot(15, 0);
  s[14] = slot(1, 1);
  s[15] = slot(1, 1);
  s[16] = slot(16, 20);
  s[17] = slot(18, 0x80C4);
  s[18] = slot(17, 21);
  s[19] = slot(19, 20600);
  constexpr uint16_t band_freq[7] = {0x8276, 150, 400, 1000, 2500, 6300, 16000};
  bands(s, 20, band_freq);
  return s;
}();

// Effect engine record, 45 slots. Slot 40 (effect type) defaults differ per engine.
inline constexpr std::array<SlotInfo, EFFECT_SLOTS> EFFECT_LAYOUT = [] {
  using namespace layout_detail;
  std::array<SlotInfo, EFFECT_SLOTS> s{};
  s[0] = slot(14, 0);  // return fader
  s[1] = slot(0, 1);   // effect on
  for (int i = 2; i <= 11; ++i) s[i] = slot(15, 1200);
  s[12] = slot(15, 0x8000);
  s[13] = slot(15, 0x8000);
  s[14] = slot(1, 1);
  s[15] = slot(1, 1);
  s[16] = slot(16, 20);
  s[17] = slot(18, 0x80C4);
  s[18] = slot(17, 21);
  s[19] = slot(19, 20600);
  bands(s, 20, BAND_FREQ_4);
  s[36] = bare(7);
  s[37] = bare(20000);
  s[38] = bare(500);
  s[39] = bare(100);
  s[40] = slot(23, 1);  // effect type
  s[41] = slot(24, 0);  // effect parameter A
  s[42] = slot(25, 78); // effect parameter B
  s[43] = bare(0);
  s[44] = bare(0);
  return s;
}();
constexpr uint16_t EFFECT_TYPE_DEFAULT[EFFECT_COUNT] = {1, 17};

// DCA record, 5 slots.
inline constexpr std::array<SlotInfo, DCA_SLOTS> DCA_LAYOUT = {{
    {14, true, 1200},  // fader
    {1, true, 1},      // on
    {1, true, 0},      // monitor
    {0, true, 0},      // member mask, high 16 bits
    {0, true, 0},      // member mask, low 16 bits
}};

// Value type of an id outside the strip records (0 for most of them).
constexpr uint8_t system_param_type(int id) {
  if (id == PARAM_HEADPHONE) return 15;
  if (id == 2055) return 1;
  if (id >= 2056 && id <= 2087) return 37;
  if (id == PARAM_EFFECT_NUMBER_1 || id == PARAM_EFFECT_NUMBER_2) return 26;
  return 0;
}

// Display name of a strip ("通道%d", "主输出", ... translated), in a shared buffer that
// the next call overwrites. Kind is a ParamKind; an unknown kind gives "".
const char* strip_display_name(int kind, int index);
