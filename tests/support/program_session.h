#pragma once
#include <QPoint>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/console_capture.h"
#include "support/sim_process.h"

class QWidget;

// The whole program run inside this process against the stand-in tavro8-sim on loopback:
// the stand-in starts first (remote persona, 127.0.0.2), the program starts in a scratch
// working and temporary folder with the device search pointed at the stand-in, and the
// caller turns the main loop one pass at a time. The QApplication must exist already
// (offscreen for tests and benchmarks). One session per process: the program's state is
// global and is not made fresh again.
struct ProgramOptions {
  std::vector<std::string> sim_args{};      // extra arguments of the stand-in ("--log", "--identity", ...)
  std::vector<std::string> program_args{};  // the program's command line after its name
  // Extra environment for the program (name, value); an empty value unsets the name.
  std::vector<std::pair<std::string, std::string>> env{};
  const char* language = "zh-cn";  // stored in the scratch folder's settings file
  // More entries of that settings file: section, key, value.
  std::vector<std::vector<std::string>> settings{};
};

class ProgramSession {
 public:
  ProgramSession() = default;
  ~ProgramSession();
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

  // Starts the stand-in, then the program (app_start). False, with error(), when either fails.
  bool start(const ProgramOptions& options);
  // Ends the program (app_stop) and the stand-in, and removes the scratch folder.
  void stop();
  const std::string& error() const { return error_; }
  // When app_start was called (the stand-in was up by then).
  std::chrono::steady_clock::time_point app_start_time() const { return app_start_time_; }

  // One pass of the program's main loop; the stand-in's output is taken in as well.
  void step();
  // Runs after every pass, when set (a test watching the screen as it changes).
  std::function<void()> after_step;
  // Turns the loop until `condition` holds or timeout_ms passes; whether it held.
  bool wait_until(const std::function<bool()>& condition, int timeout_ms);
  // Turns the loop for ms milliseconds.
  void run_for(int ms);

  // Moves the program's clock ms forward without waiting for it, a little at a time with
  // a loop pass after each step, so the program's timers run in order as they would have
  // (a watchdog's 5.1 s or a 5 s blink in milliseconds). While reads or writes wait for
  // their answers the clock keeps real time, as the stand-in does.
  void advance(int ms);
  // advance() until `condition` holds or ms of program time have passed; whether it held.
  bool advance_until(const std::function<bool()>& condition, int ms);

  // Writes a command line to the stand-in and waits (turning the loop) for its answer;
  // false when it answers "error" or not within 2 s.
  bool sim_command(const std::string& line);
  SimProcess& sim() { return *sim_; }
  // Ends the stand-in (a mixer switched off) and starts it again later with the same
  // arguments, fresh, as a mixer that was switched back on: between the two the program
  // runs without it. sim_restart_end is false when the new one does not start.
  void sim_restart_begin();
  bool sim_restart_end();
  bool sim_running() const { return sim_ && sim_->ready() && sim_up_; }
  bool sim_started() const { return sim_ != nullptr; }
  // What the program printed so far.
  std::string console_text() { return console_ ? console_->text() : std::string(); }

  // The scratch folder (working directory and TMPDIR of the program).
  const std::string& scratch() const { return scratch_; }

  // The program's screen (the main window's client area).
  QWidget* screen() const;
  // Real pointer input at a point of the screen, through the window as a person's.
  void press(QPoint at);
  void move(QPoint to);  // with the pressed button held, a drag
  void release(QPoint at);
  void click(QPoint at);
  void click(const QWidget* widget);  // on its centre
  static QPoint centre(const QWidget* widget);
  // Lays out what changed and saves the whole screen as build/shots/NAME.png.
  bool shot(const char* name);

 private:
  void take_sim_output();
  // Sets (an empty value: unsets) a variable of the environment, keeping its old value for stop().
  void set_env(const std::string& name, const std::string& value);

  std::unique_ptr<SimProcess> sim_;
  std::vector<std::string> sim_args_;
  bool sim_up_ = false;
  std::unique_ptr<ConsoleCapture> console_;
  std::string scratch_;
  std::string old_cwd_;
  std::vector<std::string> argv_text_;
  std::vector<char*> argv_;
  std::chrono::steady_clock::time_point app_start_time_;
  bool started_ = false;
  std::string error_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_env_;
};
