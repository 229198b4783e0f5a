#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/timer.h"
#include "support/fake_clock.h"

namespace {

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(timer_count(), 0) << "a test before this one left timers behind"; }
  void TearDown() override { timer_delete_all(); }
  FakeClock clock{5000};
};

std::vector<std::string> g_log;

void log_name(Timer* t) { g_log.push_back(static_cast<const char*>(timer_get_user_data(t))); }

TEST_F(TimerTest, RunsOncePerPeriodNotAtCreation) {
  g_log.clear();
  timer_create(log_name, 100, (void*)"a");
  EXPECT_EQ(timer_handler(), 100u);
  clock.advance(99);
  timer_handler();
  EXPECT_TRUE(g_log.empty());
  clock.advance(1);
  timer_handler();
  timer_handler();  // one run per due period, however often the handler is called
  EXPECT_EQ(g_log.size(), 1u);
  clock.advance(250);  // late: runs once, and the next period counts from this run
  timer_handler();
  EXPECT_EQ(g_log.size(), 2u);
  clock.advance(99);
  timer_handler();
  EXPECT_EQ(g_log.size(), 2u);
}

TEST_F(TimerTest, RepeatCountEndsTheTimer) {
  g_log.clear();
  Timer* t = timer_create(log_name, 10, (void*)"r");
  timer_set_repeat_count(t, 2);
  for (int i = 0; i < 5; ++i) {
    clock.advance(10);
    timer_handler();
  }
  EXPECT_EQ(g_log.size(), 2u);
  EXPECT_EQ(timer_count(), 0);
  EXPECT_EQ(timer_handler(), TIMER_NONE_DUE);
}

TEST_F(TimerTest, PauseResumeAndReady) {
  g_log.clear();
  Timer* t = timer_create(log_name, 1000, (void*)"p");
  timer_ready(t);
  EXPECT_EQ(timer_handler(), 1000u);  // ready: runs at the very next call
  EXPECT_EQ(g_log.size(), 1u);
  timer_pause(t);
  clock.advance(5000);
  timer_handler();
  EXPECT_EQ(g_log.size(), 1u);
  EXPECT_EQ(timer_handler(), TIMER_NONE_DUE);
  timer_resume(t);
  timer_handler();  // overdue while paused: runs once on resume
  EXPECT_EQ(g_log.size(), 2u);
  timer_reset(t);
  clock.advance(999);
  timer_handler();
  EXPECT_EQ(g_log.size(), 2u);
}

TEST_F(TimerTest, SurvivesTheTickWrap) {
  clock.set(0xFFFFFFF0u);
  g_log.clear();
  timer_create(log_name, 32, (void*)"w");
  clock.advance(31);  // now wrapped past zero
  timer_handler();
  EXPECT_TRUE(g_log.empty());
  clock.advance(1);
  timer_handler();
  EXPECT_EQ(g_log.size(), 1u);
}

Timer* g_other = nullptr;

TEST_F(TimerTest, CallbacksMayDeleteThemselvesOthersAndCreateTimers) {
  g_log.clear();
  // First timer deletes itself and the second (which is due too, so it must not run),
  // and creates a ready third that runs in the same pass.
  timer_create(
      [](Timer* self) {
        g_log.push_back("first");
        timer_del(self);
        timer_del(g_other);
        timer_ready(timer_create(log_name, 500, (void*)"third"));
      },
      10, nullptr);
  g_other = timer_create(log_name, 10, (void*)"second");
  clock.advance(10);
  timer_handler();
  EXPECT_EQ(g_log, (std::vector<std::string>{"first", "third"}));
  EXPECT_EQ(timer_count(), 1);
  clock.advance(500);
  timer_handler();
  EXPECT_EQ(g_log.back(), "third");
  EXPECT_EQ(g_log.size(), 3u);
}

TEST_F(TimerTest, CallLaterRunsOnceWithItsArgumentsAndAsyncCallOnTheNextPass) {
  static std::vector<std::pair<void*, void*>> calls;
  calls.clear();
  int a = 0, b = 0;
  call_later([](void* u, void* arg) { calls.emplace_back(u, arg); }, &a, &b, 1000);
  EXPECT_EQ(timer_count(), 1);
  clock.advance(999);
  timer_handler();
  EXPECT_TRUE(calls.empty());
  clock.advance(1);
  timer_handler();
  clock.advance(5000);
  timer_handler();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, &a);
  EXPECT_EQ(calls[0].second, &b);
  EXPECT_EQ(timer_count(), 0);

  static int async_runs = 0;
  async_runs = 0;
  async_call([](void* u) { async_runs += *static_cast<int*>(u); }, &a);
  a = 3;
  timer_handler();
  timer_handler();
  EXPECT_EQ(async_runs, 3);
}

TEST_F(TimerTest, DeletingAPendingCallLaterReleasesIt) {
  // Only the timer count can be observed here; valgrind sees the record.
  Timer* t = call_later([](void*, void*) { FAIL(); }, nullptr, nullptr, 10);
  timer_del(t);
  clock.advance(20);
  timer_handler();
  EXPECT_EQ(timer_count(), 0);
}

}  // namespace
