// The program as a whole process: options, exit statuses and the lines it prints.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/sim_process.h"

namespace {

// A status of -1 also comes back when no pipes could be made, so a test that expects an exit
// status fails there too.
struct ProgramRun {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or -1 when killed
};

using Env = std::map<std::string, std::string>;  // value "" unsets the variable

// Starts the program in a scratch working directory. When `until` is given, waits for
// it in the output, lets the program run `linger_ms` more, then asks it to stop.
ProgramRun run_program(const std::vector<std::string>& args, const Env& env, const char* until = nullptr,
                int linger_ms = 0) {
  // The process id keeps tests running side by side in separate folders. Runs within one process
  // share the name, which works because each run ends before the next one starts.
  const auto dir = std::filesystem::temp_directory_path() / ("tavro8_prog_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    close(out_pipe[0]);
    close(err_pipe[0]);
    // The child leaves through _exit, so the test process's exit handlers and buffered output do
    // not run a second time in the copy. Statuses 99 and 98 tell a failed chdir or exec from the
    // statuses the tests expect of the program (0, 1, 2 and 255).
    if (chdir(dir.c_str()) != 0) _exit(99);
    setenv("TMPDIR", dir.c_str(), 1);  // the preset file goes to the scratch folder
    // Applied after TMPDIR is set, so a test that passes its own TMPDIR wins over the scratch
    // folder.
    for (const auto& [name, value] : env) {
      if (value.empty()) unsetenv(name.c_str());
      else setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<char*> argv{const_cast<char*>(TAVRO8_BINARY)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(TAVRO8_BINARY, argv.data());
    _exit(98);
  }
  // The parent has to drop its write ends: while it held them, the reads below would never report
  // end of file and the loop would run to the deadline.
  close(out_pipe[1]);
  close(err_pipe[1]);
  ProgramRun run;
  bool stop_sent = false;
  // The largest time point stands for "not seen yet". Subtracting it from the current time gives a
  // large negative span, so the stop condition below stays false until the text is seen, and for
  // good when `until` is null; such a program must end by itself.
  auto seen_at = std::chrono::steady_clock::time_point::max();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  int open_fds = 2;
  while (open_fds > 0 && std::chrono::steady_clock::now() < deadline) {
    // The 20 ms limit keeps the loop turning while the program is silent, so the linger time and
    // the deadline are still checked.
    poll(fds, 2, 20);
    for (int i = 0; i < 2; ++i) {
      // After a hang-up there may still be bytes in the pipe, so POLLHUP leads to a read as well;
      // only a read that returns nothing closes the descriptor. Setting it to -1 makes poll ignore
      // that slot.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
        continue;
      }
      (i == 0 ? run.out : run.err).append(buf, static_cast<size_t>(n));
    }
    const auto now = std::chrono::steady_clock::now();
    // The search covers all output so far, not just the last read, so a text split over two reads
    // is found. Only standard output counts.
    if (until && seen_at == std::chrono::steady_clock::time_point::max() && run.out.find(until) != std::string::npos)
      seen_at = now;
    // With linger_ms 300, SIGTERM goes out in the first pass at least 300 ms after the text was
    // seen; with 0, in the same pass.
    if (!stop_sent && now - seen_at >= std::chrono::milliseconds(linger_ms)) {
      kill(pid, SIGTERM);
      stop_sent = true;
    }
  }
  // A pipe still open here means the deadline passed. Without the kill, waitpid could block
  // forever.
  if (open_fds > 0) kill(pid, SIGKILL);
  for (auto& fd : fds)
    if (fd.fd >= 0) close(fd.fd);
  int status = 0;
  waitpid(pid, &status, 0);
  // A program that SIGTERM simply killed gives -1, so a status of 0 after a stop shows that it
  // handled the signal and exited normally.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::filesystem::remove_all(dir);
  return run;
}

const Env OFFSCREEN = {{"QT_QPA_PLATFORM", "offscreen"}, {"TAVRO8_SCAN", "127.0.0.1"}};

// The output without the device list's scan lines ("discover ..."), which come 100 ms
// after the user interface is built, whenever the program runs that long.
std::string without_scan(const std::string& out) {
  std::string kept;
  for (size_t at = 0; at < out.size();) {
    size_t end = out.find('\n', at);
    end = end == std::string::npos ? out.size() : end + 1;
    if (out.compare(at, 9, "discover ") != 0) kept.append(out, at, end - at);
    at = end;
  }
  return kept;
}

TEST(Program, UnknownOptionIsReportedAfterTheWindowAndEndsWithStatusOne) {
  // No text to wait for is given: the program has to end on its own after the bad option.
  const ProgramRun r = run_program({"-ps", "1", "-bogus"}, OFFSCREEN);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "local device: false\r\nparsing cmdline...\nunknow parameter '-bogus'!\n");
}

TEST(Program, RunsItsLoopWithOptionsAndStopsCleanly) {
  const ProgramRun r = run_program({"-gbar", "0", "7", "-ps", "1"}, OFFSCREEN, "parse cmdline finished!", 300);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string head = "local device: false\r\nparsing cmdline...\nparse cmdline finished!\n";
  ASSERT_EQ(r.out.substr(0, head.size()), head);
  // The loop ran: the watchdog's requests were dumped ("-ps 1"), though no device is chosen.
  const std::string dumps = without_scan(r.out.substr(head.size()));
  // rfind with position 0 tests only the start of the text, so this reads "begins with".
  EXPECT_EQ(dumps.rfind("S: 80", 0), 0u) << dumps;
  for (size_t at = 0; at < dumps.size(); at = dumps.find('\n', at) + 1) EXPECT_EQ(dumps.compare(at, 3, "S: "), 0) << dumps;
}

TEST(Program, WdcAloneAndBareArgumentsPassBothPasses) {
  SimProcess service({"--local"});  // "-wdc" waits for it
  ASSERT_TRUE(service.ready());
  // The second list holds two words without a dash and an option with no number after it. An
  // argument refused as unknown would give status 1.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-wdc"}, {"12", "x", "-log6951"}}) {
    const ProgramRun r = run_program(args, OFFSCREEN, "parse cmdline finished!", 0);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
  }
}

TEST(Program, WdcWaitsForTheLocalServiceWhichMakesItALocalDevice) {
  SimProcess service({"--local"});
  ASSERT_TRUE(service.ready());
  const ProgramRun r = run_program({"-wdc"}, OFFSCREEN, "parse cmdline finished!", 0);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(without_scan(r.out),
            "waiting datacenter...ok!\nlocal device: true\r\nparsing cmdline...\nparse cmdline finished!\n");
}

TEST(Program, WdcReportsAnUnusableProbeSocketAndStartsAnyway) {
  // The socket stays bound during the whole run, so the address is already taken when the program
  // wants it.
  const int holder = socket(AF_INET, SOCK_DGRAM, 0);  // takes the probe port 127.0.0.1:1080
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(1080);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  const ProgramRun r = run_program({"-wdc"}, OFFSCREEN, "parse cmdline finished!", 0);
  // Released before the checks, so the port is free again whatever they find.
  close(holder);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(without_scan(r.out),
            "waiting datacenter...error!\nlocal device: false\r\nparsing cmdline...\nparse cmdline finished!\n");
}

TEST(Program, StartsWithTheDeviceListUnlessADeviceIsNamed) {
  // The list opens and scans the given addresses.
  const ProgramRun listed = run_program({}, OFFSCREEN, "discover 127.0.0.1\n", 0);
  EXPECT_EQ(listed.status, 0) << listed.err;
  // A device named in the environment is read at once, and no list is shown.
  Env env = OFFSCREEN;
  env["TAVRO8_DEVICE"] = "127.0.0.2";
  // The 600 ms of lingering go well past the 100 ms after which a list would scan, so the missing
  // "discover" line means that no list was opened.
  const ProgramRun named = run_program({"-ps", "1"}, env, "S: ", 600);
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(named.out.find("discover "), std::string::npos) << named.out;
}

TEST(Program, WithoutADisplayItSaysSoInOneLine) {
  const ProgramRun r = run_program({}, {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  EXPECT_EQ(r.status, 255);  // the entry returns -1 when the window cannot be created
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  // Exactly one newline: the message may not be joined by further lines on standard error.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST(Program, MkdefWritesThePresetFileBeforeAnyWindowExists) {
  const auto tmp = std::filesystem::temp_directory_path() / ("tavro8_mkdef_" + std::to_string(getpid()));
  std::filesystem::create_directories(tmp);
  // The preset needs a folder of the test's own, since run_program deletes its scratch folder
  // before it returns.
  const Env no_display = {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"TMPDIR", tmp.string()}};
  const ProgramRun r = run_program({"-mkdef"}, no_display);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const auto preset = tmp / "preset.bin";
  ASSERT_TRUE(std::filesystem::exists(preset));
  EXPECT_EQ(std::filesystem::file_size(preset), 131072u);
  std::filesystem::remove_all(tmp);
}

TEST(Program, BadEnvironmentIsRefusedWithStatusTwo) {
  // The scale is refused in two ways: "1,5" is not written as a plain number, while "9" is one and
  // fails by its value.
  struct Case {
    const char* name;
    const char* value;
  } cases[] = {{"TAVRO8_TRANSPORT", "carrier-pigeon"}, {"TAVRO8_SCALE", "1,5"}, {"TAVRO8_SCALE", "9"}};
  for (const Case& c : cases) {
    Env env = OFFSCREEN;
    env[c.name] = c.value;
    const ProgramRun r = run_program({}, env);
    EXPECT_EQ(r.status, 2) << c.name;
    // The message must quote the setting as given, for example TAVRO8_SCALE='9'.
    EXPECT_NE(r.err.find(std::string(c.name) + "='" + c.value + "'"), std::string::npos) << r.err;
  }
}

// --help and --version answer without a display and before anything starts; any other
// unknown option, long ones included, is still refused.
TEST(Program, HelpAndVersionAnswerAndEndWithStatusZero) {
  // A run that went on to create its window here would end with 255, so status 0 shows that the
  // answer came first.
  const Env no_display = {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
  // In the second row "--help" follows a "-gbar" with only one value, and must still be answered.
  struct Case {
    std::vector<std::string> args;
    Env env;
    int status;
    const char* starts;    // the output begins so
    const char* mentions;  // and holds this
  } cases[] = {
      {{"--help"}, no_display, 0, "usage: tavro8 ", "TAVRO8_SCALE"},
      {{"-gbar", "0", "--help"}, no_display, 0, "usage: tavro8 ", "-log6951 N"},
      {{"--version"}, no_display, 0, "tavro8 v1.0.", "\n"},
      {{"--verbose"}, OFFSCREEN, 1, "local device: false", "unknow parameter '--verbose'!\n"},
      {{"-help"}, OFFSCREEN, 1, "local device: false", "unknow parameter '-help'!\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun r = run_program(c.args, c.env);
    EXPECT_EQ(r.status, c.status) << c.args[0] << r.err;
    EXPECT_EQ(r.out.rfind(c.starts, 0), 0u) << r.out;
    EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
    if (c.status == 0) {
      EXPECT_EQ(r.err, "");
    }
  }
}

}  // namespace
