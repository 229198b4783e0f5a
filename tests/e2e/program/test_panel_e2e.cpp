// The console's front panel with the whole program against the stand-in as the local
// control service (--local: found by the start-up probe, spoken to over TCP): keys from
// the stand-in open pages and switch strips, an encoder moves a bus fader, and the lamps
// come back as indicator words the stand-in prints on "leds".
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/app_state.h"
#include "core/link/panel.h"
#include "core/model/param_ids.h"
#include "core/model/param_store.h"
#include "e2e/program/program_test.h"
#include "ui/pages/mixing/input.h"
#include "ui/shell/page.h"

namespace {

constexpr int INPUT0_ON = 64 + 6;
constexpr int BUS3_FADER = 1572 + 48 * 3;

class PanelE2E : public ProgramTest {
 protected:
  // The stand-in's lamp words as it last received them; empty when it does not answer.
  std::vector<uint16_t> leds() {
    const size_t from = session.sim().output().size();
    if (!session.sim_command("leds")) return {};
    const std::string out = session.sim().output().substr(from);
    const size_t at = out.find("leds ");
    if (at == std::string::npos) return {};
    std::istringstream words(out.substr(at + 5, out.find('\n', at) - at - 5));
    std::vector<uint16_t> result;
    std::string w;
    while (words >> w) result.push_back(static_cast<uint16_t>(std::stoul(w, nullptr, 16)));
    return result;
  }
  bool lamp(int n) {
    const std::vector<uint16_t> w = leds();
    return w.size() == 101 && ((w[n / 16] >> (n % 16)) & 1);
  }
  // Waits for the lamp to reach the state (the program batches lamps for 50 ms).
  bool lamp_becomes(int n, bool on, int timeout_ms) {
    return session.wait_until([&] { return lamp(n) == on; }, timeout_ms);
  }
};

TEST_F(PanelE2E, KeysEncodersAndLampsOnTheConsole) {
  ASSERT_NO_FATAL_FAILURE(start({.sim_args = {"--local"}, .env = {{"TAVRO8_TRANSPORT", "tcp"}, {"TAVRO8_DEVICE", "127.0.0.1"}}}));
  ASSERT_NO_FATAL_FAILURE(wait_live());
  ASSERT_TRUE(local_device);

  // Key 9: input 2 opens and its lamp lights; again: back to the fader layer.
  ASSERT_TRUE(session.sim_command("key 9"));
  ASSERT_TRUE(session.wait_until([] { return page_current_id() == PAGE_INPUT && input_channel() == 2; }, 2000));
  EXPECT_TRUE(lamp_becomes(9, true, 1000));
  ASSERT_TRUE(session.sim_command("key 9"));
  ASSERT_TRUE(session.wait_until([] { return page_current_id() == PAGE_HOME_LAYER; }, 2000));
  EXPECT_TRUE(lamp_becomes(9, false, 1000));

  // Key 25 switches input 0 off at the device and lights 25; a push from another client
  // switching it on puts the lamp out.
  ASSERT_TRUE(sim_push(INPUT0_ON, 1));
  ASSERT_TRUE(session.wait_until([] { return param_get(INPUT0_ON) == 1; }, 2000));
  ASSERT_TRUE(session.sim_command("key 25"));
  EXPECT_TRUE(session.wait_until([&] { return sim_get(INPUT0_ON) == 0; }, 2000));
  EXPECT_TRUE(lamp_becomes(25, true, 1000));
  ASSERT_TRUE(sim_push(INPUT0_ON, 1));
  EXPECT_TRUE(lamp_becomes(25, false, 1000));

  // Encoder 3 moves bus 3's fader one detent.
  const long before = sim_get(BUS3_FADER);
  ASSERT_TRUE(session.sim_command("encoder 3 -1"));
  EXPECT_TRUE(session.wait_until([&] { const long now = sim_get(BUS3_FADER); return now >= 0 && now < before; }, 2000));
}

TEST_F(PanelE2E, ModeKeyRecallsWithABlinkThenTheLampStaysLit) {
  ASSERT_NO_FATAL_FAILURE(start({.sim_args = {"--local"}, .env = {{"TAVRO8_TRANSPORT", "tcp"}, {"TAVRO8_DEVICE", "127.0.0.1"}}}));
  ASSERT_NO_FATAL_FAILURE(wait_live());
  ASSERT_NE(param_get(PARAM_MODE), 2);
  ASSERT_TRUE(session.sim_command("key 1"));
  // The lamp of mode 2 goes on and off while the recall runs, about five seconds.
  bool seen_on = false, seen_off_after_on = false;
  ASSERT_TRUE(session.wait_until(
      [&] {
        const bool on = lamp(1);
        if (seen_on && !on) seen_off_after_on = true;
        seen_on = seen_on || on;
        return seen_off_after_on;
      },
      3000));
  // Keys are ignored during the blink.
  ASSERT_TRUE(session.sim_command("key 9"));
  session.run_for(300);
  EXPECT_NE(page_current_id(), PAGE_INPUT);
  // After it: the recalled mode's lamp steady, the others dark.
  ASSERT_TRUE(session.wait_until([] { return param_get(PARAM_MODE) == 2; }, 6000));
  session.advance(5500);
  const std::vector<uint16_t> words = leds();
  ASSERT_EQ(words.size(), 101u);
  EXPECT_EQ(words[0] & 0xF, 1 << 1);
  session.advance(1000);
  EXPECT_EQ(leds()[0] & 0xF, 1 << 1);
}

TEST_F(PanelE2E, AsARemoteClientNoLampsAreSent) {
  ASSERT_NO_FATAL_FAILURE(start({.env = {{"TAVRO8_DEVICE", "127.0.0.2"}}}));
  ASSERT_NO_FATAL_FAILURE(wait_live());
  ASSERT_FALSE(local_device);
  // Keys are still taken: the page opens, but the stand-in never hears of the lamp.
  ASSERT_TRUE(session.sim_command("key 9"));
  ASSERT_TRUE(session.wait_until([] { return page_current_id() == PAGE_INPUT && input_channel() == 2; }, 2000));
  session.run_for(300);
  EXPECT_TRUE(indicator_get(9));  // kept by the program all the same
  EXPECT_EQ(leds(), std::vector<uint16_t>(101, 0));
}

}  // namespace
