#include "support/program_session.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/main_loop.h"
#include "app/startup.h"
#include "core/base/clock.h"
#include "core/model/param_queue.h"
#include "core/base/ini_file.h"
#include "core/base/settings_file.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/window.h"

#ifndef TAVRO8_SHOTS_DIR
#define TAVRO8_SHOTS_DIR "shots"
#endif

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr const char* STAND_IN_ADDRESS = "127.0.0.2";
constexpr int ADVANCE_STEP_MS = 50;  // at most this much program time per pass of advance()

// The program's clock: the real one plus the time that tests skipped with advance().
std::atomic<uint32_t> g_skipped_ms{0};
uint32_t session_tick() {
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch());
  return static_cast<uint32_t>(now.count()) + g_skipped_ms.load();
}
constexpr int SIM_ANSWER_MS = 2000;

// Whether a whole line starting with `word` appears in `text` at or after `from`.
bool line_from(const std::string& text, size_t from, const char* word) {
  for (size_t at = text.find(word, from); at != std::string::npos; at = text.find(word, at + 1))
    if (at == 0 || text[at - 1] == '\n') return true;
  return false;
}

}  // namespace

ProgramSession::~ProgramSession() { stop(); }

void ProgramSession::set_env(const std::string& name, const std::string& value) {
  const bool saved = std::any_of(saved_env_.begin(), saved_env_.end(), [&](const auto& e) { return e.first == name; });
  if (!saved) {
    const char* old = std::getenv(name.c_str());
    saved_env_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  }
  if (value.empty()) unsetenv(name.c_str());
  else setenv(name.c_str(), value.c_str(), 1);
}

bool ProgramSession::start(const ProgramOptions& options) {
  sim_args_ = options.sim_args;
  sim_ = std::make_unique<SimProcess>(options.sim_args);
  sim_up_ = sim_->ready();
  if (!sim_->ready()) {
    error_ = "the stand-in did not start (run inside scripts/netns-run): " + sim_->errors();
    return false;
  }

  // A scratch folder is the working directory (settings file) and TMPDIR (preset file).
  std::string pattern = (std::filesystem::temp_directory_path() / "tavro8_e2e_XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    error_ = "no scratch folder";
    return false;
  }
  scratch_ = pattern;
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd)) old_cwd_ = cwd;
  if (chdir(scratch_.c_str()) != 0) {
    error_ = "cannot enter the scratch folder";
    return false;
  }
  set_env("TMPDIR", scratch_);
  set_env("TAVRO8_SCAN", STAND_IN_ADDRESS);
  for (const char* name : {"TAVRO8_DEVICE", "TAVRO8_TRANSPORT", "TAVRO8_SERIAL", "TAVRO8_RECONNECT"}) set_env(name, "");
  // Pictures and pointer positions at the logical size unless a test asks for a scale.
  set_env("TAVRO8_SCALE", "1");
  for (const auto& [name, value] : options.env) set_env(name, value);
  if (options.language && !settings_set_language(options.language)) {
    error_ = "cannot write the settings file";
    return false;
  }
  for (const std::vector<std::string>& e : options.settings) {
    if (e.size() != 3 || !ini_write(settings_file_path, e[0].c_str(), e[1].c_str(), e[2].c_str())) {
      error_ = "cannot write the settings file";
      return false;
    }
  }

  console_ = std::make_unique<ConsoleCapture>();
  argv_text_ = {"tavro8"};
  argv_text_.insert(argv_text_.end(), options.program_args.begin(), options.program_args.end());
  argv_.clear();
  for (std::string& a : argv_text_) argv_.push_back(a.data());
  argv_.push_back(nullptr);
  g_skipped_ms = 0;
  clock_set_source(session_tick);
  app_start_time_ = SteadyClock::now();
  const int status = app_start(static_cast<int>(argv_text_.size()), argv_.data());
  if (status != 0) {
    error_ = "app_start returned " + std::to_string(status) + "; it printed: " + console_text();
    return false;
  }
  started_ = true;
  return true;
}

void ProgramSession::stop() {
  if (started_) app_stop();
  started_ = false;
  clock_set_source(nullptr);
  console_.reset();
  if (sim_) sim_->stop();
  if (!old_cwd_.empty() && chdir(old_cwd_.c_str()) != 0) {
    // Nothing left to do: the process ends with the test.
  }
  old_cwd_.clear();
  if (!scratch_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
  }
  scratch_.clear();
  // The next session in this process starts from the environment the test had.
  for (auto e = saved_env_.rbegin(); e != saved_env_.rend(); ++e) {
    if (e->second) setenv(e->first.c_str(), e->second->c_str(), 1);
    else unsetenv(e->first.c_str());
  }
  saved_env_.clear();
}

void ProgramSession::take_sim_output() {
  if (!sim_) return;
  // A logging stand-in writes a line per frame: keep its pipe from filling up.
  for (int i = 0; i < 64; ++i) {
    const size_t before = sim_->output().size() + sim_->errors().size();
    sim_->collect();
    if (sim_->output().size() + sim_->errors().size() == before) break;
  }
}

void ProgramSession::step() {
  main_loop_step();
  take_sim_output();
  if (after_step) after_step();
}

bool ProgramSession::wait_until(const std::function<bool()>& condition, int timeout_ms) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeout_ms);
  while (!condition()) {
    if (SteadyClock::now() >= deadline) return false;
    step();
  }
  return true;
}

void ProgramSession::run_for(int ms) {
  const auto end = SteadyClock::now() + std::chrono::milliseconds(ms);
  while (SteadyClock::now() < end) step();
}

void ProgramSession::sim_restart_begin() {
  if (!sim_ || !sim_up_) return;
  take_sim_output();
  sim_->stop();
  sim_up_ = false;
}

bool ProgramSession::sim_restart_end() {
  if (sim_up_) return true;
  sim_ = std::make_unique<SimProcess>(sim_args_);
  sim_up_ = sim_->ready();
  return sim_up_;
}

bool ProgramSession::advance_until(const std::function<bool()>& condition, int ms) {
  const uint32_t from = tick_ms();
  while (!condition()) {
    const uint32_t passed = tick_elapsed(from);
    if (passed >= static_cast<uint32_t>(ms)) return false;
    // While reads or writes wait for their answers the clock keeps real time, so the
    // retry rules see the stand-in answer as fast as it does.
    if (write_queue.not_empty || read_queue.not_empty) {
      step();
      continue;
    }
    g_skipped_ms += std::min(static_cast<uint32_t>(ms) - passed, static_cast<uint32_t>(ADVANCE_STEP_MS));
    // A posted event ends the pass's wait at once: the timers due by the new time run.
    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::User));
    step();
  }
  return true;
}

void ProgramSession::advance(int ms) {
  advance_until([] { return false; }, ms);
}

bool ProgramSession::sim_command(const std::string& line) {
  if (!sim_ || !sim_up_) return false;
  const size_t from = sim_->output().size();
  sim_->command(line);
  bool failed = false;
  const bool answered = wait_until(
      [&] {
        failed = line_from(sim_->output(), from, "error");
        return failed || line_from(sim_->output(), from, "ok\n");
      },
      SIM_ANSWER_MS);
  return answered && !failed;
}

QWidget* ProgramSession::screen() const { return window_screen(); }

// Screen coordinates are the window's once the screen's place in it is added (bars beside
// or above it in a window of another shape).
void ProgramSession::press(QPoint at) {
  QTest::mousePress(window_main()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at + window_screen_offset());
}

void ProgramSession::move(QPoint to) { QTest::mouseMove(window_main()->windowHandle(), to + window_screen_offset()); }

void ProgramSession::release(QPoint at) {
  QTest::mouseRelease(window_main()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at + window_screen_offset());
}

void ProgramSession::click(QPoint at) {
  press(at);
  release(at);
}

void ProgramSession::click(const QWidget* widget) { click(centre(widget)); }

QPoint ProgramSession::centre(const QWidget* widget) { return obj_coords(widget).center(); }

bool ProgramSession::shot(const char* name) {
  QWidget* s = screen();
  if (!s) return false;
  obj_update_layout(s);
  return s->grab().toImage().save(QString(TAVRO8_SHOTS_DIR) + "/" + name + ".png");
}
