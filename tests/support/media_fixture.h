/*
 * Drives the media module from both ends. status() and feed() build frames and hand them straight
 * to media_on_status_frame, without a link poll, and the registered callbacks turn what the module
 * reports into text lines that take_events() returns and clears. What the module sends is recorded
 * by the fake link, where sent_commands() picks out the control payloads.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <string>
#include <vector>

#include "core/base/app_state.h"
#include "core/link/protocol.h"
#include "core/media/media_state.h"
#include "core/media/media_scanner.h"
#include "core/media/media_status.h"
#include "core/media/media_stream.h"
#include "support/console_capture.h"
#include "support/fake_clock.h"
#include "support/fake_link.h"

// A media module with a fake link, a fake clock and handlers that write down what they
// are told, one line per call.
class MediaTest : public ::testing::Test {
 public:
  void SetUp() override {
    media_reset();
    fake_link::install();
    log_level = 3;
    events().clear();
    // Registered after media_reset and after the list is emptied, so a test starts with no lines
    // from the one before.
    media_register(recording_callbacks());
  }
  void TearDown() override {
    media_reset();
    log_level = 0;
  }

  // Static because the callbacks capture nothing and so have no fixture object to write to.
  static std::vector<std::string>& events() {
    static std::vector<std::string> list;
    return list;
  }
  static std::vector<std::string> take_events() {
    std::vector<std::string> out;
    out.swap(events());
    return out;
  }

  static MediaCallbacks recording_callbacks();

  // A 17-byte status frame with payload p (12 bytes, zero-filled).
  static fake_link::Bytes status(std::vector<uint8_t> p, int payload_size = 12) {
    // Pads a short payload with zeros but also cuts a longer one to payload_size.
    p.resize(static_cast<size_t>(payload_size), 0);
    return fake_link::frame(CMD_MEDIA_STATUS, p);
  }
  static void feed(const fake_link::Bytes& frame) {
    media_on_status_frame(frame.data(), static_cast<int>(frame.size()));
  }
  // Stream bytes in 0x82 frames of at most 10 bytes each.
  static void feed_stream(const std::vector<uint8_t>& bytes) {
    for (size_t at = 0; at < bytes.size(); at += 10) {
      const size_t n = std::min<size_t>(10, bytes.size() - at);
      // The second byte gives the number of stream bytes, which tells them from the zero padding:
      // 25 bytes go out as frames of 10, 10 and 5.
      std::vector<uint8_t> p = {0x82, static_cast<uint8_t>(n)};
      p.insert(p.end(), bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + n));
      feed(status(p));
    }
  }
  // Payloads of the CMD_MEDIA_CONTROL frames sent since the last call.
  static std::vector<fake_link::Bytes> sent_commands() {
    std::vector<fake_link::Bytes> out;
    // take_sent() empties the record, so frames of other commands are dropped here too. Three
    // bytes before the payload and two after it are stripped, hence the minimum of 5.
    for (const auto& f : fake_link::take_sent())
      if (f.size() >= 5 && f[2] == CMD_MEDIA_CONTROL) out.emplace_back(f.begin() + 3, f.end() - 2);
    return out;
  }

  // As members, the clock and the console capture exist before SetUp and outlast TearDown, so both
  // calls of media_reset run under them.
  FakeClock clock_{100000};
  ConsoleCapture console_;
};

// Formats may use only int conversions, at most six; unused arguments are ignored, and a line is
// cut at 127 characters.
inline std::string media_fmt(const char* format, int a = 0, int b = 0, int c = 0, int d = 0, int e = 0, int f = 0) {
  char line[128];
  std::snprintf(line, sizeof line, format, a, b, c, d, e, f);
  return line;
}

inline MediaCallbacks MediaTest::recording_callbacks() {
  MediaCallbacks c{};
  c.on_disk_plugged = [] { events().push_back("disk in"); };
  c.on_disk_pulled = [] { events().push_back("disk out"); };
  c.on_audio_plugged = [] { events().push_back("audio in"); };
  c.on_audio_pulled = [] { events().push_back("audio out"); };
  c.on_mode_changed = [](int m) { events().push_back(media_fmt("mode %d", m)); };
  c.on_play_state_changed = [](int s) { events().push_back(media_fmt("state %d", s)); };
  c.on_bluetooth_changed = [](bool on, bool playing) { events().push_back(media_fmt("bt %d %d", on, playing)); };
  c.on_player_status = [](int count, int number, int min, int sec, int format, bool one) {
    events().push_back(media_fmt("player %d %d %d:%d f%d r%d", count, number, min, sec, format, one));
  };
  c.on_progress = [](int sec, int tmin, int tsec, uint32_t id) {
    events().push_back(media_fmt("progress %d %d:%d %x", sec, tmin, tsec, static_cast<int>(id)));
  };
  c.on_raw_status = [] { events().push_back("raw"); };
  c.on_file_found = [](const MediaNode* folder, const char* name, uint32_t id, int item, bool first) {
    // The names are joined as strings because media_fmt takes only numbers: song.mp3 in folder A
    // with id 7, item 2, first gives "file A/song.mp3 7 2 1".
    events().push_back(std::string("file ") + folder->name + "/" + name + media_fmt(" %d %d %d", static_cast<int>(id), item, first));
  };
  c.on_scan_finished = [](int songs, int reason) { events().push_back(media_fmt("finished %d %d", songs, reason)); };
  c.on_playing_file = [](const char* name, uint32_t id, int item) {
    events().push_back(std::string("playing ") + name + media_fmt(" %d %d", static_cast<int>(id), item));
  };
  return c;
}

