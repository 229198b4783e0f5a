// Mixing on the overview ("home") and the fader layer ("home_layer") with the whole
// program against the stand-in: held values after the full read, real fader drags that
// the stand-in acknowledges, pushes on every shown strip and the top bar, meters live and
// at rest offline. Pictures of the live program: home.png, home_layer_0.png,
// home_layer_1.png, home_en.png.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/link/protocol.h"
#include "core/model/param_layout.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/model/step_tables.h"
#include "core/model/strips.h"
#include "core/model/value_format.h"
#include "core/text/translate.h"
#include "core/view/fader_law.h"
#include "core/view/mixer_strips.h"
#include "e2e/program/program_test.h"
#include "ui/pages/mixing/home.h"
#include "ui/pages/mixing/home_layer.h"
#include "ui/shell/page.h"
#include "ui/shell/top_bar.h"
#include "ui/toolkit/bar.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/scroll.h"
#include "ui/widgets/channel_strip.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/level_meter.h"

namespace {

constexpr int FADER_TYPE_CODE = 14;
constexpr uint16_t LEVEL_BITS = 0x3FFF;
constexpr uint16_t TOP_BITS = 0xC000;

uint16_t raw_db(double db) { return display_to_raw(FADER_TYPE_CODE, db); }

// Where the mini bar of a fader word stands.
int32_t mini_bar_value(uint16_t word) { return step_index(FADER_TYPE_CODE, value_to_display(FADER_TYPE_CODE, word)); }

// The strip's mini bar on the top bar, nullptr for strips without one.
Bar* mini_bar_of(int kind, int channel) {
  int button = 0, index = 0;
  if (!top_bar_fader_slot(kind, channel, &button, &index)) return nullptr;
  return top_bar_mini_bar(top_bar(), button, index);
}

QPoint knob_centre(const Fader* f) {
  return obj_coords(f).topLeft() + fader_knob_rect(f).topLeft() + QPoint(f->knob_w / 2, f->knob_h / 2);
}

// The knob row the fader law gives a level on this fader.
int32_t law_knob_y(const Fader* f, int32_t tenths_db) {
  return fader_position_y(fader_position(tenths_db, fader_law, FADER_LAW_COUNT), f->geo.travel_top,
                          f->geo.travel_bottom);
}

// The (id, value) pairs of every CMD_PARAM_SET frame a logging stand-in received ("R")
// or sent ("S"), one entry per frame and pair.
struct SetPair {
  int id;
  int value;
};
std::vector<SetPair> logged_set_pairs(const std::string& log, char direction) {
  std::vector<SetPair> pairs;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() < 2 || line[0] != direction || line[1] != ' ') continue;
    std::istringstream words(line);
    std::string dir, transport, peer, hex;
    if (!(words >> dir >> transport >> peer >> hex) || hex.find('<') != std::string::npos) continue;
    std::vector<int> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(std::stoi(hex.substr(i, 2), nullptr, 16));
    // Frames: sync, length L (bytes before the CRC), command, payload, two CRC bytes.
    for (size_t at = 0; at + 5 <= bytes.size() && bytes[at] == 0x80;) {
      const size_t length = static_cast<size_t>(bytes[at + 1]);
      if (length < 3 || at + length + 2 > bytes.size()) break;
      if (bytes[at + 2] == CMD_PARAM_SET)
        for (size_t p = at + 3; p + 4 <= at + length; p += 4)
          pairs.push_back({bytes[p] << 8 | bytes[p + 1], bytes[p + 2] << 8 | bytes[p + 3]});
      at += length + 2;
    }
  }
  return pairs;
}

int count_pair(const std::vector<SetPair>& pairs, int id, int value) {
  int n = 0;
  for (const SetPair& p : pairs) n += p.id == id && p.value == value;
  return n;
}

// Every meter value of the overview, in strip order.
std::vector<int32_t> home_meter_values() {
  std::vector<int32_t> values;
  for (int i = 0; i < HOME_STRIP_COUNT; ++i) {
    const HomeStrip* s = home_strip(HOME_STRIPS[i].kind, HOME_STRIPS[i].channel);
    for (const LevelMeter* m : s->meters)
      if (m) values.push_back(meter_value(m));
  }
  return values;
}

class HomeE2eTest : public ProgramTest {
 protected:
  // A mix the stand-in holds before the program connects, so the pictures show a
  // console in use rather than factory levels.
  void hold_a_mix() {
    const double inputs[] = {-2.5, -4.0, -6.5, 0.0, -1.5, -9.0, -14.0, -30.0, -3.0};
    for (int c = 0; c < 9; ++c) ASSERT_TRUE(sim_push(input_param(c, 8), raw_db(inputs[c])));
    ASSERT_TRUE(sim_push(input_param(24, 8), raw_db(-5.0)));
    const double outputs[] = {-3.0, -6.0, -10.0, -1.0, -4.5};
    for (int o = 0; o < 5; ++o) ASSERT_TRUE(sim_push(output_param(o, 0), raw_db(outputs[o])));
    ASSERT_TRUE(sim_push(output_param(8, 0), raw_db(2.5)));
    ASSERT_TRUE(sim_push(effect_param(0, 0), raw_db(-8.0)));
    ASSERT_TRUE(sim_push(effect_param(1, 0), raw_db(-15.0)));
  }
  // A real click on a top bar button, then the page it opens is laid out.
  void open_by_button(int button, PageId page) {
    session.click(top_bar_button(top_bar(), button));
    session.step();
    lay_out();
    ASSERT_EQ(page_current_id(), page);
  }
};

TEST_F(HomeE2eTest, ValuesHeldBeforeConnectingShowOnTheOverview) {
  ASSERT_NO_FATAL_FAILURE(start());
  struct Case {
    const char* strip;
    int kind, channel;
    uint16_t word;
    const char* text;
    int32_t tenths_db;
  };
  const Case cases[] = {
      {"input 3", KIND_INPUT, 2, raw_db(-6.0), "-6.0\ndB", -60},
      {"PC/MP3", KIND_INPUT, 24, static_cast<uint16_t>(0x8000 | raw_db(-12.5)), "-12.5\ndB", -125},
      {"aux 2", KIND_OUTPUT, 1, raw_db(3.5), "3.5\ndB", 35},
      {"effect 2", KIND_EFFECT, 1, static_cast<uint16_t>(0x4000 | raw_db(-20.0)), "-20.0\ndB", -200},
      {"main", KIND_OUTPUT, 8, raw_db(-1.0), "-1.0\ndB", -10},
  };
  ASSERT_EQ(page_current_id(), PAGE_HOME);
  for (const Case& c : cases) {
    const HomeStrip* s = home_strip(c.kind, c.channel);
    ASSERT_TRUE(s) << c.strip;
    ASSERT_NE(s->level->text().toStdString(), c.text) << c.strip << ": shown before connecting";
    ASSERT_TRUE(sim_push(strip_fader_param(c.kind, c.channel), c.word)) << c.strip;
  }
  session.run_for(100);
  // Held, not yet read: the program knows nothing of them before it connects.
  for (const Case& c : cases) EXPECT_NE(home_strip(c.kind, c.channel)->level->text().toStdString(), c.text);

  ASSERT_NO_FATAL_FAILURE(connect_live());
  ASSERT_EQ(page_current_id(), PAGE_HOME);
  lay_out();
  for (const Case& c : cases) {
    const HomeStrip* s = home_strip(c.kind, c.channel);
    EXPECT_EQ(s->level->text().toStdString(), c.text) << c.strip;
    EXPECT_EQ(fader_value(s->fader), c.tenths_db) << c.strip;
    EXPECT_EQ(fader_knob_y(s->fader), law_knob_y(s->fader, c.tenths_db)) << c.strip;
    EXPECT_EQ(param_get(strip_fader_param(c.kind, c.channel)), c.word) << c.strip;
  }
}

TEST_F(HomeE2eTest, DraggedFadersAreAcknowledgedAndKeepTheTopBits) {
  ProgramOptions options;
  options.sim_args = {"--log"};  // to see the frames it gets and answers
  ASSERT_NO_FATAL_FAILURE(start(options));
  ASSERT_NO_FATAL_FAILURE(connect_live());
  struct Case {
    const char* strip;
    PageId page;
    int button;  // the top bar button that opens the page
    int layer;   // of home_layer
    int kind, channel;
    uint16_t top_bits;
  };
  const Case cases[] = {
      {"overview input 2", PAGE_HOME, TOP_BAR_HOME, -1, KIND_INPUT, 1, 0x4000},
      {"overview main", PAGE_HOME, TOP_BAR_HOME, -1, KIND_OUTPUT, 8, 0x8000},
      {"layer 0 input 6", PAGE_HOME_LAYER, TOP_BAR_LAYER, 0, KIND_INPUT, 5, 0x8000},
      {"layer 0 effect 1", PAGE_HOME_LAYER, TOP_BAR_LAYER, 0, KIND_EFFECT, 0, 0xC000},
      {"layer 1 aux 3", PAGE_HOME_LAYER, TOP_BAR_AUX, 1, KIND_OUTPUT, 2, 0x4000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strip);
    const ParamId id = strip_fader_param(c.kind, c.channel);
    const uint16_t before = static_cast<uint16_t>(c.top_bits | raw_db(-20.0));
    ASSERT_TRUE(sim_push(id, before));
    ASSERT_TRUE(session.wait_until([&] { return param_get(id) == before; }, 2000));

    ASSERT_NO_FATAL_FAILURE(open_by_button(c.button, c.page));
    Fader* fader = nullptr;
    if (c.page == PAGE_HOME) {
      fader = home_strip(c.kind, c.channel)->fader;
    } else {
      ASSERT_EQ(home_layer_shown(), c.layer);
      ChannelStrip* strip = home_layer_strip(c.layer, c.kind, c.channel);
      scroll_to_view(strip, false);  // half of layer 0 lies beyond the screen
      lay_out();
      fader = strip->fader;
    }
    session.run_for(60);
    ASSERT_EQ(fader_value(fader), -200);

    // Up by a third of the travel, in eight moves.
    const QPoint from = knob_centre(fader);
    const int travel = fader->geo.travel_bottom - fader->geo.travel_top;
    ASSERT_GT(travel, 60);
    const QPoint to = from - QPoint(0, travel / 3);
    const size_t log_from = session.sim().output().size();
    drag(from, to, 8);
    EXPECT_FALSE(fader->dragging);
    const uint16_t after = param_get(id);
    EXPECT_EQ(after & TOP_BITS, c.top_bits) << std::hex << after;
    EXPECT_GT(after & LEVEL_BITS, before & LEVEL_BITS) << std::hex << after;
    EXPECT_EQ(fader_value(fader), value_to_position(FADER_TYPE_CODE, value_to_display(FADER_TYPE_CODE, after)));
    EXPECT_EQ(mini_bar_of(c.kind, c.channel)->value(), mini_bar_value(after));

    // Sent, acknowledged (it leaves the write queue), held by the stand-in.
    EXPECT_TRUE(session.wait_until([&] { return !queue_has(write_queue, id); }, 1000));
    EXPECT_EQ(sim_get(id), after);
    // Past several retry periods: an acknowledged write is not sent again.
    session.run_for(400);
    const std::string log = session.sim().output().substr(log_from);
    EXPECT_EQ(count_pair(logged_set_pairs(log, 'R'), id, after), 1) << log.substr(0, 4000);
    EXPECT_GE(count_pair(logged_set_pairs(log, 'S'), id, after), 1) << "no acknowledgement";
  }
}

TEST_F(HomeE2eTest, PushesMoveTheShownStripsAndTheMiniBars) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(hold_a_mix());
  ASSERT_NO_FATAL_FAILURE(connect_live());
  const uint16_t words[] = {static_cast<uint16_t>(0xC000 | raw_db(4.0)), raw_db(-25.5)};

  // The overview: level text, fader and mini bar.
  struct HomeCase {
    const char* strip;
    int kind, channel;
  };
  const HomeCase home_cases[] = {
      {"input 1", KIND_INPUT, 0}, {"input 9/10", KIND_INPUT, 8}, {"aux 5/6", KIND_OUTPUT, 4},
      {"effect 2", KIND_EFFECT, 1}, {"main", KIND_OUTPUT, 8},
  };
  ASSERT_EQ(page_current_id(), PAGE_HOME);
  for (const HomeCase& c : home_cases) {
    const HomeStrip* s = home_strip(c.kind, c.channel);
    Bar* mini = mini_bar_of(c.kind, c.channel);
    ASSERT_TRUE(mini) << c.strip;
    for (const uint16_t word : words) {
      const QString text = QString("%1\ndB").arg(format_value_plain(FADER_TYPE_CODE, word));
      const int32_t tenths = value_to_position(FADER_TYPE_CODE, value_to_display(FADER_TYPE_CODE, word));
      ASSERT_NE(fader_value(s->fader), tenths) << c.strip;
      ASSERT_TRUE(sim_push(strip_fader_param(c.kind, c.channel), word));
      EXPECT_TRUE(session.wait_until([&] { return s->level->text() == text && fader_value(s->fader) == tenths; }, 2000))
          << c.strip << " word " << word << ": shows " << s->level->text().toStdString();
      EXPECT_EQ(mini->value(), mini_bar_value(word)) << c.strip;
    }
  }

  // The fader layer: each layer's strips; aux 1-5/6 go to the strips of the layer shown.
  struct LayerCase {
    const char* strip;
    int layer, kind, channel;
  };
  const LayerCase layer_cases[] = {
      {"layer 0 input 4", 0, KIND_INPUT, 3}, {"layer 0 PC/MP3", 0, KIND_INPUT, 24},
      {"layer 0 aux 2", 0, KIND_OUTPUT, 1}, {"layer 0 main", 0, KIND_OUTPUT, 8},
      {"layer 1 aux 2", 1, KIND_OUTPUT, 1}, {"layer 1 aux 5/6", 1, KIND_OUTPUT, 4},
  };
  const char* layer_shots[] = {"home_layer_0", "home_layer_1"};
  for (int layer = 0; layer < HOME_LAYER_COUNT; ++layer) {
    ASSERT_NO_FATAL_FAILURE(open_by_button(layer == 0 ? TOP_BAR_LAYER : TOP_BAR_AUX, PAGE_HOME_LAYER));
    ASSERT_EQ(home_layer_shown(), layer);
    session.run_for(400);  // the meters rise
    EXPECT_TRUE(session.shot(layer_shots[layer]));
    for (const LayerCase& c : layer_cases) {
      if (c.layer != layer) continue;
      ChannelStrip* s = home_layer_strip(layer, c.kind, c.channel);
      ChannelStrip* other = home_layer_strip(1 - layer, c.kind, c.channel);  // aux on the other layer
      const int32_t other_before = other ? fader_value(other->fader) : 0;
      Bar* mini = mini_bar_of(c.kind, c.channel);
      for (const uint16_t word : words) {
        const double db = value_to_display(FADER_TYPE_CODE, word);
        const QString text = QString::asprintf("%.1fdB", db);
        const int32_t tenths = value_to_position(FADER_TYPE_CODE, db);
        ASSERT_NE(fader_value(s->fader), tenths) << c.strip;
        ASSERT_TRUE(sim_push(strip_fader_param(c.kind, c.channel), word));
        EXPECT_TRUE(session.wait_until([&] { return s->level_label->text() == text && fader_value(s->fader) == tenths; },
                                       2000))
            << c.strip << " word " << word << ": shows " << s->level_label->text().toStdString();
        EXPECT_EQ(mini->value(), mini_bar_value(word)) << c.strip;
        // A layer not shown is not touched: it reads again when it is shown.
        if (other) {
          EXPECT_EQ(fader_value(other->fader), other_before) << c.strip;
        }
      }
    }
  }
}

TEST_F(HomeE2eTest, MetersMoveWhileConnectedAndRestOffline) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(hold_a_mix());
  ASSERT_NO_FATAL_FAILURE(connect_live());
  ASSERT_EQ(page_current_id(), PAGE_HOME);
  EXPECT_TRUE(home_meters_running());

  // Over about a second the stand-in's levels swell and flicker: the bars follow.
  session.run_for(300);
  std::vector<int32_t> last = home_meter_values();
  const size_t meters = last.size();
  ASSERT_EQ(meters, 22u);  // 18 strips, four of them with two bars
  std::vector<int> changes(meters, 0);
  int rises = 0;
  bool pictured = false;
  const uint32_t until = tick_ms() + 1200;
  while (static_cast<int32_t>(tick_ms() - until) < 0) {
    session.step();
    const std::vector<int32_t> now = home_meter_values();
    for (size_t i = 0; i < meters; ++i) {
      changes[i] += now[i] != last[i];
      rises += now[i] > last[i];
    }
    last = now;
    if (!pictured && tick_ms() + 600 > until) pictured = session.shot("home");
  }
  EXPECT_TRUE(pictured);
  int moved = 0;
  for (const int n : changes) moved += n > 0;
  EXPECT_GE(moved, static_cast<int>(meters) * 2 / 3) << "bars that moved in 1.2 s";
  EXPECT_GE(rises, 10);

  // Silent device: offline at the watchdog; from then on no bar rises, they come to
  // rest, and the overview asks for no meter words.
  ASSERT_TRUE(session.sim_command("silent on"));
  ASSERT_TRUE(session.wait_until([] { return !top_bar_online(top_bar()); }, 8000));
  const std::vector<int32_t> at_offline = home_meter_values();
  std::vector<int32_t> rest;
  int polled = 0;
  const uint32_t watch_until = tick_ms() + 1500;
  while (static_cast<int32_t>(tick_ms() - watch_until) < 0) {
    session.step();
    const std::vector<int32_t> now = home_meter_values();
    for (size_t i = 0; i < meters; ++i) ASSERT_LE(now[i], at_offline[i]) << "bar " << i << " rose while offline";
    if (rest.empty() && tick_ms() + 500 > watch_until) rest = now;
    if (!rest.empty())
      for (int i = 0; i < HOME_METER_POLL_COUNT; ++i) polled += queue_has(read_queue, HOME_METER_POLL[i]);
  }
  EXPECT_EQ(home_meter_values(), rest) << "bars still moving 1 s after the link went offline";
  EXPECT_EQ(polled, 0) << "meter words requested while offline";
  // A loud word that reached the store anyway (a late reply) is not drawn while offline.
  const HomeStrip* input_1 = home_strip(KIND_INPUT, 0);
  const int32_t resting = meter_value(input_1->meters[0]);
  param_report_value(strip_meter_id(KIND_INPUT, 0).id, 0x0C0C);  // +12 dB on inputs 1 and 2
  session.run_for(200);
  EXPECT_EQ(meter_value(input_1->meters[0]), resting);
}

TEST_F(HomeE2eTest, OverviewInEnglish) {
  ProgramOptions options;
  options.language = "en";
  ASSERT_NO_FATAL_FAILURE(start(options));
  ASSERT_NO_FATAL_FAILURE(hold_a_mix());
  ASSERT_NO_FATAL_FAILURE(connect_live());
  ASSERT_EQ(page_current_id(), PAGE_HOME);
  struct Case {
    int kind, channel;
    const char* name;
  };
  const Case cases[] = {
      {KIND_INPUT, 0, "CH1"}, {KIND_INPUT, 8, "CH9/10"}, {KIND_OUTPUT, 0, "AUX1"},
      {KIND_EFFECT, 1, "FX2"}, {KIND_OUTPUT, 8, "MAIN"},
  };
  for (const Case& c : cases) EXPECT_EQ(home_strip(c.kind, c.channel)->name->text().toStdString(), c.name);
  EXPECT_EQ(home_strip(KIND_INPUT, 3)->level->text().toStdString(), "0.0\ndB");
  session.run_for(600);  // the meters rise
  EXPECT_TRUE(session.shot("home_en"));
}

}  // namespace
