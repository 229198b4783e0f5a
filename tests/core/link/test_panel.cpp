/*
 * Tests the mixer's front panel logic by feeding key codes and encoder steps in and checking
 * lamps, parameters, page requests and sent frames. The fixture replaces the page hooks with
 * lambdas that record into the global g_pages, which also supplies the answers the panel asks for.
 * Lamp changes, parameter updates and blinking are driven by timers, so tests move a fake clock
 * with run_for before looking at delayed results. Tests that count frames first empty the fake
 * link of what was sent earlier.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/base/timer.h"
#include "core/link/panel.h"
#include "core/link/protocol.h"
#include "support/console_capture.h"
#include "support/fake_clock.h"
#include "support/fake_link.h"
#include "support/model_fixture.h"

namespace {

using fake_link::Bytes;

// A stand-in for the pages: which page is shown with which argument, and what was asked.
struct FakePages {
  // Page 1 with argument -1 is the home layer, the state each test starts from.
  int page = 1;
  int argument = -1;
  int media = 0;
  // The answer given to a save or recall request; false plays a refusal.
  bool mode_accepts = true;
  std::vector<std::pair<int, int>> opened;
  // Pairs of the save flag and the mode number, which counts from 1.
  std::vector<std::pair<bool, int>> modes;
  std::vector<int> keys;
  std::vector<std::pair<int, int>> encoders;
};
FakePages g_pages;

// Each input takes 58 ids from 64 on, so input_id(24, 6) is 64 + 1392 + 6 = 1462. In these tests
// slot 6 is the on switch and slot 19 the assignment; effects use slots 1 and 12 for the same,
// outputs 2 and 12, with an output's fader in slot 0.
ParamId input_id(int c, int slot) { return static_cast<ParamId>(64 + 58 * c + slot); }
ParamId efx_id(int e, int slot) { return static_cast<ParamId>(2088 + 45 * e + slot); }
ParamId output_id(int b, int slot) { return static_cast<ParamId>(1572 + 48 * b + slot); }

class PanelTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    fake_link::install();
    panel_reset();
    g_pages = {};
    // The hooks are filled in by position, so their order here must match the members of
    // panel_pages. The lambdas capture nothing and reach the recorder through the global.
    panel_pages = {
        [] { return g_pages.page; },
        [](int page) { return page == g_pages.page ? g_pages.argument : -1; },
        [](int page, int argument) {
          // Opening a page also makes it the shown one, so lamps refreshed after a key see the new
          // page, and a second press finds it open.
          g_pages.opened.emplace_back(page, argument);
          g_pages.page = page, g_pages.argument = argument;
        },
        [](int code) { g_pages.keys.push_back(code); },
        [](int index, int delta) { g_pages.encoders.emplace_back(index, delta); },
        [](bool save, int n) {
          g_pages.modes.emplace_back(save, n);
          return g_pages.mode_accepts;
        },
        [] { return g_pages.media; },
    };
    panel_install();
  }
  void TearDown() override {
    // Hooks and timers are removed before the model is torn down, so that nothing left over from
    // one test can call into the next.
    panel_reset();
    panel_pages = {};
    param_indicator_hook = nullptr;
    timer_delete_all();
    ModelTest::TearDown();
  }
  // Moves the fake clock in timer-sized steps, running what falls due.
  void run_for(uint32_t ms) {
    // The clock moves before the handler runs, so a timer due exactly at the end of the span still
    // fires. A span that is no multiple of 10 is rounded up.
    for (uint32_t t = 0; t < ms; t += 10) {
      clock.advance(10);
      timer_handler();
    }
  }
  // The lit indicators among 0..68.
  static std::vector<int> lit() {
    std::vector<int> out;
    for (int n = 0; n < PANEL_INDICATORS; ++n)
      if (indicator_get(n)) out.push_back(n);
    return out;
  }
  // Every CMD_PANEL_OUTPUT frame sent, as its (id, value) pairs.
  static std::vector<std::vector<std::pair<int, int>>> panel_frames() {
    std::vector<std::vector<std::pair<int, int>>> out;
    for (const Bytes& f : fake_link::take_sent()) {
      // Frames too short for a header and CRC are skipped first, which also keeps the unsigned
      // size - 2 below from wrapping.
      if (f.size() < 5 || f[2] != CMD_PANEL_OUTPUT) continue;
      std::vector<std::pair<int, int>> pairs;
      // Pairs of four bytes lie between the three header bytes and the two CRC bytes. With three
      // pairs the frame has 17 bytes and i takes 3, 7 and 11.
      for (size_t i = 3; i + 4 <= f.size() - 2; i += 4) pairs.emplace_back(f[i] << 8 | f[i + 1], f[i + 2] << 8 | f[i + 3]);
      out.push_back(pairs);
    }
    return out;
  }
  FakeClock clock{50000};
};

TEST_F(PanelTest, IndicatorMapFollowsPageAndParameters) {
  struct Case {
    const char* name;
    int page, argument;
    std::vector<std::pair<ParamId, uint16_t>> params;
    std::vector<int> expected;
  };
  // Lamps 0..3 are the modes, 4 the player, 5 the settings, 6 home. Then three blocks run through
  // the same strips 18 apart: page shown from 7, strip off from 25, assigned from 43. Output 4 is
  // thus 24, 42 and 60. The second block lights when the switch is 0.
  const std::vector<Case> cases = {
      {"home layer, mode 0, all on and unassigned", 1, -1, {}, {}},
      {"player, mode 1", 6, 2, {{PARAM_MODE, 1}}, {0, 4}},
      {"setting, mode 4", 7, 0, {{PARAM_MODE, 4}}, {3, 5}},
      {"home, mode 5 is not on the panel", 0, 0, {{PARAM_MODE, 5}}, {6}},
      {"input 0", 2, 0, {}, {7}},
      {"input 8", 2, 8, {}, {15}},
      {"input 24", 2, 24, {}, {16}},
      {"input 9 has no key", 2, 9, {}, {}},
      {"efx 1", 4, 1, {}, {18}},
      {"output 8 (main)", 3, 8, {}, {19}},
      {"output 4", 3, 4, {}, {24}},
      {"output 5 has no key", 3, 5, {}, {}},
      {"switched off strips", 1, -1,
       {{input_id(0, 6), 0}, {input_id(24, 6), 0}, {efx_id(1, 1), 0}, {output_id(8, 2), 0}, {output_id(4, 2), 0}},
       {25, 34, 36, 37, 42}},
      {"assignments: level set, off bit clear",
       1,
       -1,
       {{input_id(3, 19), 0x04B0}, {input_id(24, 19), 0x84B0}, {efx_id(0, 12), 1200}, {output_id(8, 12), 1},
        {output_id(2, 12), 1200}},
       {46, 52, 53, 55, 58}},
      {"assignments: off bit or zero level is off", 1, -1,
       {{input_id(0, 19), 0x44B0}, {input_id(1, 19), 0x8000}, {efx_id(1, 12), 0x4000 | 1200}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_model();
    // Everything switched on and unassigned unless the case says otherwise.
    for (int ch : {0, 1, 2, 3, 4, 5, 6, 7, 8, 24}) param_store[input_id(ch, 6)] = 1, param_store[input_id(ch, 19)] = 0;
    for (int e = 0; e < 2; ++e) param_store[efx_id(e, 1)] = 1, param_store[efx_id(e, 12)] = 0;
    for (int b : {0, 1, 2, 3, 4, 8}) param_store[output_id(b, 2)] = 1, param_store[output_id(b, 12)] = 0;
    param_store[PARAM_MODE] = 0;
    // The case's values come after the defaults so that they win. Direct writes to param_store
    // bypass param_set, hence the explicit refresh below.
    for (auto [id, v] : c.params) param_store[id] = v;
    g_pages.page = c.page, g_pages.argument = c.argument;
    indicators_refresh_all();
    EXPECT_EQ(lit(), c.expected);
  }
}

TEST_F(PanelTest, DirtyWordsLeaveInOneFrameFiftyMsAfterTheFirstChange) {
  local_device = true;
  // Drops what was sent during set-up, so that only this test's frames are counted.
  fake_link::take_sent();
  indicator_set(3, true);
  run_for(30);
  indicator_set(20, true);  // word 1
  indicator_set(68, true);  // word 4
  indicator_set(69, true);  // out of range: ignored
  EXPECT_TRUE(panel_frames().empty());
  // 30 + 20 ms reaches 50 ms after the first change; the later changes must not restart the wait.
  run_for(20);
  const auto frames = panel_frames();
  ASSERT_EQ(frames.size(), 1u);
  // Lamp n is bit n % 16 of word n / 16, and the word's id is 157 plus its index. Lamp 68 is bit 4
  // of word 4: id 161, value 0x0010. Words 2 and 3 did not change and are left out.
  EXPECT_EQ(frames[0], (std::vector<std::pair<int, int>>{{157, 0x0008}, {158, 0x0010}, {161, 0x0010}}));
  // Setting a lamp to the state it has sends nothing.
  indicator_set(3, true);
  run_for(100);
  EXPECT_TRUE(panel_frames().empty());
  EXPECT_EQ(timer_count(), 0);
}

TEST_F(PanelTest, WithoutTheLocalDeviceStateIsKeptButNothingIsSent) {
  local_device = false;
  fake_link::take_sent();
  indicator_set(10, true);
  run_for(100);
  EXPECT_TRUE(indicator_get(10));
  EXPECT_TRUE(panel_frames().empty());
  // The mark is cleared although nothing was sent, so the change does not stay queued.
  EXPECT_FALSE(panel_leds.dirty[0]);
}

TEST_F(PanelTest, ParameterChangesOnTheConsoleUpdateTheLampsOnce) {
  local_device = true;
  param_store[input_id(0, 6)] = 1;
  indicators_refresh_all();
  // Lets the frame caused by the refresh leave first, so that take_sent can discard it.
  run_for(60);
  fake_link::take_sent();
  // A burst of reports: one update pass, one frame.
  for (int i = 0; i < 5; ++i) param_set(input_id(0, 6), i % 2);
  param_set(input_id(0, 6), 0);
  // The lamp still has its old state: a parameter change only starts the update timer.
  EXPECT_FALSE(indicator_get(25));
  // The first 50 ms lead to the lamp update, the next 50 ms to the frame that carries it.
  run_for(50);
  EXPECT_TRUE(indicator_get(25));
  run_for(50);
  const auto frames = panel_frames();
  ASSERT_EQ(frames.size(), 1u);
  // Lamp 25 is bit 9 of word 1, so id 158.
  EXPECT_EQ(frames[0], (std::vector<std::pair<int, int>>{{158, 1 << 9}}));
  // A non-strip parameter schedules nothing.
  param_set(PARAM_MODE, 2);
  EXPECT_EQ(panel_leds.update_timer, nullptr);
}

TEST_F(PanelTest, KeysOpenPagesAndToggleParameters) {
  struct Case {
    int code;
    int page, argument;                     // shown before the key
    std::pair<int, int> opened;             // {-1, 0} when nothing opens
    ParamId id;                             // PARAM_NONE when nothing is written
    uint16_t before, after;
  };
  // Key codes follow the lamp numbering: key 10 is input 3. Pressing the key of the page already
  // shown goes back to the home layer, but another input's page is replaced directly. On input
  // assignments 0x4000 is the off bit: 0x04B0 (level 1200) becomes 0x44B0, and that becomes
  // 0x84B0. A zero level comes back as 1200. Effect and output assignments simply switch between 0
  // and 1200.
  const std::vector<Case> cases = {
      {4, 1, -1, {6, 2}, PARAM_NONE, 0, 0},
      {5, 1, -1, {7, 0}, PARAM_NONE, 0, 0},
      {6, 3, 1, {0, 0}, PARAM_NONE, 0, 0},
      {61, 1, -1, {0, 0}, PARAM_NONE, 0, 0},
      {10, 1, -1, {2, 3}, PARAM_NONE, 0, 0},
      {10, 2, 3, {1, -1}, PARAM_NONE, 0, 0},
      {10, 2, 4, {2, 3}, PARAM_NONE, 0, 0},
      {16, 2, 24, {1, -1}, PARAM_NONE, 0, 0},
      {18, 4, 0, {4, 1}, PARAM_NONE, 0, 0},
      {19, 3, 8, {1, -1}, PARAM_NONE, 0, 0},
      {22, 1, -1, {3, 2}, PARAM_NONE, 0, 0},
      {25, 1, -1, {-1, 0}, input_id(0, 6), 1, 0},
      {34, 1, -1, {-1, 0}, input_id(24, 6), 0, 1},
      {36, 1, -1, {-1, 0}, efx_id(1, 1), 5, 0},
      {37, 1, -1, {-1, 0}, output_id(8, 2), 0, 1},
      {42, 1, -1, {-1, 0}, output_id(4, 2), 1, 0},
      {43, 1, -1, {-1, 0}, input_id(0, 19), 0x04B0, 0x44B0},
      {43, 1, -1, {-1, 0}, input_id(0, 19), 0x44B0, 0x84B0},
      {52, 1, -1, {-1, 0}, input_id(24, 19), 0, 0x84B0},
      {53, 1, -1, {-1, 0}, efx_id(0, 12), 1200, 0},
      {55, 1, -1, {-1, 0}, output_id(8, 12), 0x4000 | 900, 1200},
      {60, 1, -1, {-1, 0}, output_id(4, 12), 0, 1200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.code) + " on page " + std::to_string(c.page));
    // Clears the recorded calls, so each row sees only what its own key caused.
    g_pages = {};
    g_pages.page = c.page, g_pages.argument = c.argument;
    if (c.id != PARAM_NONE) param_store[c.id] = c.before;
    panel_key(static_cast<uint16_t>(c.code));
    if (c.opened.first >= 0) {
      EXPECT_EQ(g_pages.opened, (std::vector<std::pair<int, int>>{c.opened}));
    } else {
      EXPECT_TRUE(g_pages.opened.empty());
    }
    if (c.id != PARAM_NONE) {
      EXPECT_EQ(param_get(c.id), c.after);
    }
  }
}

TEST_F(PanelTest, PageKeysRefreshTheLampsAndPlayerFollowsTheMediaState) {
  param_store[PARAM_MODE] = 0;
  indicator_set(40, true);  // stale
  panel_key(9);
  // The refresh after the page key has put out stale lamp 40 and lit the one for input 2.
  EXPECT_EQ(lit(), std::vector<int>{9});
  g_pages.media = 5;
  panel_key(4);
  // A nonzero media state becomes the player page's argument; with state 0 the key opens it with
  // 2, as the key table above expects.
  EXPECT_EQ(g_pages.opened.back(), std::make_pair(6, 5));
  EXPECT_EQ(lit(), std::vector<int>{4});
}

TEST_F(PanelTest, HighCodesGoToThePagesAndUnknownCodesDoNothing) {
  panel_key(62);
  panel_key(300);
  panel_key(0x8004);  // a negative code beyond the four modes
  // Codes from 62 up are passed on unchanged, while 61 is still handled by the panel as a home
  // key.
  EXPECT_EQ(g_pages.keys, (std::vector<int>{62, 300}));
  EXPECT_TRUE(g_pages.modes.empty());
  EXPECT_TRUE(g_pages.opened.empty());
}

TEST_F(PanelTest, ModeRecallBlinksThenLightsTheCurrentMode) {
  local_device = true;
  param_store[PARAM_MODE] = 1;
  indicators_refresh_all();
  panel_key(1);
  ASSERT_EQ(g_pages.modes, (std::vector<std::pair<bool, int>>{{false, 2}}));
  // The old mode's lamp goes out as soon as the blink starts, before its first tick.
  EXPECT_FALSE(indicator_get(0));
  // Tick by tick: count 25, 24, ... lights the lamp on odd counts.
  std::string seen;
  for (int tick = 0; tick < 24; ++tick) {
    run_for(200);
    seen += indicator_get(1) ? '1' : '0';
  }
  // The first tick has count 25 and lights the lamp, the 24th has count 2 and leaves it dark.
  EXPECT_EQ(seen, "101010101010101010101010");
  // Set before the 25th tick, which ends the blink and lights the lamp from PARAM_MODE; with the
  // old value lamp 0 would come back.
  param_store[PARAM_MODE] = 2;  // the recall has landed
  run_for(200);
  EXPECT_EQ(panel_leds.blink_timer, nullptr);
  EXPECT_EQ(lit(), std::vector<int>{1});
}

TEST_F(PanelTest, KeysAreIgnoredDuringABlinkAndWhileLocked) {
  panel_key(0);
  ASSERT_NE(panel_leds.blink_timer, nullptr);
  panel_key(25);
  panel_key(9);
  panel_key(2);
  EXPECT_EQ(g_pages.modes.size(), 1u);
  EXPECT_TRUE(g_pages.opened.empty());
  // 25 ticks of 200 ms are the whole blink, after which keys would count again.
  run_for(25 * 200);
  EXPECT_EQ(panel_leds.blink_timer, nullptr);

  panel_locked = true;
  // Compared with the value before the keys, so the check does not depend on the model's default.
  const uint16_t on = param_get(input_id(0, 6));
  panel_key(25);
  panel_key(9);
  panel_encoder(3, 1);
  panel_encoder(7, 1);
  EXPECT_EQ(param_get(input_id(0, 6)), on);
  EXPECT_TRUE(g_pages.opened.empty());
  EXPECT_TRUE(g_pages.encoders.empty());
}

TEST_F(PanelTest, SaveKeysPrintAndBlinkOnlyWhenTheSaveStarted) {
  ConsoleCapture console;
  // The high bit marks a save and the low bits count modes from 0, so 0x8002 saves mode 3.
  panel_key(0x8002);
  EXPECT_EQ(g_pages.modes, (std::vector<std::pair<bool, int>>{{true, 3}}));
  EXPECT_NE(panel_leds.blink_timer, nullptr);
  run_for(25 * 200);
  g_pages.mode_accepts = false;
  panel_key(0x8000);
  panel_key(2);  // a refused recall: no blink either
  EXPECT_EQ(panel_leds.blink_timer, nullptr);
  // The line for scene 1 appears although that save was refused: only the blink depends on the
  // hook's answer. Recalls print nothing.
  EXPECT_EQ(console.text(), "save scene 3\nsave scene 1\n");
}

TEST_F(PanelTest, EncodersStepBusFadersInPanelOrder) {
  // Encoder 3 moves bus 3 and encoder 4 bus 2, so the index cannot be used as a bus number
  // directly. Entry 0 is a filler, as encoder 0 moves no fader.
  const int bus_of[6] = {-1, 0, 1, 3, 2, 4};
  for (int index = 1; index <= 5; ++index) {
    SCOPED_TRACE(index);
    reset_model();
    const ParamId fader = output_id(bus_of[index], 0);
    param_store[fader] = 1200;  // 0 dB
    std::vector<uint16_t> others;
    for (int b = 0; b < 10; ++b) others.push_back(param_get(output_id(b, 0)));
    panel_encoder(index, -2);
    EXPECT_LT(param_get(fader), 1200);
    const uint16_t down = param_get(fader);
    panel_encoder(index, 5);
    // Had the size of the delta counted, -2 followed by 5 would not end at the starting value.
    EXPECT_EQ(param_get(fader), 1200);  // one detent each way, whatever the delta
    EXPECT_GT(down, 0);
    for (int b = 0; b < 10; ++b)
      if (b != bus_of[index]) {
        EXPECT_EQ(param_get(output_id(b, 0)), others[b]);
      }
  }
  panel_encoder(0, 1);
  panel_encoder(6, -1);
  // Encoders outside 1..5 go to the pages with their delta as it came.
  EXPECT_EQ(g_pages.encoders, (std::vector<std::pair<int, int>>{{0, 1}, {6, -1}}));
}

}  // namespace
