#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/program_session.h"

class Box;

// The payloads, as 16-bit big-endian words, of every frame of `command` in the logging
// stand-in's output (started with "--log"), in the order received.
std::vector<std::vector<int>> received_frames(const std::string& log, int command);
// The (id, value) pairs of every CMD_PARAM_SET frame received, in order.
std::vector<std::pair<int, int>> received_sets(const std::string& log);
// The values received for `id`, repeats of the same value in a row counted once.
std::vector<int> values_sent_for(const std::string& log, int id);

constexpr uint32_t STAND_IN = 0x7F000002;  // 127.0.0.2, the stand-in's remote persona

// The whole program in this test's process, the stand-in tavro8-sim as its device.
// ctest runs every test in a process of its own, so the program starts fresh each time.
//
// A test starts the pair, connects (by real clicks in the device list, or through
// TAVRO8_DEVICE), waits until the first full read is on screen, then drives the stand-in
// (session.sim_command("push ...")) and the screen (session.click(widget)) and checks
// what the program shows. Page checks use the same pieces: page_current() for the page
// shown, session.click / press / release for the operator, session.shot for pictures.
class ProgramTest : public ::testing::Test {
 public:
  // Called as the loading overlay is shown or hidden.
  void record_overlay(bool shown);
  // Saves the picture named by loading_shot once, while the loading overlay is up.
  void shoot_loading();

 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the stand-in and the program; fatal when either fails.
  void start(const ProgramOptions& options = {});
  // The device list lists the stand-in; a real click on its entry, then on "Connect".
  // `shot`: the whole screen with the entry checked, saved just before "Connect".
  void connect_by_clicks(const char* shot = nullptr);
  // Waits until the link is up and its first full read has ended: the loading overlay
  // has come and gone and the link icon shows online.
  void wait_live();
  // connect_by_clicks, then wait_live.
  void connect_live();

  // The stand-in stores a value and pushes it to the program ("push ID VALUE").
  bool sim_push(int id, unsigned value);
  // What the stand-in holds for `id` ("get ID"); -1 when it does not answer.
  long sim_get(int id);
  // Lays out what changed on the screen (before reading positions for real input).
  void lay_out();
  // A real drag: press at `from`, `steps` moves to `to` with a loop pass or two between
  // them (as a hand gives the program time), release at `to`.
  void drag(QPoint from, QPoint to, int steps);

  // What happened to the loading overlay, in order, with how much the program had
  // printed by then (so the console lines can be placed between the events).
  struct OverlayEvent {
    bool shown;             // shown, else hidden
    size_t console_length;  // length of console_text() at that moment
  };
  std::vector<OverlayEvent> overlay_events;
  // The whole screen while the loading overlay is up, saved once under this name.
  const char* loading_shot = nullptr;
  // The first hide after the first show; -1 while there is none.
  int overlay_hidden_after_shown() const;

  ProgramSession session;
};
