/*
 * Drives the undo history through the calls that operators, the device and the tools use, then
 * checks steps, store, write queue and toast texts. Operator changes between history_begin and
 * history_end form one step; changes outside a gesture join a run until HISTORY_IDLE_MS passes on
 * the fake clock. Values from the device enter as frames through link_dispatch and make no step,
 * but they decide which ids an undo leaves alone. Most tests make gestures, undo or redo them, and
 * read the HistoryOutcome. Replacing the whole state must empty the history in both directions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/link/device_commands.h"
#include "core/link/dispatcher.h"
#include "core/link/mode_ops.h"
#include "core/link/protocol.h"
#include "core/model/history.h"
#include "core/model/history_text.h"
#include "core/model/link_groups.h"
#include "core/tools/channel_copy.h"
#include "core/tools/scene_job.h"
#include "core/tools/scene_offline.h"
#include "core/text/translate.h"
#include "support/fake_clock.h"
#include "support/fake_link.h"
#include "support/model_fixture.h"

namespace {

constexpr ParamId FADER_3 = input_param(2, 8);     // CH3 fader
constexpr ParamId EQ2_GAIN_3 = input_param(2, 44);  // CH3 EQ band 2 gain
constexpr ParamId EQ2_FREQ_3 = input_param(2, 43);

// Ids reported to ui_handlers.param_changed, in order of arrival. It sits at file scope because
// the handler lambda captures nothing; SetUp empties it for each test.
std::vector<ParamId> g_notified;

class HistoryTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    fake_link::install();
    tr_init(tr_builtin_packs);
    tr_select("en");
    g_notified.clear();
    ui_handlers.param_changed = [](ParamId id, uint16_t, int) { g_notified.push_back(id); };
  }
  void TearDown() override {
    // The toast test can leave early from an assertion with Chinese still selected, so the
    // language is put back here too.
    tr_select("en");
    ModelTest::TearDown();
  }

  // One gesture of the pointer: press, the changes, release.
  static void gesture(const std::function<void()>& changes) {
    // The helper is static so that the captureless lambdas in the case tables can call it.
    history_begin();
    changes();
    history_end();
  }
  // A value the device pushes, through the dispatcher as from the wire.
  static void push(ParamId id, uint16_t value) {
    const fake_link::Bytes f = fake_link::pairs(CMD_PARAM_NOTIFY, {{id, value}});
    link_dispatch(f.data(), static_cast<int>(f.size()));
  }
  static void reply(ParamId id, uint16_t value) {
    // Differs from push only in the command: this is the answer to a read, not a change the device
    // announces.
    const fake_link::Bytes f = fake_link::pairs(CMD_PARAM_GET, {{id, value}});
    link_dispatch(f.data(), static_cast<int>(f.size()));
  }
  static std::set<ParamId> step_ids(const HistoryStep* step) {
    // A null step gives an empty set, so a missing step shows up as a mismatch.
    std::set<ParamId> ids;
    if (step)
      for (const HistoryChange& c : step->changes) ids.insert(c.id);
    return ids;
  }

  // Time stands still unless a test advances it, which makes the idle limit exact to the
  // millisecond.
  FakeClock clock;
};

TEST_F(HistoryTest, GesturesGroupIntoSteps) {
  struct Case {
    const char* what;
    std::function<void(FakeClock&)> act;
    int steps;
  } cases[] = {
      {"a drag held for seconds is one step",
       [](FakeClock& c) {
         gesture([&] {
           // Five values 700 ms apart, each gap longer than the idle limit: while the press is
           // held, time does not split the step.
           for (int v = 1000; v >= 600; v -= 100) {
             param_set_linked(FADER_3, static_cast<uint16_t>(v));
             c.advance(700);
           }
         });
       },
       1},
      {"one click that resets many ids is one step",
       [](FakeClock&) {
         gesture([] {
           for (int slot = 38; slot < 54; ++slot) param_apply(input_param(2, slot), 3);
         });
       },
       1},
      {"two presses are two steps, even within 500 ms",
       [](FakeClock& c) {
         gesture([] { param_set_linked(FADER_3, 900); });
         c.advance(50);
         gesture([] { param_set_linked(FADER_3, 800); });
       },
       2},
      {"wheel steps 400 ms apart are one step",
       [](FakeClock& c) {
         // The first and last change are 1600 ms apart, well over the limit, so the idle time must
         // count from the latest change and not from the start of the run.
         for (int i = 0; i < 5; ++i) {
           param_apply(FADER_3, static_cast<uint16_t>(1000 + 10 * i));
           c.advance(HISTORY_IDLE_MS - 100);
         }
       },
       1},
      {"a pause of 500 ms ends a run of wheel steps",
       [](FakeClock& c) {
         param_apply(FADER_3, 1000);
         // Exactly the limit already splits; one step needs a gap shorter than HISTORY_IDLE_MS.
         c.advance(HISTORY_IDLE_MS);
         param_apply(FADER_3, 1010);
       },
       2},
      {"a press ends a run of wheel steps at once",
       [](FakeClock& c) {
         param_apply(FADER_3, 1000);
         c.advance(10);
         gesture([] { param_apply(EQ2_GAIN_3, 600); });
       },
       2},
      {"a gesture that puts everything back leaves no step",
       [](FakeClock&) {
         // What counts is the first value against the last one: default to 900 and back to default
         // nets to nothing, so the step is dropped at release.
         gesture([] {
           param_set_linked(FADER_3, 900);
           param_set_linked(FADER_3, default_value(FADER_3));
         });
       },
       0},
      {"a press that changes nothing leaves no step",
       [](FakeClock&) { gesture([] { param_set_linked(FADER_3, default_value(FADER_3)); }); }, 0},
      {"the player's claim and the lock are no operator steps",
       [](FakeClock&) {
         // These two ids are left out of the history even though they are written inside a
         // gesture, by the same call as a fader.
         gesture([] {
           param_set_linked(PARAM_MEDIA_IN_USE, 1);
           param_set_linked(PARAM_PANEL_LOCK, 1);
         });
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Also has to clear the history, or steps of earlier cases would add to the count.
    reset_model();
    c.act(clock);
    // A run that is still open counts as a step: in the 400 ms case nothing has closed it yet.
    EXPECT_EQ(history_undo_count(), c.steps);
  }
}

TEST_F(HistoryTest, AStepHoldsEveryIdTheChangeReachedWithItsFirstValue) {
  // Stereo pair CH9/10 (channel 8) with its hidden twins, linked to CH3 in one group.
  const int groups[STRIP_COUNT] = {0, 0, 1, 0, 0, 0, 0, 0, 1};
  link_table_build(groups, STRIP_COUNT);
  // One start value serves all five ids, which is why the loop below compares every "before" with
  // it.
  const uint16_t start = param_get(input_param(8, 8));
  gesture([] {
    param_set_linked(input_param(8, 8), 700);
    param_set_linked(input_param(8, 8), 500);
  });
  const HistoryStep* step = history_latest();
  ASSERT_TRUE(step);
  EXPECT_EQ(step_ids(step), (std::set<ParamId>{input_param(8, 8), input_param(9, 8), input_param(10, 8),
                                                input_param(11, 8), input_param(2, 8)}));
  // The value 700 in between leaves no trace: each id keeps the value before its first change and
  // the one after its last.
  for (const HistoryChange& c : step->changes) {
    EXPECT_EQ(c.before, start) << c.id;
    EXPECT_EQ(c.after, 500) << c.id;
  }
}

TEST_F(HistoryTest, UndoAndRedoWriteThroughTheQueueAndNotify) {
  const uint16_t fader = param_get(FADER_3);
  gesture([] { param_set_linked(FADER_3, 700); });
  gesture([] {
    param_apply(EQ2_GAIN_3, 800);
    param_apply(EQ2_FREQ_3, 900);
  });
  // Removes the writes of the gestures, so an id found in the queue below was put there by the
  // undo.
  queue_clear(&write_queue);

  HistoryOutcome out{};
  ASSERT_TRUE(history_undo(&out));
  EXPECT_EQ(param_get(EQ2_GAIN_3), default_value(EQ2_GAIN_3));
  EXPECT_EQ(param_get(EQ2_FREQ_3), default_value(EQ2_FREQ_3));
  EXPECT_EQ(param_get(FADER_3), 700);  // only the latest step
  EXPECT_TRUE(queue_has(write_queue, EQ2_GAIN_3));
  EXPECT_TRUE(queue_has(write_queue, EQ2_FREQ_3));
  // A set, because neither the order nor the number of calls is pinned. The list was not cleared
  // after the gestures, so the absence of FADER_3 also shows that the operator's own fader change
  // raised no notification.
  EXPECT_EQ(std::set<ParamId>(g_notified.begin(), g_notified.end()), (std::set<ParamId>{EQ2_GAIN_3, EQ2_FREQ_3}));
  EXPECT_EQ(out.kept, 0);
  // Writing back is no new step: the step is there to redo.
  EXPECT_EQ(history_undo_count(), 1);
  EXPECT_EQ(history_redo_count(), 1);

  ASSERT_TRUE(history_undo(&out));
  EXPECT_EQ(param_get(FADER_3), fader);
  EXPECT_FALSE(history_undo(&out));

  queue_clear(&write_queue);
  ASSERT_TRUE(history_redo(&out));
  EXPECT_EQ(param_get(FADER_3), 700);
  EXPECT_TRUE(queue_has(write_queue, FADER_3));
  ASSERT_TRUE(history_redo(&out));
  EXPECT_EQ(param_get(EQ2_GAIN_3), 800);
  EXPECT_FALSE(history_redo(&out));

  // Undo, then a new change: the undone step can no longer be redone.
  ASSERT_TRUE(history_undo(&out));
  gesture([] { param_set_linked(FADER_3, 100); });
  EXPECT_EQ(history_redo_count(), 0);
  EXPECT_FALSE(history_redo(&out));
}

TEST_F(HistoryTest, KeepsTheThousandLatestSteps) {
  // Gesture i sets i over i - 1, so each step can be told by its value. Five more than the limit
  // are made, and steps 1 to 5 drop off the old end.
  for (int i = 1; i <= HISTORY_STEPS_MAX + 5; ++i) gesture([i] { param_set_linked(FADER_3, static_cast<uint16_t>(i)); });
  EXPECT_EQ(history_undo_count(), HISTORY_STEPS_MAX);
  // The outcome pointer is optional; null only means the caller does not want the report.
  for (int i = 0; i < HISTORY_STEPS_MAX; ++i) ASSERT_TRUE(history_undo(nullptr)) << i;
  EXPECT_FALSE(history_undo(nullptr));
  // The oldest step kept set 6 over 5.
  EXPECT_EQ(param_get(FADER_3), 5);
  EXPECT_EQ(history_redo_count(), HISTORY_STEPS_MAX);
}

TEST_F(HistoryTest, PushesAndRepliesAreNoStepsAndAreNeverOverwritten) {
  gesture([] {
    param_apply(EQ2_GAIN_3, 800);
    param_apply(EQ2_FREQ_3, 900);
    param_set_linked(FADER_3, 700);
  });
  const int steps = history_undo_count();
  // The store now differs from the 800 this step wrote, so undo must skip the gain and count it in
  // out.kept, yet still restore the other two ids.
  push(EQ2_GAIN_3, 650);  // another client moved the gain since
  reply(FADER_3, 700);    // a reply with the program's own value is no change
  EXPECT_EQ(history_undo_count(), steps);

  HistoryOutcome out{};
  ASSERT_TRUE(history_undo(&out));
  EXPECT_EQ(param_get(EQ2_GAIN_3), 650);
  EXPECT_EQ(param_get(EQ2_FREQ_3), default_value(EQ2_FREQ_3));
  EXPECT_EQ(param_get(FADER_3), default_value(FADER_3));
  EXPECT_EQ(out.kept, 1);
  // Searches for the part about the kept value only, leaving the rest of the text open.
  EXPECT_NE(history_text(out, true).find("(1 more changed elsewhere, left as they are)"), std::string::npos)
      << history_text(out, true);
  // Redo carries only what the undo put back.
  ASSERT_TRUE(history_redo(&out));
  EXPECT_EQ(step_ids(&out.step), (std::set<ParamId>{EQ2_FREQ_3, FADER_3}));
  EXPECT_EQ(param_get(EQ2_GAIN_3), 650);
}

TEST_F(HistoryTest, AChangeElsewhereThatEndsOnTheSameValueIsStillKept) {
  gesture([] { param_set_linked(FADER_3, 700); });
  push(FADER_3, 300);
  // The store is back at 700, so comparing it with the step's last value would miss the change;
  // the history has to note that a push touched the id.
  push(FADER_3, 700);
  HistoryOutcome out{};
  // Undo reports true although it restores nothing: the step is used up, out carries the
  // explanation, and no redo step is made.
  ASSERT_TRUE(history_undo(&out));
  EXPECT_EQ(param_get(FADER_3), 700);
  EXPECT_EQ(out.kept, 1);
  EXPECT_EQ(history_text(out, true), "Undo: CH3 fader changed elsewhere, left as it is");
  EXPECT_EQ(history_redo_count(), 0);
}

TEST_F(HistoryTest, APushDuringTheDragBeforeTheOperatorsLastValueIsOverridden) {
  history_begin();
  param_set_linked(FADER_3, 900);
  // The operator's 700 comes after this push and takes the id back, so undo returns to the value
  // before the drag, neither 300 nor a kept value.
  push(FADER_3, 300);
  param_set_linked(FADER_3, 700);
  history_end();
  HistoryOutcome out{};
  ASSERT_TRUE(history_undo(&out));
  EXPECT_EQ(out.kept, 0);
  EXPECT_EQ(param_get(FADER_3), default_value(FADER_3));
}

TEST_F(HistoryTest, StateReplacedEmptiesTheHistory) {
  struct Case {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      {"full read (reconnect)", [] { param_request_all(); }},
      {"mode recall confirmed",
       [] {
         mode_recall_request(3);
         mode_recall_confirmed(3);
       }},
      {"mode changed on the device", [] { push(PARAM_MODE, 4); }},
      {"scene imported into a mode",
       [] {
         static SceneContents scene{};
         ASSERT_TRUE(scene_import_begin(2, scene, 0));
         // The import is only begun here, and each case runs its action twice, so the job is set
         // back to idle by hand.
         scene_job.stage = SCENE_STAGE_IDLE;
       }},
      {"scene imported without a device", [] {
         static SceneContents scene{};
         scene_offline_apply(2, scene);
       }},
      {"factory reset", [] { factory_reset_send(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_model();
    // Steps to undo and to redo.
    gesture([] { param_set_linked(FADER_3, 700); });
    gesture([] { param_set_linked(FADER_3, 600); });
    ASSERT_TRUE(history_undo(nullptr));
    ASSERT_EQ(history_undo_count(), 1);
    ASSERT_EQ(history_redo_count(), 1);
    c.act();
    EXPECT_EQ(history_undo_count(), 0);
    EXPECT_EQ(history_redo_count(), 0);
    EXPECT_FALSE(history_undo(nullptr));
    EXPECT_FALSE(history_redo(nullptr));
    // A run of wheel steps still open.
    param_apply(EQ2_GAIN_3, 810);
    ASSERT_EQ(history_undo_count(), 1);
    // Clearing the finished steps alone would not be enough: the open run would then turn into a
    // step at the next undo.
    c.act();
    EXPECT_FALSE(history_undo(nullptr));
  }
}

TEST_F(HistoryTest, ToastTextsInBothLanguages) {
  // An undo text runs from the changed value to the restored one, a redo text the other way. A
  // fader at raw 700 shows -50.0dB and at its default of 1200 shows 0.0dB.
  struct Case {
    const char* language;
    std::function<void()> act;
    bool undo;
    const char* text;
  } cases[] = {
      {"en", [] { gesture([] { param_apply(EQ2_GAIN_3, 557); }); }, true, "Undo: CH3 EQ 2 gain 5.7dB → 0.0dB"},
      {"zh-cn", [] { gesture([] { param_apply(EQ2_GAIN_3, 557); }); }, true, "撤销: 通道3 均衡2 增益 5.7dB → 0.0dB"},
      {"en", [] { gesture([] { param_apply(EQ2_GAIN_3, 557); }); }, false, "Redo: CH3 EQ 2 gain 0.0dB → 5.7dB"},
      {"en",
       [] {
         gesture([] {
           // The name is given as the Chinese key and comes out in the selected language, "RESET"
           // in English. Slots 38 to 41 make four changes, so the text gives a count instead of
           // values.
           history_name("复位");
           for (int slot = 38; slot < 42; ++slot) param_apply(input_param(2, slot), 3);
         });
       },
       true, "Undo: CH3 RESET (4 values)"},
      {"zh-cn",
       [] {
         gesture([] {
           history_name("复位");
           for (int slot = 38; slot < 42; ++slot) param_apply(input_param(2, slot), 3);
         });
       },
       true, "撤销: 通道3 复位 (4个值)"},
      {"en", [] { copy_input(4, 2); }, true, "Undo: CH5 Copy (2 values)"},
      {"en", [] { gesture([] { param_set_linked(input_param(8, 8), 700); }); }, true,
       "Undo: CH9/10 fader -50.0dB → 0.0dB"},
      {"en", [] { gesture([] { param_set_linked(dca_param(0, 1), 0); }); }, true, "Undo: DCA1 on 0 → 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    reset_model();
    ASSERT_EQ(tr_select(c.language), 0);
    // A copy carries what differs between the strips: the fader and the gate threshold.
    param_store[input_param(2, 8)] = 700;
    param_store[input_param(2, 3)] = 90;
    c.act();
    HistoryOutcome out{};
    ASSERT_TRUE(history_undo(&out));
    // A redo needs an undone step, so the undo above runs in either case and its outcome is
    // replaced here.
    if (!c.undo) {
      ASSERT_TRUE(history_redo(&out));
    }
    EXPECT_EQ(history_text(out, c.undo), c.text);
  }
  tr_select("en");
  EXPECT_EQ(history_text_empty(true), "Nothing to undo");
}

}  // namespace
