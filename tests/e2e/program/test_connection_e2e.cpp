// Finding the mixer, connecting, losing it and refusing a foreign one: the whole program
// against the stand-in tavro8-sim, with real clicks on its offscreen window.
#include <QPointer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "core/base/clock.h"
#include "core/base/timer.h"
#include "core/link/connection.h"
#include "core/link/link_watchdog.h"
#include "core/link/transport.h"
#include "core/model/param_ids.h"
#include "core/model/step_tables.h"
#include "core/model/value_format.h"
#include "e2e/program/program_test.h"
#include "ui/shell/device_list.h"
#include "ui/shell/headphone_popup.h"
#include "ui/shell/incompatible_overlay.h"
#include "ui/shell/loading_overlay.h"
#include "ui/shell/top_bar.h"
#include "ui/toolkit/bar.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/obj.h"

namespace {

constexpr int FADER_TYPE_CODE = 14;

// Where the mini bar of a fader word stands: the fader code's level on the bar's steps.
int32_t mini_bar_value(uint16_t word) {
  return step_index(FADER_TYPE_CODE, value_to_display(FADER_TYPE_CODE, word));
}

std::string push(int id, unsigned value) { return "push " + std::to_string(id) + " " + std::to_string(value); }

// The tick counts of the frames a logging stand-in received ("R ... ts: N").
std::vector<uint32_t> received_ticks(const std::string& log) {
  std::vector<uint32_t> ticks;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("R ", 0) != 0) continue;
    const size_t ts = line.rfind(" ts: ");
    if (ts != std::string::npos) ticks.push_back(static_cast<uint32_t>(std::strtoul(line.c_str() + ts + 5, nullptr, 10)));
  }
  return ticks;
}

TEST_F(ProgramTest, ConnectsToTheListedStandInByRealClicks) {
  loading_shot = "e2e_loading";
  ASSERT_NO_FATAL_FAILURE(start());
  EXPECT_FALSE(top_bar_online(top_bar()));
  // Text without a font of its own is drawn in the volume's font_20, as on the screen's text.
  ASSERT_TRUE(session.wait_until([] { return device_list_dialog() != nullptr; }, 1000));
  const Box* title = box_cast(obj_child(device_list_dialog()->refresh->parentWidget(), 0));
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "Device List:");
  EXPECT_EQ(title->style_font().family().toStdString(), font_20->family().toStdString());
  EXPECT_EQ(title->style_font().pixelSize(), 20);
  ASSERT_NO_FATAL_FAILURE(connect_by_clicks("e2e_device_list"));
  const std::string printed_at_start = session.console_text();
  EXPECT_NE(printed_at_start.find("local device: false"), std::string::npos) << printed_at_start;
  EXPECT_NE(printed_at_start.find("discover 127.0.0.2\n"), std::string::npos) << printed_at_start;

  ASSERT_NO_FATAL_FAILURE(wait_live());
  // Shown, then "read finished!", then gone: the first hide after the first show
  // comes with the end of a full read.
  const int hidden = overlay_hidden_after_shown();
  size_t shown_at = 0;
  for (const OverlayEvent& e : overlay_events) {
    if (!e.shown) continue;
    shown_at = e.console_length;
    break;
  }
  const std::string between =
      session.console_text().substr(shown_at, overlay_events[static_cast<size_t>(hidden)].console_length - shown_at);
  EXPECT_NE(between.find("read finished!\n"), std::string::npos) << session.console_text();
  EXPECT_EQ(loading_shot, nullptr) << "the loading overlay was never pictured";
  EXPECT_EQ(loading_overlay(), nullptr);
  EXPECT_TRUE(top_bar_online(top_bar()));
}

// A one-shot still pending when the program stops (the copy page's "done" text to clear,
// a network message to take down) neither runs into the destroyed screen nor outlives it.
TEST_F(ProgramTest, StopEndsEveryTimerStillPending) {
  ASSERT_NO_FATAL_FAILURE(start());
  static bool ran = false;
  call_later([](void*, void*) { ran = true; }, nullptr, nullptr, 0);
  session.stop();
  EXPECT_EQ(timer_count(), 0);
  timer_handler();
  EXPECT_FALSE(ran);
}

TEST_F(ProgramTest, PushedFadersMoveTheTopBarMiniBars) {
  ASSERT_NO_FATAL_FAILURE(start());
  // Held by the stand-in before the program connects: it arrives with the full read.
  constexpr int INPUT_4_FADER = 72 + 58 * 3;
  constexpr uint16_t HELD = 1200 - 60;  // -6.0 dB
  ASSERT_TRUE(session.sim_command(push(INPUT_4_FADER, HELD)));
  ASSERT_NO_FATAL_FAILURE(connect_live());
  Bar* input_4 = top_bar_mini_bar(top_bar(), TOP_BAR_LAYER, 3);
  ASSERT_TRUE(input_4);
  EXPECT_EQ(input_4->value(), mini_bar_value(HELD));

  // Pushed while connected, with the word's two top bits set (they carry no level).
  struct Case {
    const char* strip;
    int id;
    int button;
    int index;
  };
  const Case cases[] = {
      {"input 4", INPUT_4_FADER, TOP_BAR_LAYER, 3},
      {"PC/MP3 (input 25)", 72 + 58 * 24, TOP_BAR_LAYER, 9},
      {"effect 2", 2088 + 45 * 1, TOP_BAR_LAYER, 11},
      {"aux 3", 1572 + 48 * 2, TOP_BAR_AUX, 2},
      {"main", 1572 + 48 * 8, TOP_BAR_LAYER, 12},
  };
  const uint16_t levels[] = {0xC000 | (1200 + 60), 0x4000 | (1200 - 200)};  // +6.0 dB, -20.0 dB
  for (const Case& c : cases) {
    Bar* bar = top_bar_mini_bar(top_bar(), c.button, c.index);
    ASSERT_TRUE(bar) << c.strip;
    for (const uint16_t word : levels) {
      const int32_t expected = mini_bar_value(word);
      ASSERT_NE(bar->value(), expected) << c.strip << ": the push would not show";
      ASSERT_TRUE(session.sim_command(push(c.id, word)));
      EXPECT_TRUE(session.wait_until([&] { return bar->value() == expected; }, 2000))
          << c.strip << " word " << word << ": bar at " << bar->value() << ", expected " << expected;
    }
  }
}

TEST_F(ProgramTest, SilenceTurnsTheIconOfflineAndRepliesBringItBack) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(connect_live());
  ASSERT_TRUE(session.sim_command("silent on"));
  const uint32_t silent_from = tick_ms();
  ASSERT_TRUE(session.advance_until([] { return !top_bar_online(top_bar()); }, 8000));
  // Offline only after 5100 ms without a reply, at the next watchdog run.
  const uint32_t silence = tick_ms() - last_heard_ms;
  EXPECT_GE(silence, LINK_SILENCE_MS);
  EXPECT_LT(silence, LINK_SILENCE_MS + 2 * LINK_WATCHDOG_PERIOD_MS);
  EXPECT_LE(static_cast<int32_t>(last_heard_ms - silent_from), 500) << "replies went on after 'silent on'";

  // Replies again: online at the next watchdog run, with a new loading overlay and full read.
  overlay_events.clear();
  const size_t printed = session.console_text().size();
  ASSERT_TRUE(session.sim_command("silent off"));
  ASSERT_TRUE(session.advance_until([] { return top_bar_online(top_bar()); }, 3000));
  ASSERT_NO_FATAL_FAILURE(wait_live());
  EXPECT_NE(session.console_text().find("read finished!\n", printed), std::string::npos);
}

TEST_F(ProgramTest, IncompatibleDeviceGetsTheWarningAndNoMoreFrames) {
  // A foreign device is not listed by the search, so it is named in the environment.
  ProgramOptions options;
  options.sim_args = {"--identity", "E002:21", "--log"};
  options.env = {{"TAVRO8_DEVICE", "127.0.0.2"}};
  ASSERT_NO_FATAL_FAILURE(start(options));
  ASSERT_TRUE(session.wait_until([] { return incompatible_overlay() != nullptr; }, 5000))
      << "no warning; the stand-in got:\n"
      << session.sim().output();
  const uint32_t warned_at = tick_ms();
  EXPECT_TRUE(incompatible_overlay()->isVisible());
  EXPECT_EQ(device_address.load(), 0u);
  session.run_for(100);
  EXPECT_TRUE(session.shot("e2e_incompatible"));

  // The warning takes every press: the link icon below it does not open the device list.
  session.click(top_bar_link_icon(top_bar()));
  EXPECT_FALSE(device_list_is_open());

  // Past the delayed second full read (1 s after the link came up) and three watchdog runs.
  session.run_for(3500);
  const std::vector<uint32_t> ticks = received_ticks(session.sim().output());
  ASSERT_FALSE(ticks.empty()) << "the stand-in logged nothing:\n" << session.sim().output();
  // Frames already on their way when the reply arrived may land a moment later.
  constexpr uint32_t IN_FLIGHT_MS = 250;
  int late = 0;
  for (const uint32_t t : ticks) late += static_cast<int32_t>(t - warned_at) > static_cast<int32_t>(IN_FLIGHT_MS);
  EXPECT_EQ(late, 0) << "frames reached the stand-in after the warning:\n" << session.sim().output();
  EXPECT_TRUE(incompatible_overlay()->isVisible());
}

TEST_F(ProgramTest, HeadphonePushesShowThePopupUntil2sAfterTheLast) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(connect_live());
  EXPECT_FALSE(headphone_popup_visible());

  // A burst of three levels 700 ms apart: the popup stays up throughout and goes 2 s
  // after the last one arrived (seen as the label's text changing).
  const uint16_t levels[] = {1200 - 100, 1200 - 50, 1200 - 20};  // -10.0, -5.0, -2.0 dB
  QString last_text;
  uint32_t last_arrival = 0;
  for (size_t i = 0; i < std::size(levels); ++i) {
    if (i > 0) {
      const uint32_t until = tick_ms() + 700;
      while (static_cast<int32_t>(tick_ms() - until) < 0) {
        session.step();
        ASSERT_TRUE(headphone_popup_visible()) << "hidden between pushes";
      }
    }
    ASSERT_TRUE(session.sim_command(push(PARAM_HEADPHONE, levels[i])));
    Label* label = nullptr;
    ASSERT_TRUE(session.wait_until(
        [&] {
          QWidget* box = headphone_popup_widget();
          label = box ? dynamic_cast<Label*>(obj_child(box, 0)) : nullptr;
          return headphone_popup_visible() && label && label->text() != last_text;
        },
        2000));
    last_arrival = tick_ms();
    last_text = label->text();
    EXPECT_TRUE(last_text.startsWith("耳机音量: ")) << last_text.toStdString();
    if (i == 0) {
      session.run_for(60);
      EXPECT_TRUE(session.shot("headphone"));
    }
  }
  EXPECT_TRUE(last_text.contains("-2.0")) << last_text.toStdString();

  ASSERT_TRUE(session.wait_until([] { return !headphone_popup_visible(); }, 4000));
  const uint32_t shown_for = tick_ms() - last_arrival;
  EXPECT_GE(shown_for, HEADPHONE_POPUP_MS - 25);  // the arrival was seen up to one pass late
  EXPECT_LT(shown_for, HEADPHONE_POPUP_MS + 500);
}

}  // namespace
