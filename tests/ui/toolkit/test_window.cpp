/*
 * Checks the main window in two ways: placement and key translation are called with plain values,
 * while a fixture creates a real window for each remaining test. Qt events sent to that window
 * must come out through the global encoder and keypad readers, and closing it must set the shared
 * quit_requested flag. The last tests run main_loop_step against the counted link wakeup it sleeps
 * on. Counts left from earlier are drained first there, because one of them would end the pass
 * early.
 */
#include <QApplication>
#include <QIcon>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/main_loop.h"
#include "app/startup.h"
#include "core/base/app_state.h"
#include "core/base/encoder.h"
#include "core/base/keypad.h"
#include "core/base/link_wakeup.h"
#include "core/base/timer.h"
#include "support/shots.h"
#include "ui/toolkit/window.h"

namespace {

TEST(WindowPlacement, MaximisedOnlyWhenTheScreenCannotHoldIt) {
  struct Case {
    QSize screen;
    bool maximised;
  } cases[] = {
      {{1366, 768}, true}, {{1920, 1080}, false}, {{1280, 800}, false}, {{1280, 799}, true}, {{1279, 1024}, true},
  };
  // An exact fit of 1280x800 stays a normal window; one pixel less in either direction maximises
  // it, however large the other side is.
  for (const Case& c : cases)
    EXPECT_EQ(window_should_maximise(c.screen, QSize(SCREEN_WIDTH, SCREEN_HEIGHT)), c.maximised) << c.screen.width();
  EXPECT_EQ(window_centred(QRect(0, 0, 1920, 1080), QSize(1280, 800)), QRect(320, 140, 1280, 800));
  // The screen's own offset is added to the centring: x is 1920 + (1920 - 1280) / 2 = 2240 and y
  // is (1200 - 800) / 2 = 200.
  EXPECT_EQ(window_centred(QRect(1920, 0, 1920, 1200), QSize(1280, 800)).topLeft(), QPoint(2240, 200));
}

TEST(WindowKeys, QtKeysBecomeVirtualKeys) {
  const std::pair<int, uint32_t> cases[] = {
      {Qt::Key_Backspace, 8}, {Qt::Key_Escape, 27}, {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
      {Qt::Key_PageUp, 33},   {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},  {Qt::Key_Home, 36},
      {Qt::Key_Left, 37},     {Qt::Key_Up, 38},     {Qt::Key_Right, 39},  {Qt::Key_Down, 40},
      {Qt::Key_Delete, 46},   {Qt::Key_A, 'A'},     {Qt::Key_Z, 'Z'},     {Qt::Key_5, '5'},
      {Qt::Key_F1, 0x70},     {Qt::Key_Shift, 0},
  };
  // Return and the keypad's Enter share code 13, and a key without a mapping, here Shift, gives 0.
  for (auto [qt, vk] : cases) EXPECT_EQ(window_virtual_key(qt), vk) << qt;
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The flag is global and the closing test leaves it set, so each test starts by clearing it.
    quit_requested = false;
    ASSERT_TRUE(window_create(SCREEN_WIDTH, SCREEN_HEIGHT));
    window_set_title("TAVRO8");
  }
  void TearDown() override {
    window_destroy();
    timer_delete_all();
  }
};

TEST_F(MainWindowTest, HasItsTitleIconAndClientSize) {
  QWidget* w = window_main();
  EXPECT_EQ(w->windowTitle(), "TAVRO8");
  EXPECT_FALSE(w->windowIcon().isNull());
  if (!w->isMaximized()) {
    EXPECT_EQ(w->size(), QSize(SCREEN_WIDTH, SCREEN_HEIGHT));
  }
  EXPECT_TRUE(save_shot(w, "window"));
}

TEST_F(MainWindowTest, WheelAndMiddleButtonDriveTheEncoderAndKeysTheKeypad) {
  QWidget* w = window_main();
  // The result is dropped on purpose: movement counted earlier must not add to the wheel step
  // checked below.
  encoder_read();
  // An angle delta of 120 is one wheel notch in Qt; turned away from the user it counts as -1.
  QWheelEvent wheel(QPointF(100, 100), w->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &wheel);
  EXPECT_EQ(encoder_read(), -1);

  QTest::mousePress(w, Qt::MiddleButton, Qt::NoModifier, QPoint(50, 50));
  EXPECT_TRUE(encoder_pressed());
  QTest::mouseRelease(w, Qt::MiddleButton, Qt::NoModifier, QPoint(50, 50));
  EXPECT_FALSE(encoder_pressed());

  QTest::keyPress(w, Qt::Key_PageDown);
  EXPECT_EQ(keypad_read().key, KEY_NEXT);
  // This is a second read of the same press: reading does not use it up, the key stays down until
  // its release.
  EXPECT_TRUE(keypad_read().pressed);
  QTest::keyRelease(w, Qt::Key_PageDown);
  EXPECT_FALSE(keypad_read().pressed);
}

TEST_F(MainWindowTest, ClosingTheWindowRequestsQuit) {
  EXPECT_FALSE(quit_requested);
  window_main()->close();
  EXPECT_TRUE(quit_requested);
}

TEST_F(MainWindowTest, MainLoopStepRunsTimersAndWakesOnRelease) {
  // Static, because a lambda passed as a plain function pointer cannot capture a local.
  static int runs = 0;
  runs = 0;
  async_call([](void*) { ++runs; }, nullptr);
  while (link_wakeup_wait(0)) {
  }
  // The short sleep gives the main thread time to enter its wait, so the release normally arrives
  // during it.
  std::thread releaser([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    link_wakeup_release();
  });
  const auto start = std::chrono::steady_clock::now();
  main_loop_step();
  releaser.join();
  EXPECT_EQ(runs, 1);
  // Without a release the step sleeps its 20 ms; with one it ends sooner (loose bound).
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// Painting sends posted events itself, which leaves Qt's dispatcher a wakeup for events
// that are gone. A wait must not end on it: the pass ends with its timer (or real work),
// not at once with nothing done.
TEST_F(MainWindowTest, MainLoopStepIsNotEndedByAWakeupForEventsAlreadySent) {
  while (link_wakeup_wait(0)) {
  }
  // The window settles first: showing it and fitting the screen into it take a few
  // passes of their own (an expose, then the fitted screen's first paint).
  for (int i = 0; i < 5; ++i) main_loop_step();
  QCoreApplication::processEvents();
  struct Timers : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
      // Counts timer events for the whole application and returns false, so they still reach their
      // receivers.
      timer_events += e->type() == QEvent::Timer;
      return false;
    }
    int timer_events = 0;
  } timers;
  QCoreApplication::instance()->installEventFilter(&timers);
  QObject receiver;
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  // Delivers the event at once, so the wakeup caused by posting it now has nothing behind it.
  QCoreApplication::sendPostedEvents(&receiver, QEvent::User);
  main_loop_step();
  QCoreApplication::instance()->removeEventFilter(&timers);
  EXPECT_GE(timers.timer_events, 1);
}

TEST_F(MainWindowTest, MainLoopStepTakesOneWakeupCountPerPass) {
  while (link_wakeup_wait(0)) {
  }
  ASSERT_TRUE(link_wakeup_release());
  ASSERT_TRUE(link_wakeup_release());
  main_loop_step();  // woken by the first count, which it takes
  // One of the two counts must survive the pass, and the next wait must find none.
  EXPECT_TRUE(link_wakeup_wait(0));
  EXPECT_FALSE(link_wakeup_wait(0));
}

}  // namespace
