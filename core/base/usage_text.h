#pragma once
#include <span>

// What the programs print about their command lines, and the one place that says
// what each option, command and environment variable does: "--help" prints these tables,
// and docs/usage_docs writes the same tables into the man pages and the user guide.

// One option, command or environment variable.
struct UsageEntry {
  const char* name;   // "-ps", "--address", "show", "TAVRO8_SCAN"
  const char* value;  // what follows it ("N", "CODE:TYPE", "JSON FILE"); "" for nothing
  const char* help;   // its line in the program's own usage ("\n" starts a continued line)
  const char* about;  // the full text of the man page and the guide; `word` is a literal
  bool info = false;  // answered instead of running ("--help", "--version")
};

// A program's tables: its options (for tavro8-scene, its commands) and the environment
// variables it reads.
struct ProgramUsage {
  const char* program;
  std::span<const UsageEntry> options;
  std::span<const UsageEntry> environment;
  std::span<const UsageEntry> keys = {};  // the keyboard of a program with a window
};

const ProgramUsage& usage_tavro8();
const ProgramUsage& usage_sim();
const ProgramUsage& usage_scene();
const ProgramUsage& usage_osc();

enum InfoRequest { INFO_NONE, INFO_HELP, INFO_VERSION };

// The first "--help" or "--version" among the option arguments (the value of an option
// such as "-ps" is not one); INFO_NONE when neither is given.
InfoRequest usage_info_request(int argc, const char* const* argv);

// tavro8 --help: every option and every environment variable, one line each.
const char* usage_text();
// tavro8-osc --help: every option, one line each.
const char* usage_osc_text();
// The stand-in's one-line usage, printed when its command line is refused.
const char* usage_sim_text();
// tavro8-scene --help: one line per command.
const char* usage_scene_text();
