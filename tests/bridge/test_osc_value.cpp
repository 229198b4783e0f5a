// Values through OSC: a number lands as the raw value the program writes for the same
// typed text, integers and switches are checked against their ranges, and the answers
// show the value as the screen does.
#include <cmath>
#include <limits>

#include "bridge/osc_value.h"
#include "core/model/effects.h"
#include "core/model/param_ids.h"
#include "core/model/param_store.h"
#include "core/model/value_parse.h"
#include "tests/bridge/osc_fixture.h"

namespace {

using OscValueTest = OscTest;

// lo_arg is a union, so just the member that the type tag names is filled. Types without a number
// here, such as 's', 'T' and 'F', leave it zeroed.
lo_arg arg_of(const OscArg& a) {
  lo_arg arg{};
  if (a.type == 'i') arg.i = static_cast<int32_t>(a.number);
  else if (a.type == 'f') arg.f = static_cast<float>(a.number);
  else if (a.type == 'd') arg.d = a.number;
  else if (a.type == 'h') arg.h = static_cast<int64_t>(a.number);
  return arg;
}

// Looks the path up and parses one argument as if it had arrived there. The path must be in the
// map, since its entry is dereferenced.
OscStatus parse(const char* path, const OscArg& a, uint16_t* raw) {
  const OscAddress* address = osc_map_find(path);
  EXPECT_NE(address, nullptr) << path;
  const lo_arg arg = arg_of(a);
  return osc_value_parse(*address, a.type, &arg, raw);
}

TEST_F(OscValueTest, NumbersLandAsTheProgramsTypedText) {
  struct Case {
    const char* path;
    OscArg arg;
    const char* typed;  // what an operator types for the same value
    uint16_t raw;
  };
  // How the raw values come about: a fader is 1200 + 10 * dB, so -6.5 gives 1135, though -120 is
  // stored as 0. Pan is 100 plus the position, equalizer gain 500 + 10 * dB, q the value times
  // 100. Frequencies may be whole or, with 0x8000 set, in tenths: 80 Hz is 0x8000 + 800 = 0x8320.
  const Case cases[] = {
      {"/ch/1/fader", {'f', -10}, "-10", 1100},
      {"/ch/1/fader", {'f', 10}, "10", 1300},
      {"/ch/1/fader", {'f', -120}, "-120", 0},
      {"/ch/1/fader", {'i', -6}, "-6", 1140},        // an integer on an f address is a number
      {"/ch/1/fader", {'d', -6.5}, "-6.5", 1135},
      {"/ch/1/pan", {'f', -30}, "L 30", 70},
      {"/ch/1/pan", {'f', 100}, "R 100", 200},
      {"/ch/1/gain", {'f', 30}, "30", 30},
      {"/ch/1/gate/threshold", {'f', -80}, "-80dB", 80},
      {"/ch/1/limiter/threshold", {'f', -20.5}, "-20.5", 0x80CD},
      {"/ch/1/limiter/ratio", {'f', 2.5}, "1:2.5", 25},
      {"/ch/1/limiter/release", {'f', 500}, "500ms", 5000},
      {"/ch/1/eq/1/freq", {'f', 1000}, "1k", 1000},
      {"/ch/1/eq/1/freq", {'f', 80}, "80Hz", 0x8320},
      {"/ch/1/hpf/freq", {'f', 19.6}, "off", 0x80C4},
      {"/ch/1/eq/2/gain", {'f', -3.5}, "-3.5dB", 465},
      {"/ch/1/eq/1/q", {'f', 0.6}, "0.6", 60},
      {"/bus/1/delay", {'f', 2.5}, "2.5", 25},
  };
  for (const Case& c : cases) {
    uint16_t raw = 0;
    ASSERT_EQ(parse(c.path, c.arg, &raw), OSC_OK) << c.path << " " << c.arg.number;
    EXPECT_EQ(raw, c.raw) << c.path << " " << c.arg.number;
    // The second check ties the table to the program's own text parser, so a change to just one of
    // the two paths shows up.
    EXPECT_EQ(raw, parse_value(c.typed, osc_map_find(c.path)->target, 0)) << c.path << " typed " << c.typed;
  }
}

// Sends and monitor sends carry flag bits beside their level: a new level keeps them,
// as a typed level does.
TEST_F(OscValueTest, LevelsKeepTheFlagBitsOfTheStoredValue) {
  // A flag bit beside the level 1200, which is 0 dB. After -6 dB the level is 1200 - 60 = 1140 and
  // the flag is still there.
  param_store[input_param(0, 9)] = 0x4000 | 1200;
  uint16_t raw = 0;
  ASSERT_EQ(parse("/ch/1/send/1", {'f', -6}, &raw), OSC_OK);
  EXPECT_EQ(raw, 0x4000 | 1140);
}

TEST_F(OscValueTest, IntegersAndSwitches) {
  struct Case {
    const char* path;
    OscArg arg;
    OscStatus status;
    uint16_t raw;
  };
  // A float is taken where it is a whole number, so 1.0 switches on, but 0.5 is a wrong type
  // rather than a value out of range. Raw addresses take the full 16 bits, 0 to 65535, and effect
  // types do not include 0.
  const Case cases[] = {
      {"/ch/1/on", {'i', 0}, OSC_OK, 0},
      {"/ch/1/on", {'i', 1}, OSC_OK, 1},
      {"/ch/1/on", {'f', 1.0}, OSC_OK, 1},  // buttons of many surfaces send 0.0 and 1.0
      {"/ch/1/on", {'T'}, OSC_OK, 1},
      {"/ch/1/on", {'F'}, OSC_OK, 0},
      {"/ch/1/on", {'i', 2}, OSC_OUT_OF_RANGE, 0},
      {"/ch/1/on", {'i', -1}, OSC_OUT_OF_RANGE, 0},
      {"/ch/1/on", {'f', 0.5}, OSC_WRONG_TYPE, 0},
      {"/ch/1/on", {'s'}, OSC_WRONG_TYPE, 0},
      {"/bus/5/shift", {'i', 3}, OSC_OK, 3},
      {"/bus/5/shift", {'i', 4}, OSC_OUT_OF_RANGE, 0},
      {"/fx/1/type", {'i', 32}, OSC_OK, 32},
      {"/fx/1/type", {'i', 0}, OSC_OUT_OF_RANGE, 0},
      {"/param/100", {'i', 65535}, OSC_OK, 65535},
      {"/param/100", {'h', 0}, OSC_OK, 0},
      {"/param/100", {'i', 65536}, OSC_OUT_OF_RANGE, 0},
      {"/param/100", {'i', -1}, OSC_OUT_OF_RANGE, 0},
      {"/param/100", {'s'}, OSC_WRONG_TYPE, 0},
  };
  for (const Case& c : cases) {
    uint16_t raw = 0;
    EXPECT_EQ(parse(c.path, c.arg, &raw), c.status) << c.path << " " << c.arg.type << c.arg.number;
    // A refused argument has no raw value to compare; the 0 in those rows is a filler.
    if (c.status == OSC_OK) {
      EXPECT_EQ(raw, c.raw) << c.path << " " << c.arg.number;
    }
  }
}

TEST_F(OscValueTest, NumbersOutsideTheTypesRangeOrOfAnotherTypeAreRefused) {
  struct Case {
    const char* path;
    OscArg arg;
    OscStatus status;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // NaN is neither below the low limit nor above the high one, so two plain comparisons would let
  // it through. Limits belong to the value type: 19.6 means off for /ch/1/hpf/freq but is refused
  // for an equalizer band, and 0.5 dB fits a fader but not a send.
  const Case cases[] = {
      {"/ch/1/fader", {'f', 10.1}, OSC_OUT_OF_RANGE},
      {"/ch/1/fader", {'f', -120.1}, OSC_OUT_OF_RANGE},
      {"/ch/1/fader", {'f', nan}, OSC_OUT_OF_RANGE},
      {"/ch/1/fader", {'f', -inf}, OSC_OUT_OF_RANGE},
      {"/ch/1/send/1", {'f', 0.5}, OSC_OUT_OF_RANGE},
      {"/ch/1/eq/1/q", {'f', 0.5}, OSC_OUT_OF_RANGE},
      {"/ch/1/eq/1/freq", {'f', 19.6}, OSC_OUT_OF_RANGE},
      {"/ch/1/pan", {'f', -101}, OSC_OUT_OF_RANGE},
      {"/ch/1/fader", {'s'}, OSC_WRONG_TYPE},
      {"/ch/1/fader", {'T'}, OSC_WRONG_TYPE},
  };
  for (const Case& c : cases) {
    uint16_t raw = 0;
    EXPECT_EQ(parse(c.path, c.arg, &raw), c.status) << c.path << " " << c.arg.number;
  }
}

// Effect parameters take their range from the effect the engine runs now.
TEST_F(OscValueTest, EffectParametersFollowTheEnginesEffect) {
  const OscAddress& a = *osc_map_find("/fx/1/param1");
  // Slot 40 of an engine holds its effect type, the value behind /fx/1/type.
  const int type = param_get(effect_param(0, 40));
  int low = 0, high = 0;
  osc_leaf_range(a, &low, &high);
  EXPECT_EQ(high, effect_a_max(type));
  uint16_t raw = 0;
  EXPECT_EQ(parse("/fx/1/param1", {'i', static_cast<double>(high)}, &raw), OSC_OK);
  // The upper limit is inclusive: high itself passes and high + 1 is refused.
  EXPECT_EQ(parse("/fx/1/param1", {'i', static_cast<double>(high + 1)}, &raw), OSC_OUT_OF_RANGE);
  // Written straight into the store; the next parse must already use the new type, so the range
  // cannot be fixed when the map is built.
  param_store[effect_param(0, 40)] = 0;  // no effect: nothing but 0
  EXPECT_EQ(parse("/fx/1/param2", {'i', 1}, &raw), OSC_OUT_OF_RANGE);
}

TEST_F(OscValueTest, AnswersShowTheValueAsTheScreenDoes) {
  struct Case {
    const char* path;
    uint16_t raw;
    const char* args;
  };
  // The reverse of the parsing table: 1100 gives (1100 - 1200) / 10 = -10. The send's flag bit
  // 0x8000 must not show in its level, whereas in a frequency or limiter threshold the same bit
  // marks tenths. /param/72 answers with the bare raw integer.
  const Case cases[] = {
      {"/ch/1/fader", 1100, "f:-10"},  {"/ch/1/fader", 0, "f:-120"},      {"/ch/1/pan", 70, "f:-30"},
      {"/ch/1/pan", 100, "f:0"},       {"/ch/1/eq/1/freq", 0x8320, "f:80"}, {"/ch/1/eq/1/q", 100, "f:1"},
      {"/ch/1/limiter/threshold", 0x80CD, "f:-20.5"}, {"/ch/1/on", 1, "i:1"}, {"/param/72", 1100, "i:1100"},
      {"/ch/1/send/1", 0x8000 | 1140, "f:-6"},
  };
  for (const Case& c : cases) {
    const OscAddress& a = *osc_map_find(c.path);
    param_store[a.target] = c.raw;
    // Drops the answers of earlier rows, so that the one checked below is from this row.
    osc_sent.clear();
    osc_send_value(OSC_PEER_A, a);
    ASSERT_EQ(osc_sent.size(), 1u);
    EXPECT_EQ(osc_sent[0].path, c.path);
    EXPECT_EQ(osc_sent[0].args, c.args) << c.path;
  }
}

// Names must be whole UTF-8 characters without control codes; an escape sequence or line break
// could otherwise act on a terminal that prints the name. Empty is allowed.
TEST_F(OscValueTest, NamesMustBeCleanText) {
  EXPECT_TRUE(osc_name_acceptable("Vocals"));
  EXPECT_TRUE(osc_name_acceptable("人声 1"));
  EXPECT_TRUE(osc_name_acceptable(""));
  EXPECT_FALSE(osc_name_acceptable("bad\x1b[2J"));
  EXPECT_FALSE(osc_name_acceptable("line\nbreak"));
  // These two bytes are valid UTF-8 for U+009B, so checking the encoding alone would not refuse
  // them.
  EXPECT_FALSE(osc_name_acceptable("\xC2\x9B"));   // C1 control
  EXPECT_FALSE(osc_name_acceptable("\xE4\xBA"));   // a cut character
  EXPECT_FALSE(osc_name_acceptable("\xFF\xFE"));
}

}  // namespace
