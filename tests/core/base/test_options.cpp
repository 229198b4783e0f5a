/*
 * Drives the command-line functions over tables of argument lists: an early pass that calls
 * handlers, a main pass that fills a MainOptions, the integer parser and the search for an
 * information request. The lists go through Argv, which puts a program name in front so that the
 * options start at index 1. The early handlers leave their trace in a global string that is
 * cleared before each row. The last test only looks for option and variable names in the usage
 * text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/options.h"
#include "core/base/usage_text.h"

namespace {

// Owns the strings and the pointer array handed out as argv. The pointers lead into storage, so
// storage must stay unchanged after construction, and a copy would still point at the strings of
// its source.
struct Argv {
  explicit Argv(std::vector<std::string> args) : storage(std::move(args)) {
    // Inserted before any pointer is taken, because the insert moves strings and may reallocate.
    // {"-wdc"} gives two entries, so argc() is 2.
    storage.insert(storage.begin(), "tavro8");
    for (auto& s : storage) pointers.push_back(s.c_str());
  }
  int argc() const { return static_cast<int>(pointers.size()); }
  const char* const* argv() const { return pointers.data(); }
  std::vector<std::string> storage;
  std::vector<const char*> pointers;
};

// One letter per handler call, in call order: "WM" means that -wdc was met before -mkdef.
std::string g_calls;

TEST(OptionsEarlyPass, SeesOnlyMkdefAndWdcInOrderAndConsumesNoValues) {
  const EarlyOptionHandlers handlers{[] { g_calls += "M"; }, [] { g_calls += "W"; }};
  struct Case {
    std::vector<std::string> args;
    const char* calls;
  } cases[] = {
      {{}, ""},
      {{"-wdc"}, "W"},
      {{"-ps", "-wdc", "-gbar"}, "W"},  // "-wdc" after an option is still seen: no value consumed
      {{"-wdc", "7", "-mkdef"}, "WM"},
      {{"-bogus", "12", "-mkdefx", "wdc"}, ""},
  };
  for (const Case& c : cases) {
    // Without this the third row would compare "WW" with "W", because the second row already left
    // a letter.
    g_calls.clear();
    Argv a(c.args);
    options_early_pass(a.argc(), a.argv(), handlers);
    EXPECT_EQ(g_calls, c.calls) << c.args.size();
  }
}

TEST(OptionsMainPass, ReadsValuesAndRejectsUnknownOptions) {
  struct Case {
    std::vector<std::string> args;
    const char* unknown;  // nullptr: accepted
    bool ps, pr, gbar;
    int log;
  } cases[] = {
      {{}, nullptr, false, false, true, 0},
      {{"-wdc"}, nullptr, false, false, true, 0},
      {{"-gbar", "0", "7", "-ps", "1"}, nullptr, true, false, false, 0},
      {{"12", "abc"}, nullptr, false, false, true, 0},  // bare arguments are skipped
      {{"-pr", "-3", "-log6951", "3"}, nullptr, false, true, true, 3},
      {{"-log6951", "+42xyz"}, nullptr, false, false, true, 42},
      {{"-gbar", "x1"}, nullptr, false, false, false, 0},  // no leading digits: 0
      {{"-ps", "-gbar"}, nullptr, false, false, true, 0},   // the value is consumed whatever it is
      {{"-log6951"}, nullptr, false, false, true, 0},       // missing last value: 0
      {{"-ps", "1", "-bogus", "-pr", "1"}, "-bogus", true, false, true, 0},
      {{"-mkdef"}, "-mkdef", false, false, true, 0},
      {{"-"}, "-", false, false, true, 0},
      {{"-PS", "1"}, "-PS", false, false, true, 0},
  };
  for (const Case& c : cases) {
    Argv a(c.args);
    // A new record for each row lets the defaults show: an empty list leaves show_gbar true and
    // log_level 0.
    MainOptions o;
    const char* unknown = options_main_pass(a.argc(), a.argv(), &o);
    std::string where;
    for (auto& s : c.args) where += s + " ";
    if (c.unknown) {
      ASSERT_NE(unknown, nullptr) << where;
      EXPECT_STREQ(unknown, c.unknown) << where;
      // For a refused list only the returned argument is compared; the row's other columns go
      // unchecked.
      continue;
    }
    EXPECT_EQ(unknown, nullptr) << where;
    EXPECT_EQ(o.print_sent, c.ps) << where;
    EXPECT_EQ(o.print_received, c.pr) << where;
    EXPECT_EQ(o.show_gbar, c.gbar) << where;
    EXPECT_EQ(o.log_level, c.log) << where;
  }
}

// Numbers beyond the int range stop at its limits: 99999999999 gives 2147483647. The lowest value
// is written as a subtraction because 2147483648 alone does not fit an int.
TEST(OptionsParseInt, DecimalPrefixWithSign) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {nullptr, 0},       {"", 0},          {"0", 0},           {"17", 17},
      {"-17", -17},       {"+5", 5},        {"  9", 9},         {"12ab", 12},
      {"ab12", 0},        {"-", 0},         {"007", 7},         {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(options_parse_int(c.text), c.value) << (c.text ? c.text : "(null)");
}

TEST(OptionsInfo, HelpAndVersionAreFoundAmongOptionsButNotAsValues) {
  struct Case {
    std::vector<std::string> args;
    InfoRequest request;
  } cases[] = {
      {{}, INFO_NONE},
      {{"--help"}, INFO_HELP},
      {{"--version"}, INFO_VERSION},
      {{"-gbar", "0", "--version", "--help"}, INFO_VERSION},  // the first one wins
      {{"-ps", "--help"}, INFO_NONE},                         // the value of -ps
      {{"-log6951", "--version", "--help"}, INFO_HELP},
      {{"-help"}, INFO_NONE},                                 // refused later as unknown
      {{"--helpme", "help"}, INFO_NONE},
  };
  for (const Case& c : cases) {
    const Argv a(c.args);
    EXPECT_EQ(usage_info_request(a.argc(), a.argv()), c.request) << ::testing::PrintToString(c.args);
  }
}

TEST(OptionsInfo, UsageNamesEveryOptionAndVariable) {
  const std::string text = usage_text();
  for (const char* word : {"-mkdef", "-wdc", "-ps N", "-pr N", "-gbar N", "-log6951 N", "--help", "--version",
                           "TAVRO8_TRANSPORT", "TAVRO8_SERIAL", "TAVRO8_SCAN", "TAVRO8_DEVICE", "TAVRO8_SCENE_FILE",
                           "TAVRO8_SCALE"})
    EXPECT_NE(text.find(word), std::string::npos) << word;
}

}  // namespace
