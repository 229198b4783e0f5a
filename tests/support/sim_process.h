#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// The mixer stand-in as a child process for integration tests: started with the given
// arguments, its standard input is ours to write commands to and its output is collected.
// Another program of ours (the OSC bridge) runs the same way.
class SimProcess {
 public:
  // Starts build/tavro8-sim and waits up to 5 s for its "ready" line.
  explicit SimProcess(const std::vector<std::string>& args);
  // Starts `binary` and waits up to 5 s for `ready_text` in its output.
  SimProcess(const std::string& binary, const std::vector<std::string>& args, const std::string& ready_text);
  ~SimProcess();  // SIGTERM, then waits
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  bool ready() const { return ready_; }
  pid_t pid() const { return pid_; }
  // Writes one command line to its standard input.
  void command(const std::string& line);
  // Closes its standard input (end of input).
  void close_input();
  // Collects output until `text` appears after `from` (a position in output()) or
  // timeout_ms passes. Returns whether it appeared.
  bool wait_for(const std::string& text, int timeout_ms, size_t from = 0);
  // Takes in what it printed since the last look, without waiting (a caller that runs
  // for long keeps the pipes from filling up this way).
  void collect() { pump(0); }
  // Forgets what it printed so far, so that a caller running for hours keeps its memory
  // flat; positions in output() taken before are void.
  void forget_output() {
    out_.clear();
    err_.clear();
  }
  // Everything it printed so far (standard output, then standard error on demand).
  const std::string& output() const { return out_; }
  const std::string& errors() const { return err_; }
  // Sends SIGTERM (unless it already ended) and returns its exit status (-1 when killed
  // by a signal or not ending within 5 s).
  int stop();
  // Waits up to timeout_ms for it to end by itself; its exit status or -1.
  int wait_exit(int timeout_ms);

 private:
  void pump(int timeout_ms);
  pid_t pid_ = -1;
  int in_ = -1, out_fd_ = -1, err_fd_ = -1;
  bool ready_ = false;
  int status_ = -2;  // -2: still running
  std::string out_, err_;
};
