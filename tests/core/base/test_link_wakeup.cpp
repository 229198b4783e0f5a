#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/base/link_wakeup.h"

namespace {

void drain() {
  while (link_wakeup_wait(0)) {
  }
}

TEST(LinkWakeup, ReleaseFromAnotherThreadEndsTheWaitAtOnce) {
  drain();
  using clock = std::chrono::steady_clock;
  std::thread releaser([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    link_wakeup_release();
  });
  const auto start = clock::now();
  // A generous limit: the wait must end because of the release, long before it.
  const bool woken = link_wakeup_wait(10000);
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - start);
  releaser.join();
  EXPECT_TRUE(woken);
  EXPECT_LT(waited.count(), 5000);
}

TEST(LinkWakeup, WaitTimesOutWithoutRelease) {
  drain();
  EXPECT_FALSE(link_wakeup_wait(1));
}

TEST(LinkWakeup, CountsReleasesUpToTheMaximum) {
  drain();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(link_wakeup_release());
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(link_wakeup_wait(0)) << i;  // one pass per release
  EXPECT_FALSE(link_wakeup_wait(0));

  for (int i = 0; i < LINK_WAKEUP_MAX; ++i) ASSERT_TRUE(link_wakeup_release());
  EXPECT_FALSE(link_wakeup_release());  // the count is full: refused, nothing overflows
  int taken = 0;
  while (link_wakeup_wait(0)) ++taken;
  EXPECT_EQ(taken, LINK_WAKEUP_MAX);
}

}  // namespace
