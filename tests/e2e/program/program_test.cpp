#include "e2e/program/program_test.h"

#include <cstdlib>
#include <sstream>

#include "core/base/ui_handlers.h"
#include "core/link/protocol.h"
#include "core/link/transport.h"
#include "ui/shell/device_list.h"
#include "ui/shell/loading_overlay.h"
#include "ui/shell/top_bar.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/obj.h"

namespace {

// The running test, for the handler wrappers (plain function pointers).
ProgramTest* g_test = nullptr;
// The program's own handlers, saved by start() so that the wrappers can pass each call on.
void (*g_overlay_show)() = nullptr;
void (*g_overlay_hide)() = nullptr;

void overlay_show_recorded() {
  if (g_overlay_show) g_overlay_show();
  if (g_test) g_test->record_overlay(true);
}

// The picture has to come before the real handler, which takes the overlay away; the event is
// recorded after it.
void overlay_hide_recorded() {
  if (g_test) g_test->shoot_loading();
  if (g_overlay_hide) g_overlay_hide();
  if (g_test) g_test->record_overlay(false);
}

}  // namespace

std::vector<std::vector<int>> received_frames(const std::string& log, int command) {
  std::vector<std::vector<int>> frames;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() < 2 || line[0] != 'R' || line[1] != ' ') continue;
    std::istringstream words(line);
    std::string dir, transport, peer, hex;
    if (!(words >> dir >> transport >> peer >> hex) || hex.find('<') != std::string::npos) continue;
    std::vector<int> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(std::stoi(hex.substr(i, 2), nullptr, 16));
    // One log line can hold several frames. A frame is 0x80, a length, the command, the payload
    // and two closing bytes, and takes length + 2 bytes in all. Length 7 therefore means 9 bytes
    // with two payload words: 00 05 01 02 gives 5 and 258.
    for (size_t at = 0; at + 5 <= bytes.size() && bytes[at] == 0x80;) {
      const size_t length = static_cast<size_t>(bytes[at + 1]);
      // A length below 3 leaves no room for the command and closing bytes. That, or a frame
      // running past the line's end, ends this line; frames already unpacked are kept.
      if (length < 3 || at + length + 2 > bytes.size()) break;
      if (bytes[at + 2] == command) {
        std::vector<int>& payload = frames.emplace_back();
        for (size_t p = at + 3; p + 2 <= at + length; p += 2) payload.push_back(bytes[p] << 8 | bytes[p + 1]);
      }
      at += length + 2;
    }
  }
  return frames;
}

std::vector<std::pair<int, int>> received_sets(const std::string& log) {
  std::vector<std::pair<int, int>> pairs;
  for (const std::vector<int>& words : received_frames(log, CMD_PARAM_SET))
    for (size_t i = 0; i + 1 < words.size(); i += 2) pairs.emplace_back(words[i], words[i + 1]);
  return pairs;
}

// Only neighbours are merged: 5, 5, 7, 5 gives 5, 7, 5.
std::vector<int> values_sent_for(const std::string& log, int id) {
  std::vector<int> values;
  for (const auto& [i, v] : received_sets(log))
    if (i == id && (values.empty() || values.back() != v)) values.push_back(v);
  return values;
}

void ProgramTest::SetUp() { g_test = this; }

void ProgramTest::TearDown() {
  // Stopped while g_test is still set, so overlay calls made during the stop still reach this
  // test.
  session.stop();
  g_test = nullptr;
}

void ProgramTest::record_overlay(bool shown) { overlay_events.push_back({shown, session.console_text().size()}); }

void ProgramTest::shoot_loading() {
  if (!loading_shot || !loading_overlay()) return;
  EXPECT_TRUE(session.shot(loading_shot));
  // Cleared after the first picture, so later loop passes and the hide wrapper save no second one.
  loading_shot = nullptr;
}

void ProgramTest::start(const ProgramOptions& options) {
  ASSERT_TRUE(session.start(options)) << session.error();
  // Watch the loading overlay come and go, passing every call on.
  g_overlay_show = ui_handlers.loading_overlay_show;
  g_overlay_hide = ui_handlers.loading_overlay_hide;
  ui_handlers.loading_overlay_show = overlay_show_recorded;
  ui_handlers.loading_overlay_hide = overlay_hide_recorded;
  // Pictured as the operator sees it after a loop pass, or, should the overlay go in the
  // pass it came in, just before it goes.
  session.after_step = [this] { shoot_loading(); };
}

void ProgramTest::connect_by_clicks(const char* shot) {
  DeviceListDialog* d = nullptr;
  // The first scan runs 100 ms after the list opens at start.
  ASSERT_TRUE(session.wait_until(
      [&] {
        d = device_list_dialog();
        return d && obj_child_count(d->list) > 0;
      },
      3000))
      << "the device list did not list the stand-in; the program printed:\n"
      << session.console_text();
  ASSERT_EQ(obj_child_count(d->list), 1);
  Box* entry = box_cast(obj_child(d->list, 0));
  ASSERT_TRUE(entry);
  EXPECT_EQ(box_cast(obj_child(entry, 0))->text(), "TAVRO8");
  EXPECT_EQ(box_cast(obj_child(entry, 1))->text(), "(127.0.0.2)");
  session.run_for(60);  // lets the new entry be laid out and painted

  session.click(entry);
  EXPECT_TRUE(entry->checked());
  if (shot) {
    EXPECT_TRUE(session.shot(shot));
  }
  session.click(d->connect);
  EXPECT_FALSE(device_list_is_open());
  EXPECT_EQ(device_address.load(), STAND_IN);
}

// A hide before the first show does not count: hide, show, hide gives 2, and a show alone gives
// -1.
int ProgramTest::overlay_hidden_after_shown() const {
  bool shown = false;
  for (size_t i = 0; i < overlay_events.size(); ++i) {
    if (overlay_events[i].shown) shown = true;
    else if (shown) return static_cast<int>(i);
  }
  return -1;
}

void ProgramTest::wait_live() {
  // Up at the next watchdog run (1 s), then the second full read 1 s later.
  ASSERT_TRUE(session.wait_until([&] { return overlay_hidden_after_shown() >= 0; }, 8000))
      << "the loading overlay did not come and go; the program printed:\n"
      << session.console_text();
  EXPECT_TRUE(top_bar_online(top_bar()));
}

void ProgramTest::connect_live() {
  // A failed ASSERT only leaves the function it stands in; this wrapper also ends connect_live(),
  // so it does not wait for a link that was never asked for.
  ASSERT_NO_FATAL_FAILURE(connect_by_clicks());
  ASSERT_NO_FATAL_FAILURE(wait_live());
}

bool ProgramTest::sim_push(int id, unsigned value) {
  return session.sim_command("push " + std::to_string(id) + " " + std::to_string(value));
}

long ProgramTest::sim_get(int id) {
  // Noted before the command is sent, so that an answer to an earlier "get" of the same id is not
  // taken for this one.
  const size_t from = session.sim().output().size();
  if (!session.sim_command("get " + std::to_string(id))) return -1;
  // Answered "value ID V" then "ok"; a logging stand-in writes frame lines around it.
  const std::string key = "value " + std::to_string(id) + " ";
  const std::string& out = session.sim().output();
  // The match must begin a line, and the space that ends the key keeps id 12 from matching 123.
  for (size_t at = out.find(key, from); at != std::string::npos; at = out.find(key, at + 1))
    if (at == 0 || out[at - 1] == '\n') return std::strtol(out.c_str() + at + key.size(), nullptr, 10);
  return -1;
}

void ProgramTest::lay_out() { obj_update_layout(session.screen()); }

void ProgramTest::drag(QPoint from, QPoint to, int steps) {
  session.press(from);
  session.run_for(20);
  for (int i = 1; i <= steps; ++i) {
    // Each position is worked out from the start point, so rounding does not add up: 0 to 100 in 5
    // steps gives 20, 40, 60, 80, 100, and the last move lands on `to`.
    session.move(from + (to - from) * i / steps);
    session.run_for(20);
  }
  session.release(to);
  session.step();
}
