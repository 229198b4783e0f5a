/*
 * Turns SIGTERM and SIGINT into a flag and a byte in a non-blocking pipe, so a polling loop and a
 * plain check both see the stop.
 */
#include "core/base/stop_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_stop = 0;

void on_stop_signal(int) {
  // write may change errno while the interrupted code still needs its old value.
  const int saved = errno;
  g_stop = 1;
  const char byte = 1;
  if (g_pipe[1] >= 0) (void)!write(g_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

bool stop_signal_install() {
  // A repeated install keeps the open pipe and only clears the flag.
  if (g_pipe[0] < 0 && pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  g_stop = 0;
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  return true;
}

int stop_signal_fd() { return g_pipe[0]; }

bool stop_signal_requested() { return g_stop != 0; }

void stop_signal_close() {
  for (int& fd : g_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}
