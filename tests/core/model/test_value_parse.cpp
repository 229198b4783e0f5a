/*
 * Checks parse_value, which turns typed text into a parameter's raw 16-bit number, with tables of
 * texts and expected results. run_cases resets the store for a row, plants a value if the row has
 * one, parses, and checks that the store did not change. A number outside the parameter's range
 * ends at the nearest bound, while text that cannot be read gives back the stored value. The
 * tables pin down both the scaling and this fallback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/param_store.h"
#include "core/model/value_parse.h"
#include "support/param_fixture.h"

namespace {

class ValueParse : public ParamFixture {};

struct ParseCase {
  ParamId id;
  const char* text;
  uint16_t expected;
  int selector = 0;
  int stored = -1;  // value in the store before typing; -1: the factory default
};

// Rows do not depend on each other, since the store is reset for each. A rejected text shows by
// the stored value coming back, so such rows plant one or rely on the default.
void run_cases(const std::vector<ParseCase>& cases) {
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "id " << c.id << " text \"" << c.text << "\" selector " << c.selector);
    ParamFixture::reset_store();
    if (c.stored >= 0) param_store[c.id] = static_cast<uint16_t>(c.stored);
    const uint16_t before = param_get(c.id);
    EXPECT_EQ(parse_value(c.text, c.id, c.selector), c.expected);
    EXPECT_EQ(param_get(c.id), before);  // parsing never stores
  }
}

const ParamId PAN = input_param(0, 7);

// Pan is stored as 0 (full left) to 200 (full right) with 100 in the centre: "L 30" gives 100 - 30
// = 70, and "-1000" stops at 0.
TEST_F(ValueParse, Pan) {
  run_cases({
      {PAN, "L 30", 70},
      {PAN, "l=r", 100},
      {PAN, " L = R ", 100},
      {PAN, "R 150%", 200},
      {PAN, "L30%", 70},
      {PAN, "r 0", 100},
      {PAN, "lr 20", 80},  // the first letter decides
      {PAN, "-30", 70},
      {PAN, "+30", 130},
      {PAN, "  25 ", 125},
      {PAN, "-1000", 0},
      {PAN, "L -30", 100, 0, 100},  // rejected: stored value
      {PAN, "30.5", 100, 0, 100},   // pan takes whole numbers only
      {PAN, "abc", 135, 0, 135},
  });
}

TEST_F(ValueParse, LevelsTimesAndRatios) {
  run_cases({
      {input_param(0, 4), "12", 12},
      {input_param(0, 4), "50", 45},
      {input_param(0, 4), "12.6", 13},
      {input_param(0, 4), "-3", 0},
      {input_param(0, 4), "12dB", 7, 0, 7},  // the preamp takes plain numbers only
      {input_param(0, 3), "-40", 40},
      {input_param(0, 3), "-40dB", 40},
      {input_param(0, 3), " -40 db ", 40},
      {input_param(0, 3), "-200", 120},
      {input_param(0, 3), "10", 0},
      {input_param(0, 29), "-20.5", 0x80CD},
      {input_param(0, 29), "-20.5DB", 0x80CD},
      {input_param(0, 29), "20", 100},
      {input_param(0, 29), "-99", 0x8320},
      {input_param(0, 27), "10", 100},
      {input_param(0, 27), "10ms", 100},
      {input_param(0, 27), "2 MS", 30},
      {input_param(0, 27), "1000", 10000},
      {input_param(0, 28), "500", 5000},
      {output_param(0, 5), "2.5ms", 25},
      {output_param(0, 5), "100", 400},
      {input_param(0, 26), "1 : 4", 40},
      {input_param(0, 26), "1:2.5", 25},
      {input_param(0, 26), "4", 40},
      {input_param(0, 26), "1:50", 200},
      {input_param(0, 26), "0.5", 10},
      {input_param(0, 26), "2 : 1", 30, 0, 30},
      {input_param(0, 40), "-3", 470},
      {input_param(0, 40), "-3dB", 470},
      {input_param(0, 40), "20", 620},
      {input_param(0, 40), "-20", 380},
      {input_param(0, 41), "1.5", 150},
      {input_param(0, 41), "0.1", 60},
      {input_param(0, 41), "100", 2808},
  });
}

// A level is 1200 + 10 * dB, so -10 gives 1100. Bits 14 and 15 are flags beside it: typing -10
// over 0xC4B0 (0xC000 | 1200) must change the level and keep 0xC000.
TEST_F(ValueParse, FadersKeepTheirFlags) {
  const ParamId fader = input_param(0, 8);
  const ParamId send = input_param(0, 9);
  const ParamId makeup = input_param(0, 31);
  run_cases({
      {fader, "-10", 1100},
      {fader, "-10dB", 1100},
      {fader, "20", 1300},
      {fader, "-200", 0},
      {fader, "-10", 0xC000 | 1100, 0, 0xC4B0},
      {send, "5", 1200},
      {send, "-6", 0x8000 | 1140, 0, 0x84B0},
      {send, "-∞", 0x84B0, 0, 0x84B0},
      {makeup, "6", 1260},
      {makeup, "-3", 1200},
      // The level forms need selector 0; a whole number is then the raw value itself.
      {fader, "5", 5, 1},
      {fader, "-10dB", 1200, 2},
  });
}

// Values below 100 Hz are tenths with bit 15 set, so 50 Hz is 0x8000 | 500 = 0x81F4. The rejected
// rows expect 0x8320, the band's default of 80.0 Hz.
TEST_F(ValueParse, Frequencies) {
  const ParamId HP = input_param(0, 35);
  const ParamId LP = input_param(0, 37);
  const ParamId BAND = input_param(0, 39);
  run_cases({
      {BAND, "1k", 1000},
      {BAND, "1.5kHz", 1500},
      {BAND, "1.5KHZ", 0x8320},  // "k" is lower case only
      {BAND, "2 kHz", 0x8320},
      {BAND, "1000 Hz", 0x8320},  // no space before Hz
      {BAND, "50Hz", 0x81F4},
      {BAND, "100", 100},
      {BAND, "99.9", 0x83E7},
      {BAND, "30k", 20000},
      {BAND, "5", 0x80C5},
      {BAND, "off", 0x80C5},  // an EQ band has no off: its lowest frequency
      {HP, "off", 0x80C4},
      {HP, " OFF ", 0x80C4},
      {HP, "19.6", 0x80C4},
      {HP, "0", 0x80C4},
      // A low-pass is off at its top (20600 Hz), where the frequency text shows "OFF".
      {LP, "off", 20600},
      {LP, "25k", 20600},
      {LP, "19.7", 0x80C5},
  });
}

TEST_F(ValueParse, FallsBackToRawIntegersOrTheStoredValue) {
  run_cases({
      {input_param(0, 34), "5", 5},       // filter shape
      {input_param(0, 34), "abc", 20},
      {effect_param(0, 40), "5", 5},      // effect type
      {effect_param(0, 41), " 17 ", 17},  // effect parameter A
      {input_param(0, 1), "70000", 65535},
      {input_param(0, 1), "-1", 0},
      {input_param(0, 1), "4.5", 0},
      {input_param(0, 8), "abc", 1200},
      {input_param(0, 8), "", 1200},
      {input_param(0, 8), "   ", 1200},
      {input_param(0, 8), "1e3", 1200},
      {2607, "5", 5},
      {2607, "x", 0},
  });
  // Null text also falls back to the stored value, here the default, because the rows above
  // planted nothing.
  EXPECT_EQ(parse_value(nullptr, input_param(0, 8), 0), 1200);
}

TEST_F(ValueParse, NumbersOfAnySizeEndAtABound) {
  const std::string huge = "1" + std::string(400, '0');
  const std::string tiny = "0." + std::string(400, '0') + "1";
  const std::string negative = "-" + huge;
  // Temporaries such as huge + "k" live until this whole call ends, so their c_str() pointers stay
  // valid. Building a named vector of cases first would leave them dangling.
  run_cases({
      {input_param(0, 8), huge.c_str(), 1300},
      {input_param(0, 8), negative.c_str(), 0},
      {input_param(0, 40), huge.c_str(), 620},
      {input_param(0, 40), tiny.c_str(), 500},
      {input_param(0, 39), (huge + "k").c_str(), 20000},
      {PAN, ("R " + huge).c_str(), 200},
      {input_param(0, 1), huge.c_str(), 65535},
  });
}

}  // namespace
