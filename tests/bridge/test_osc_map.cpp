// The address map: every value reachable as /param/<id>, the readable paths naming the
// slots they say, and each readable path's argument taken from the slot's value type.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <string>

#include "bridge/osc_map.h"
#include "core/model/param_descriptor.h"
#include "core/model/param_ids.h"

namespace {

// The lookups take no map argument, so they read one shared map; it has to be built before the
// first of them runs, and SetUp does that ahead of every test.
class OscMapTest : public ::testing::Test {
 protected:
  void SetUp() override { osc_map_build(); }
};

// A path inserted into the set a second time makes insert() report false, which fails the test
// with the doubled path. The id loop then goes from the number to the entry by two routes, by text
// and by id.
TEST_F(OscMapTest, EveryValueHasItsRawAddressAndNoPathIsTwice) {
  std::set<std::string> paths;
  for (const OscAddress& a : osc_map()) EXPECT_TRUE(paths.insert(a.path).second) << a.path << " twice";
  for (int id = 0; id < PARAM_COUNT; ++id) {
    const std::string path = "/param/" + std::to_string(id);
    const OscAddress* a = osc_map_find(path.c_str());
    // ASSERT rather than EXPECT, because the next lines dereference the entry.
    ASSERT_NE(a, nullptr) << path;
    EXPECT_EQ(a->target, id);
    EXPECT_EQ(a->leaf, OSC_LEAF_RAW);
    // Compares addresses, not contents: both lookups must give the very same entry, not an equal
    // copy.
    EXPECT_EQ(&osc_map_raw(static_cast<ParamId>(id)), a);
  }
  // 2606 is listed by the print test below, so 2607 is one past the end. The lookup goes by exact
  // spelling: "07" does not find slot 7.
  EXPECT_EQ(osc_map_find("/param/2607"), nullptr);
  EXPECT_EQ(osc_map_find("/param/-1"), nullptr);
  EXPECT_EQ(osc_map_find("/param/07"), nullptr);
}

// The formulas of the layout, written out: a readable path that names another slot than
// it says would move the wrong control on the mixer.
TEST_F(OscMapTest, ReadablePathsNameTheirSlots) {
  struct Case {
    const char* path;
    // A slot id for most leaves, but for OSC_LEAF_NAME an index into the names, which run on from
    // inputs to buses to engines: /ch/26/name is 25, /bus/1/name is 26 and /fx/2/name is 37.
    int target;
    OscLeaf leaf;
  };
  // Paths count from 1 and the slot helpers from 0, so /ch/26/on is input_param(25, 6). The
  // equalizer rows fit four slots a band: with band 1 of an output starting at 21, band 7 starts
  // at 21 + 6 * 4 = 45, and its q, two further on, is 47.
  const Case cases[] = {
      {"/ch/1/fader", input_param(0, 8), OSC_LEAF_NUMBER},
      {"/ch/26/on", input_param(25, 6), OSC_LEAF_CHOICE},
      {"/ch/9/pan", input_param(8, 7), OSC_LEAF_NUMBER},
      {"/ch/1/gain", input_param(0, 4), OSC_LEAF_NUMBER},
      {"/ch/1/phase", input_param(0, 5), OSC_LEAF_CHOICE},
      {"/ch/26/send/10", input_param(25, 18), OSC_LEAF_NUMBER},
      {"/ch/2/fxsend/2", input_param(1, 22), OSC_LEAF_NUMBER},
      {"/ch/3/eq/4/gain", input_param(2, 52), OSC_LEAF_NUMBER},
      {"/ch/3/eq/1/freq", input_param(2, 39), OSC_LEAF_NUMBER},
      {"/ch/1/gate/threshold", input_param(0, 3), OSC_LEAF_NUMBER},
      {"/ch/1/limiter/threshold", input_param(0, 29), OSC_LEAF_NUMBER},
      {"/ch/1/hpf/freq", input_param(0, 35), OSC_LEAF_NUMBER},
      {"/ch/26/name", 25, OSC_LEAF_NAME},
      {"/bus/10/eq/7/q", output_param(9, 47), OSC_LEAF_NUMBER},
      {"/bus/1/eq/1/freq", output_param(0, 21), OSC_LEAF_NUMBER},
      {"/bus/9/fader", output_param(8, 0), OSC_LEAF_NUMBER},
      {"/bus/3/on", output_param(2, 2), OSC_LEAF_CHOICE},
      {"/bus/5/shift", output_param(4, 3), OSC_LEAF_CHOICE},
      {"/bus/1/delay", output_param(0, 5), OSC_LEAF_NUMBER},
      {"/bus/1/name", 26, OSC_LEAF_NAME},
      {"/fx/1/type", effect_param(0, 40), OSC_LEAF_CHOICE},
      {"/fx/2/param1", effect_param(1, 41), OSC_LEAF_EFFECT},
      {"/fx/2/param2", effect_param(1, 42), OSC_LEAF_EFFECT},
      {"/fx/1/eq/4/freq", effect_param(0, 33), OSC_LEAF_NUMBER},
      {"/fx/2/send/10", effect_param(1, 11), OSC_LEAF_NUMBER},
      {"/fx/2/name", 37, OSC_LEAF_NAME},
      {"/fx/2/number", PARAM_EFFECT_NUMBER_2, OSC_LEAF_CHOICE},
      {"/dca/2/monitor", dca_param(1, 2), OSC_LEAF_CHOICE},
      {"/dca/1/fader", dca_param(0, 0), OSC_LEAF_NUMBER},
      {"/headphone", PARAM_HEADPHONE, OSC_LEAF_NUMBER},
      {"/mode/current", PARAM_MODE, OSC_LEAF_READ_ONLY},
  };
  for (const Case& c : cases) {
    const OscAddress* a = osc_map_find(c.path);
    ASSERT_NE(a, nullptr) << c.path;
    EXPECT_EQ(a->target, c.target) << c.path;
    EXPECT_EQ(a->leaf, c.leaf) << c.path;
  }
  // Most of these are one step outside a limit, such as channel 0 and 27 around 1..26 or band 5 of
  // an input's four. The last two have a slash too many and a slash missing.
  for (const char* missing : {"/ch/0/fader", "/ch/27/fader", "/bus/11/on", "/fx/3/type", "/ch/1/send/11",
                              "/ch/1/eq/5/freq", "/bus/1/eq/8/q", "/dca/3/fader", "/ch/1/fader/", "ch/1/fader"})
    EXPECT_EQ(osc_map_find(missing), nullptr) << missing;
}

// Every readable path against the value type its leaf name promises: a layout change
// that moves a slot shows up here rather than on the mixer.
TEST_F(OscMapTest, EveryReadableLeafHasTheValueTypeItsNameSays) {
  struct Family {
    std::regex pattern;
    // A set, since one leaf name may stand for more than one value type: on, phantom and monitor
    // may be type 0 or 1.
    std::set<int> types;
  };
  // regex_match has to cover the whole path, so the pattern for /ch/1/gain does not also take
  // /ch/1/eq/1/gain. The patterns must stay disjoint, because each path is expected to match
  // exactly one.
  const Family families[] = {
      {std::regex(R"(/(ch|bus|fx|dca)/\d+/fader)"), {14}},
      {std::regex(R"(/(ch|fx)/\d+/(send|fxsend)/\d+|/headphone)"), {15}},
      {std::regex(R"(.*/eq/\d+/freq)"), {20}},
      {std::regex(R"(.*/eq/\d+/gain)"), {21}},
      {std::regex(R"(.*/eq/\d+/q)"), {22}},
      {std::regex(R"(.*/hpf/freq)"), {18}},
      {std::regex(R"(.*/lpf/freq)"), {19}},
      {std::regex(R"(.*/(on|phantom|monitor))"), {0, 1}},
      {std::regex(R"(.*/phase)"), {33}},
      {std::regex(R"(/ch/\d+/pan)"), {2}},
      {std::regex(R"(/ch/\d+/gain)"), {3}},
      {std::regex(R"(/ch/\d+/gate/threshold)"), {4}},
      {std::regex(R"(.*/limiter/threshold)"), {9}},
      {std::regex(R"(.*/limiter/ratio)"), {11}},
      {std::regex(R"(.*/limiter/attack)"), {10}},
      {std::regex(R"(.*/limiter/release)"), {12}},
      {std::regex(R"(/bus/\d+/delay)"), {32}},
      {std::regex(R"(/bus/\d+/shift)"), {34}},
      {std::regex(R"(/fx/\d+/type)"), {23}},
      {std::regex(R"(/fx/\d+/number)"), {26}},
      {std::regex(R"(/fx/\d+/param1)"), {24}},
      {std::regex(R"(/fx/\d+/param2)"), {25}},
      {std::regex(R"(/mode/current)"), {0}},
  };
  const std::regex name_pattern(R"(/(ch|bus|fx)/\d+/name)");
  int readable = 0;
  for (const OscAddress& a : osc_map()) {
    // Raw addresses cover slots of every type and promise none by name, so they belong to no
    // family.
    if (a.leaf == OSC_LEAF_RAW) continue;
    ++readable;
    // A name's target is a name index and not a slot, so param_type() would look up an unrelated
    // value; names are checked here and skip the rest.
    if (a.leaf == OSC_LEAF_NAME) {
      EXPECT_TRUE(std::regex_match(a.path, name_pattern)) << a.path;
      EXPECT_EQ(osc_map_name_of(a.target), &a);
      continue;
    }
    int matched = 0;
    for (const Family& f : families) {
      if (!std::regex_match(a.path, f.pattern)) continue;
      ++matched;
      EXPECT_TRUE(f.types.count(param_type(a.target))) << a.path << " has type " << param_type(a.target);
    }
    // 0 means a new leaf was added without saying its type here, 2 or more that two patterns
    // overlap.
    EXPECT_EQ(matched, 1) << a.path << " is in " << matched << " families";
    // The subscribers find it from its id.
    bool listed = false;
    // One slot may have several readable addresses, so the whole list is searched for this very
    // entry.
    for (const OscAddress* r : osc_map_readable_of(a.target)) listed = listed || r == &a;
    EXPECT_TRUE(listed) << a.path;
  }
  // 26 inputs x 41, 10 outputs x 35, 2 engines x 31, 2 DCAs x 3, and 4 system paths.
  EXPECT_EQ(readable, 26 * 41 + 10 * 35 + 2 * 31 + 2 * 3 + 4);
}

// The print goes to a temporary file and is read back as one string, so both the number of lines
// and whole lines can be checked.
TEST_F(OscMapTest, PrintMapListsEveryAddressWithTypeUnitAndRange) {
  std::FILE* out = std::tmpfile();
  osc_map_print(out);
  // C requires a reposition between writing a stream and reading it, and the text starts at the
  // beginning.
  std::rewind(out);
  std::string text;
  // c is an int so that EOF stays distinct from a byte of value 255.
  for (int c; (c = std::fgetc(out)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(out);
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, osc_map().size());
  // Each sample keeps its line end, so extra text after the range would fail too. Column widths
  // and decimals count as well: q prints two decimals, levels and frequencies one.
  for (const char* line : {"/param/2606                i  raw    0 .. 65535\n",
                           "/ch/1/fader                f  dB     -120.0 .. 10.0\n",
                           "/ch/1/hpf/freq             f  Hz     19.6 .. 20000.0\n",
                           "/ch/1/eq/1/q               f  Q      0.60 .. 28.08\n",
                           "/ch/1/on                   i  -      0 .. 1\n",
                           "/ch/1/name                 s  -      text of at most 31 bytes\n",
                           "/mode/current              i  -      1 .. 16, asked only\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

}  // namespace
