#include <poll.h>

#include <csignal>

#include <gtest/gtest.h>

#include "core/base/stop_signal.h"

// A stop signal ends a loop that sleeps in poll(): the flag is set and the descriptor
// wakes the sleeper; after a close and a new install the flag starts clear again.
TEST(StopSignal, TermAndIntWakeThePollAndSetTheFlag) {
  for (const int sig : {SIGTERM, SIGINT}) {
    ASSERT_TRUE(stop_signal_install());
    EXPECT_FALSE(stop_signal_requested());
    pollfd fd{stop_signal_fd(), POLLIN, 0};
    EXPECT_EQ(poll(&fd, 1, 0), 0);
    std::raise(sig);
    EXPECT_EQ(poll(&fd, 1, 1000), 1);
    EXPECT_TRUE(stop_signal_requested());
    stop_signal_close();
    EXPECT_EQ(stop_signal_fd(), -1);
  }
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}
