/*
 * Starts a child program with its three standard streams on pipes and gathers what it prints into
 * two strings. Reading happens only while a caller waits or collects, all of it through pump(), so
 * a child that prints a lot needs regular calls. The exit status is kept once the child has been
 * reaped, because a process can be waited for only once.
 */
#include "support/sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace {
using Clock = std::chrono::steady_clock;
// Never negative, since poll() would take that as waiting without end.
int ms_left(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}
}  // namespace

SimProcess::SimProcess(const std::vector<std::string>& args) : SimProcess(TAVRO8_SIM_BINARY, args, "ready\n") {}

SimProcess::SimProcess(const std::string& binary, const std::vector<std::string>& args, const std::string& ready_text) {
  int in[2], out[2], err[2];
  // Close-on-exec keeps these descriptors out of the started program; the copies dup2 makes on 0,
  // 1 and 2 do not inherit the flag.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    // Reached only when execv fails; _exit skips the exit handlers copied from the parent.
    _exit(98);
  }
  // While the parent held the write ends, the output pipes would never report their end.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  in_ = in[1];
  out_fd_ = out[0];
  err_fd_ = err[0];
  ready_ = wait_for(ready_text, 5000);
}

SimProcess::~SimProcess() {
  stop();
  if (in_ >= 0) close(in_);
  if (out_fd_ >= 0) close(out_fd_);
  if (err_fd_ >= 0) close(err_fd_);
}

void SimProcess::command(const std::string& line) {
  if (in_ < 0) return;
  const std::string text = line + "\n";
  (void)!write(in_, text.data(), text.size());
}

void SimProcess::close_input() {
  if (in_ >= 0) close(in_);
  in_ = -1;
}

void SimProcess::pump(int timeout_ms) {
  pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
  // poll() ignores negative descriptors, so a stream that has ended drops out by itself.
  if (poll(fds, 2, timeout_ms) <= 0) return;
  for (int i = 0; i < 2; ++i) {
    if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
    char buffer[4096];
    const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
    if (n <= 0) {
      close(fds[i].fd);
      (i == 0 ? out_fd_ : err_fd_) = -1;
      continue;
    }
    (i == 0 ? out_ : err_).append(buffer, static_cast<size_t>(n));
  }
}

bool SimProcess::wait_for(const std::string& text, int timeout_ms, size_t from) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    if (out_.find(text, from) != std::string::npos) return true;
    // The text is looked for first, so output already collected counts even with a timeout of 0.
    if (Clock::now() >= deadline || (out_fd_ < 0 && err_fd_ < 0)) return false;
    pump(ms_left(deadline) < 20 ? ms_left(deadline) : 20);
  }
}

int SimProcess::wait_exit(int timeout_ms) {
  if (pid_ <= 0) return -1;
  if (status_ != -2) return status_;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      while (out_fd_ >= 0 || err_fd_ >= 0) pump(20);
      return status_;
    }
    if (Clock::now() >= deadline) return -1;
    pump(10);
  }
}

int SimProcess::stop() {
  if (pid_ <= 0) return -1;
  if (status_ != -2) return status_;
  kill(pid_, SIGTERM);
  const int status = wait_exit(5000);
  // Still -2 means it outlived the 5 s; SIGKILL cannot be caught, so the blocking wait can follow.
  if (status_ == -2) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    status_ = -1;
  }
  return status;
}
