// The random operator (make monkey): the whole program in this process, offscreen, against
// the stand-in tavro8-sim, driven by seeded random actions and disturbances; invariants
// are checked after every action. Run it inside scripts/netns-run.
//
// Usage: monkey [--seconds N] [--seed S] [--drop PERCENT] [--pass-limit MS] [--verbose]
//   (MONKEY_SECONDS and MONKEY_SEED are read when the options are not given; the seed
//   defaults to the clock and is printed first, so that any run can be repeated.)
// The last line is "monkey: <A> actions over <P> pages, <B> invariant breaks"; the exit
// status is 1 when B > 0.
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "monkey.h"
#include "support/program_session.h"

namespace {

bool parse(int argc, char** argv, MonkeyOptions* o) {
  if (const char* s = std::getenv("MONKEY_SECONDS"); s && *s) o->seconds = std::atoi(s);
  if (const char* s = std::getenv("MONKEY_SEED"); s && *s) o->seed = static_cast<unsigned>(std::strtoul(s, nullptr, 0));
  else o->seed = static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count() % 1000000);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--seconds" && next) o->seconds = std::atoi(argv[++i]);
    else if (a == "--seed" && next) o->seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 0));
    else if (a == "--drop" && next) o->drop_percent = std::atoi(argv[++i]);
    else if (a == "--pass-limit" && next) o->pass_limit_ms = std::atoi(argv[++i]);
    else if (a == "--verbose") o->verbose = true;
    else return false;
  }
  // Every third seed runs against a lossy link.
  if (o->drop_percent < 0) o->drop_percent = o->seed % 3 == 2 ? 5 : 0;
  return o->seconds > 0;
}

}  // namespace

int main(int argc, char** argv) {
  MonkeyOptions options;
  if (!parse(argc, argv, &options)) {
    std::fprintf(stderr, "usage: monkey [--seconds N] [--seed S] [--drop PERCENT] [--pass-limit MS] [--verbose]\n");
    return 2;
  }
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers make every pass several times slower (a page built for the first time:
  // about 30 ms here, 200 to 370 ms under them); a pass is judged by the same work, not
  // the same time.
  options.pass_limit_ms *= 10;
#endif
  setenv("QT_QPA_PLATFORM", "offscreen:configfile=" TAVRO8_OFFSCREEN_SCREEN, 1);
  std::printf("monkey: seed %u, %d s, stand-in drop %d %%\n", options.seed, options.seconds, options.drop_percent);
  std::fflush(stdout);
  // Qt warns on standard error without a runtime folder; the summary stays the last line.
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    static char runtime[] = "/tmp/monkey-runtime-XXXXXX";
    if (mkdtemp(runtime)) setenv("XDG_RUNTIME_DIR", runtime, 1);
  }
  int qt_argc = 1;
  QApplication app(qt_argc, argv);

  ProgramSession session;
  ProgramOptions program;
  if (options.drop_percent > 0) program.sim_args = {"--drop", std::to_string(options.drop_percent)};
  // Sent frames are dumped on the console (with secrets hidden): the secrets check reads it.
  program.program_args = {"-ps", "1"};
  long breaks = 1;
  std::string summary;
  if (!session.start(program)) {
    std::printf("monkey: the program did not start: %s\n", session.error().c_str());
  } else {
    Monkey monkey(session, options);
    monkey.run();
    breaks = monkey.breaks();
    std::printf("monkey: longest main-loop pass %.1f ms of CPU (during: %s); longest in wall time %.1f ms (during: %s)\n",
                monkey.longest_pass_ms(), monkey.longest_pass_action().c_str(), monkey.longest_wall_pass_ms(),
                monkey.longest_wall_pass_action().c_str());
    std::printf("monkey: %ld writes checked, %ld quiet points compared, %ld success texts checked\n",
                monkey.writes_checked(), monkey.quiet_points(), monkey.successes_checked());
    if (!monkey.pages_missing().empty()) std::printf("monkey: pages never shown: %s\n", monkey.pages_missing().c_str());
    summary = monkey_summary(monkey);
  }
  session.stop();
  std::fflush(stdout);
  std::fflush(stderr);
  std::printf("%s\n", summary.empty() ? "monkey: 0 actions over 0 pages, 1 invariant breaks" : summary.c_str());
  return breaks > 0 ? 1 : 0;
}
