#include <gtest/gtest.h>

#include <vector>

#include "core/base/encoder.h"
#include "core/base/keypad.h"
#include "core/base/timer.h"
#include "support/fake_clock.h"

namespace {

TEST(Keypad, MapsVirtualKeysToKeypadCodes) {
  const uint32_t cases[][2] = {
      {8, 8},    {27, 27},  {13, 10},  {33, 11},  {34, 9},   {35, 3},   {36, 2},
      {37, 20},  {38, 17},  {39, 19},  {40, 18},  {46, 127}, {'A', 'a'}, {'Z', 'z'},
      {'M', 'm'}, {'0', '0'}, {'9', '9'}, {'@', '@'}, {'[', '['}, {32, 32}, {0x70, 0x70},
      {45, 45},  {10, 10},
  };
  for (const auto& c : cases) EXPECT_EQ(keypad_map(c[0]), c[1]) << c[0];
}

TEST(Keypad, ReportsTheLastKeyMessage) {
  keypad_record(37, true);
  EXPECT_EQ(keypad_read().key, KEY_LEFT);
  EXPECT_TRUE(keypad_read().pressed);
  keypad_record('Q', false);
  EXPECT_EQ(keypad_read().key, static_cast<uint32_t>('q'));
  EXPECT_FALSE(keypad_read().pressed);
}

TEST(Encoder, OnlyTheLastWheelMessageBetweenReadsCounts) {
  struct Case {
    std::vector<int> deltas;
    int steps;
  } cases[] = {
      {{}, 0},
      {{120}, -1},          // one notch away from the user
      {{-120}, 1},
      {{120, 120}, -1},     // two notches between two reads give one step
      {{240}, -2},          // one message of two notches
      {{120, -360}, 3},
      {{60}, 0},            // half a notch of a fine wheel
  };
  for (const Case& c : cases) {
    encoder_read();
    for (int d : c.deltas) encoder_wheel(d);
    EXPECT_EQ(encoder_read(), c.steps) << c.deltas.size();
    EXPECT_EQ(encoder_read(), 0);  // the read resets
  }
  encoder_set_pressed(true);
  EXPECT_TRUE(encoder_pressed());
  encoder_set_pressed(false);
  EXPECT_FALSE(encoder_pressed());
}

std::vector<std::pair<int, int>> g_steps;

TEST(EncoderBridge, LeftIsPlusOneRightIsMinusOneOncePerStep) {
  FakeClock clock;
  encoder_bridge_set_target([](int encoder, int step) { g_steps.emplace_back(encoder, step); });
  g_steps.clear();
  encoder_wheel(240);  // away from the user: two steps "left"
  encoder_bridge_poll();
  EXPECT_EQ(g_steps, (std::vector<std::pair<int, int>>{{0, 1}, {0, 1}}));
  g_steps.clear();
  encoder_wheel(-120);
  encoder_bridge_poll();
  EXPECT_EQ(g_steps, (std::vector<std::pair<int, int>>{{0, -1}}));

  // Installed, it reads the encoder every 30 ms on the timer service.
  g_steps.clear();
  install_encoder_bridge();
  encoder_wheel(120);
  clock.advance(29);
  timer_handler();
  EXPECT_TRUE(g_steps.empty());
  clock.advance(1);
  timer_handler();
  EXPECT_EQ(g_steps.size(), 1u);
  encoder_bridge_remove();
  EXPECT_EQ(timer_count(), 0);
  encoder_bridge_set_target(nullptr);
  encoder_wheel(120);
  encoder_bridge_poll();  // no target yet: steps are read and dropped
  EXPECT_EQ(g_steps.size(), 1u);
}

}  // namespace
