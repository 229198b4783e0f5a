#pragma once
#include <array>
#include <cstdint>

// The detents that stepping and knob positions move along for ratio, fader/level,
// frequency and Q values. Entries are display values (ratio x, dB, Hz, Q).

inline constexpr std::array<float, 47> RATIO_STEPS = {
    1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f, 2.0f,                  //
    2.5f, 3.0f, 3.5f, 4.0f, 4.5f, 5.0f, 5.5f, 6.0f, 6.5f, 7.0f, 7.5f, 8.0f, 8.5f, 9.0f,  //
    9.5f, 10.0f, 10.5f, 11.0f, 11.5f, 12.0f, 12.5f, 13.0f, 13.5f, 14.0f, 14.5f, 15.0f,   //
    15.5f, 16.0f, 16.5f, 17.0f, 17.5f, 18.0f, 18.5f, 19.0f, 19.5f, 20.0f,
};

// Faders and levels: coarse at the bottom, fine around 0 dB.
inline constexpr std::array<float, 91> FADER_STEPS = {
    -120.0f, -99.0f, -88.0f, -77.0f, -66.0f, -55.0f,                                          //
    -54.0f,  -53.0f, -52.0f, -51.0f, -50.0f,                                                  //
    -48.7f,  -47.5f, -46.2f, -45.0f,                                                          //
    -44.0f,  -43.0f, -42.0f, -41.0f, -40.0f, -39.0f, -38.0f, -37.0f, -36.0f, -35.0f,          //
    -33.7f,  -32.5f, -31.2f, -30.0f,                                                          //
    -29.0f,  -28.0f, -27.0f, -26.0f, -25.0f, -24.0f, -23.0f, -22.0f, -21.0f, -20.0f, -19.0f,  //
    -18.0f,  -17.0f, -16.0f, -15.0f,                                                          //
    -13.7f,  -12.5f, -11.2f, -10.0f, -9.5f,  -9.0f,  -8.5f,  -8.0f,  -7.5f,  -7.1f,  -6.7f,   //
    -6.2f,   -5.8f,  -5.4f,  -5.0f,  -4.5f,  -4.1f,  -3.6f,  -3.2f,  -2.7f,  -2.3f,  -1.8f,   //
    -1.4f,   -0.9f,  -0.5f,  0.0f,                                                            //
    0.5f,    0.9f,   1.4f,   1.8f,   2.3f,   2.7f,   3.2f,   3.6f,   4.1f,   4.5f,   5.0f,    //
    5.5f,    6.0f,   6.5f,   7.0f,   7.5f,   8.0f,   8.5f,   9.0f,   9.5f,   10.0f,
};
constexpr int FADER_STEP_0DB = 69;  // index of 0 dB

// Q: about 0.6 x 1.06^k, with entry 9 exactly 1.
inline constexpr std::array<float, 67> Q_STEPS = {
    0.6f,    0.636f,  0.674f,  0.714f,  0.757f,  0.802f,  0.851f,  0.902f,  0.956f,  1.0f,    //
    1.074f,  1.138f,  1.207f,  1.279f,  1.356f,  1.437f,  1.524f,  1.615f,  1.712f,  1.815f,  //
    1.924f,  2.039f,  2.162f,  2.291f,  2.429f,  2.575f,  2.729f,  2.893f,  3.067f,  3.251f,  //
    3.446f,  3.652f,  3.872f,  4.104f,  4.351f,  4.611f,  4.888f,  5.181f,  5.492f,  5.822f,  //
    6.171f,  6.541f,  6.934f,  7.35f,   7.791f,  8.258f,  8.754f,  9.279f,  9.836f,  10.427f, //
    11.052f, 11.715f, 12.418f, 13.163f, 13.953f, 14.79f,  15.678f, 16.618f, 17.615f, 18.672f, //
    19.792f, 20.98f,  22.239f, 23.573f, 24.988f, 26.487f, 28.076f,
};

namespace step_tables_detail {

constexpr double round_half_away(double x) {
  return x >= 0 ? static_cast<double>(static_cast<long long>(x + 0.5))
                : -static_cast<double>(static_cast<long long>(-x + 0.5));
}

}  // namespace step_tables_detail

// Frequencies: 19.6 (high-pass off), 19.7, then 20 x 1.03^k for k = 0..233 (tenths of a
// hertz below 100 Hz, whole hertz above), then 20000 and 20600 (low-pass off).
inline constexpr std::array<float, 238> FREQUENCY_STEPS = [] {
  using step_tables_detail::round_half_away;
  std::array<float, 238> t{};
  t[0] = 19.6f;
  t[1] = 19.7f;
  double growth = 1.0;  // 1.03^k, built by multiplication so the table is a compile-time constant
  for (int k = 0; k < 234; ++k) {
    const double hz = 20.0 * growth;
    t[2 + k] = static_cast<float>(hz < 100.0 ? round_half_away(hz * 10.0) / 10.0 : round_half_away(hz));
    growth *= 1.03;
  }
  t[236] = 20000.0f;
  t[237] = 20600.0f;
  return t;
}();

// The part of a table that one value type moves along.
struct StepTable {
  const float* values;  // nullptr for a type without a table
  int count;
};

// Ratio 11, fader/level 14 and 15, frequencies 18 (entries 0..236), 19 (1..237) and
// 20 (1..236), Q 22; {nullptr, 0} for every other type.
StepTable step_table(int type);

// Index (within the type's table) of the entry nearest to the display value; a tie
// goes to the upper entry. -1 for a type without a table.
int step_index(int type, double display);
