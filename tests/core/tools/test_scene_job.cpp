/*
 * Runs whole scene exports and imports against a simulated device, with a fake link and a fake
 * clock in place of hardware and time. The job sends requests through the link, the test hands
 * them to FakeSceneDevice::answer, and the reply goes straight into scene_transfer_reply, where
 * the next scene_job_tick finds it. The job and transfer state is global, so the fixture resets
 * scene_job before and after each test. The tests compare the complete contents on both sides and
 * count the requests per command, which makes resends visible.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/link/protocol.h"
#include "core/link/scene_transfer.h"
#include "core/tools/scene_job.h"
#include "support/fake_clock.h"
#include "support/fake_link.h"
#include "support/model_fixture.h"

namespace {

using fake_link::Bytes;

// A device holding one stored mode, answering the scene requests from it; it can fall
// silent after a number of answers.
struct FakeSceneDevice {
  // Requests for another mode are counted but get no reply.
  int mode = 0;
  std::unique_ptr<SceneContents> stored = std::make_unique<SceneContents>();
  int answers_left = 1 << 30;
  bool committed = false;
  std::map<uint8_t, int> requests;  // by command, resends included

  void answer(const Bytes& f) {
    // The command is byte 2 and the payload starts at byte 3; the 5 taken off the size are those
    // three bytes and two behind the payload.
    const uint8_t cmd = f[2];
    const uint8_t* p = f.data() + 3;
    const int payload = static_cast<int>(f.size()) - 5;
    // Counted before the silence check, so requests sent to a silent device show up as resends.
    ++requests[cmd];
    if (answers_left <= 0 || p[0] != mode) return;
    --answers_left;
    Bytes reply;
    switch (cmd) {
      case CMD_SCENE_DATA_READ: {
        // The reply repeats mode, count and start index, then gives the values high byte first:
        // 0x1234 goes out as 0x12, 0x34.
        reply = {p[0], p[1], p[2], p[3]};
        const int start = p[2] << 8 | p[3];
        for (int i = 0; i < p[1]; ++i) {
          reply.push_back(static_cast<uint8_t>(stored->values[start + i] >> 8));
          reply.push_back(static_cast<uint8_t>(stored->values[start + i]));
        }
        break;
      }
      case CMD_SCENE_DATA_WRITE: {
        const int start = p[2] << 8 | p[3];
        // The second condition stops at the last complete value in the payload, so a count larger
        // than the data sent cannot read past the frame.
        for (int i = 0; i < p[1] && 4 + 2 * i + 1 < payload; ++i)
          stored->values[start + i] = static_cast<uint16_t>(p[4 + 2 * i] << 8 | p[5 + 2 * i]);
        reply = {p[0], 0, p[2], p[3]};
        break;
      }
      case CMD_SCENE_TEXT_READ:
        reply = {p[0], p[1]};
        // Texts travel without their terminating zero; the frame length tells where they end.
        reply.insert(reply.end(), stored->texts[p[1]], stored->texts[p[1]] + std::strlen(stored->texts[p[1]]));
        break;
      case CMD_SCENE_TEXT_WRITE:
        // Cleared first, because the new text comes without a terminator and a shorter one would
        // leave the old tail, which the memcmp in the import test would notice. The payload holds
        // mode and index ahead of the text, hence the minus 2.
        std::memset(stored->texts[p[1]], 0, SCENE_NAME_SIZE);
        std::memcpy(stored->texts[p[1]], p + 2, static_cast<size_t>(payload - 2));
        reply = {p[0], p[1]};
        break;
      case CMD_SCENE_NAME_READ:
        reply = {p[0]};
        reply.insert(reply.end(), stored->name, stored->name + std::strlen(stored->name));
        break;
      case CMD_SCENE_NAME_WRITE:
        std::memset(stored->name, 0, SCENE_NAME_SIZE);
        std::memcpy(stored->name, p + 1, static_cast<size_t>(payload - 1));
        reply = {p[0]};
        break;
      case CMD_SCENE_COMMIT:
        committed = true;
        reply = {p[0]};
        break;
      default:
        // An unknown command gets no reply at all.
        return;
    }
    const Bytes frame = fake_link::frame(cmd, reply);
    scene_transfer_reply(frame.data(), static_cast<int>(frame.size()));
  }
};

class SceneJobTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    fake_link::install();
    scene_job = {};
    device.mode = 7;
    // Clears padding and unused string bytes too, since the tests compare the whole struct with
    // memcmp.
    std::memset(device.stored.get(), 0, sizeof(SceneContents));
    // Every id gets a different nonzero value, up to 2606 * 7 + 1 = 18243, so a chunk stored at
    // the wrong place or never read cannot go unnoticed.
    for (int id = 0; id < PARAM_COUNT; ++id) device.stored->values[id] = static_cast<uint16_t>(id * 7 + 1);
    for (int k = 0; k < SCENE_TEXTS; ++k) std::snprintf(device.stored->texts[k], SCENE_NAME_SIZE, "strip %d", k);
    std::strcpy(device.stored->name, "Matinee");
  }
  void TearDown() override {
    scene_job = {};
    ModelTest::TearDown();
  }
  // Ticks every 10 ms until the job ends (at most 60 s); the device answers what was sent.
  SceneJobEvent run() {
    for (int i = 0; i < 6000; ++i) {
      // Replies are delivered before the clock moves, so the tick that follows sees them 10 ms
      // after the device answered.
      for (const Bytes& f : fake_link::take_sent()) device.answer(f);
      clock.advance(SCENE_TICK_MS);
      const SceneJobEvent e = scene_job_tick(clock.now());
      if (e != SCENE_JOB_RUNNING) return e;
    }
    // Getting here means the job never ended; the caller's comparison with success then fails.
    return SCENE_JOB_RUNNING;
  }
  FakeClock clock{50000};
  FakeSceneDevice device;
};

TEST_F(SceneJobTest, ExportReadsEveryChunkTextAndTheName) {
  ASSERT_TRUE(scene_export_begin(7, clock.now()));
  // A second start is refused while the first job runs.
  EXPECT_FALSE(scene_export_begin(7, clock.now()));
  ASSERT_EQ(run(), SCENE_JOB_SUCCESS);
  EXPECT_FALSE(scene_job_running());
  // 44 requests for 2607 values fit chunks of 60: 43 * 60 = 2580 leaves 27 for the last one.
  EXPECT_EQ(device.requests[CMD_SCENE_DATA_READ], 44);
  EXPECT_EQ(device.requests[CMD_SCENE_TEXT_READ], 40);
  EXPECT_EQ(device.requests[CMD_SCENE_NAME_READ], 1);
  auto got = std::make_unique<SceneContents>();
  scene_export_contents(got.get());
  EXPECT_EQ(std::memcmp(got.get(), device.stored.get(), sizeof(SceneContents)), 0);
}

TEST_F(SceneJobTest, ImportWritesEverythingThenCommits) {
  auto contents = std::make_unique<SceneContents>();
  std::memset(contents.get(), 0, sizeof(SceneContents));
  contents->values[0] = 11;
  // The last id lies in the short final chunk, and the last text is set below, so the ends of both
  // ranges are covered.
  contents->values[2606] = 0xBEEF;
  std::strcpy(contents->texts[39], "Vox");
  std::strcpy(contents->name, "Imported");
  ASSERT_TRUE(scene_import_begin(7, *contents, clock.now()));
  ASSERT_EQ(run(), SCENE_JOB_SUCCESS);
  EXPECT_EQ(device.requests[CMD_SCENE_DATA_WRITE], 44);
  EXPECT_EQ(device.requests[CMD_SCENE_TEXT_WRITE], 40);
  EXPECT_EQ(device.requests[CMD_SCENE_NAME_WRITE], 1);
  EXPECT_EQ(device.requests[CMD_SCENE_COMMIT], 1);
  EXPECT_TRUE(device.committed);
  EXPECT_EQ(std::memcmp(device.stored.get(), contents.get(), sizeof(SceneContents)), 0);
}

TEST_F(SceneJobTest, SilenceFailsThreeSecondsAfterTheLastAnswerWithResendsMeanwhile) {
  struct Case {
    SceneJobKind kind;
    // The count picks the step that goes unanswered: 30 falls among the 44 data chunks, 44 + 40
    // reaches the name, and one more reaches the commit, which shows that the commit comes after
    // everything else.
    int answers;     // answered before the device falls silent
    uint8_t resent;  // the request resent meanwhile
    int resends;     // its sends in the silence (the first one included)
  } cases[] = {
      {SCENE_EXPORT, 30, CMD_SCENE_DATA_READ, 30},  // every 100 ms
      {SCENE_EXPORT, 44 + 40, CMD_SCENE_NAME_READ, 30},
      {SCENE_IMPORT, 44 + 40 + 1, CMD_SCENE_COMMIT, 6},  // every 500 ms
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    scene_job = {};
    device.requests.clear();
    device.answers_left = c.answers;
    if (c.kind == SCENE_EXPORT)
      ASSERT_TRUE(scene_export_begin(7, clock.now()));
    else
      ASSERT_TRUE(scene_import_begin(7, *device.stored, clock.now()));
    uint32_t last_answer = 0;
    SceneJobEvent e = SCENE_JOB_RUNNING;
    // The same loop as run(), but it also notes when the device last answered; answers_left drops
    // only for a request that got a reply.
    for (int i = 0; i < 6000 && e == SCENE_JOB_RUNNING; ++i) {
      for (const Bytes& f : fake_link::take_sent()) {
        const int before = device.answers_left;
        device.answer(f);
        if (device.answers_left != before) last_answer = clock.now();
      }
      clock.advance(SCENE_TICK_MS);
      e = scene_job_tick(clock.now());
    }
    EXPECT_EQ(e, SCENE_JOB_FAILURE);
    // The answer is taken on the next tick, 10 ms later.
    EXPECT_EQ(clock.now() - last_answer, SCENE_SILENCE_MS + SCENE_TICK_MS);
    // For data reads the count also includes the 30 requests that were answered, so they are taken
    // off; the name and commit requests never got an answer. In 3 seconds of silence, one send
    // every 100 ms makes 30 and one every 500 ms makes 6.
    const int answered_of_kind = c.resent == CMD_SCENE_DATA_READ ? c.answers : 0;
    EXPECT_EQ(device.requests[c.resent] - answered_of_kind, c.resends);
  }
}

TEST_F(SceneJobTest, AnswersForAnotherModeOrChunkDoNotCount) {
  ASSERT_TRUE(scene_export_begin(7, clock.now()));
  // Drops the real first request so that the device does not answer it; the forged frames are the
  // only replies.
  fake_link::take_sent();
  const Bytes wrong_mode = fake_link::frame(CMD_SCENE_DATA_READ, {8, 1, 0, 0, 0x12, 0x34});
  const Bytes wrong_start = fake_link::frame(CMD_SCENE_DATA_READ, {7, 1, 0, 60, 0x12, 0x34});
  scene_transfer_reply(wrong_mode.data(), static_cast<int>(wrong_mode.size()));
  scene_transfer_reply(wrong_start.data(), static_cast<int>(wrong_start.size()));
  clock.advance(SCENE_TICK_MS);
  EXPECT_EQ(scene_job_tick(clock.now()), SCENE_JOB_RUNNING);
  // An accepted answer would have sent the request for the next chunk, and 10 ms is too short for
  // a resend.
  EXPECT_TRUE(fake_link::take_sent().empty());
  EXPECT_EQ(scene_job.index, 0);
  EXPECT_EQ(scene_transfer.values[0], 0);
}

TEST_F(SceneJobTest, TheFirstAndLastModeTransferOthersAreRefused) {
  for (int n : {1, 16}) {
    SCOPED_TRACE(n);
    device.mode = n;
    device.requests.clear();
    ASSERT_TRUE(scene_export_begin(n, clock.now()));
    EXPECT_EQ(run(), SCENE_JOB_SUCCESS);
    EXPECT_EQ(device.requests[CMD_SCENE_NAME_READ], 1);
    ASSERT_TRUE(scene_import_begin(n, *device.stored, clock.now()));
    EXPECT_EQ(run(), SCENE_JOB_SUCCESS);
    EXPECT_EQ(device.requests[CMD_SCENE_COMMIT], 1);
  }
  // Empties the link, so that the last check sees only what the refused starts might have sent.
  fake_link::take_sent();
  for (int n : {0, 17}) {
    EXPECT_FALSE(scene_export_begin(n, clock.now())) << n;
    EXPECT_FALSE(scene_import_begin(n, *device.stored, clock.now())) << n;
  }
  EXPECT_FALSE(scene_job_running());
  EXPECT_TRUE(fake_link::take_sent().empty());
}

}  // namespace
