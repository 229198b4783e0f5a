#include <gtest/gtest.h>

#include <atomic>

#include "core/base/thread.h"

namespace {

TEST(Thread, StartRunsTheFunctionAndJoinWaitsForIt) {
  static std::atomic<int> runs{0};
  runs = 0;
  int value = 41;
  ThreadId ids[4] = {};
  for (ThreadId& id : ids) {
    ASSERT_EQ(thread_start(&id, [](void* arg) { ++*static_cast<int*>(arg); ++runs; }, &value), 0);
    EXPECT_NE(id, 0u);
    thread_join(id);  // joined one by one, so value is never touched twice at once
  }
  EXPECT_EQ(runs.load(), 4);
  EXPECT_EQ(value, 45);
}

}  // namespace
