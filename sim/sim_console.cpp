#include "sim/sim_console.h"

#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "sim/sim_state.h"

namespace {

using CommandFn = bool (*)(std::istringstream& args);

bool cmd_silent(std::istringstream& args) {
  std::string mode, extra;
  args >> mode;
  if ((mode != "on" && mode != "off") || (args >> extra)) return false;
  sim.silent = mode == "on";
  return true;
}

bool cmd_quit(std::istringstream& args) {
  std::string extra;
  if (args >> extra) return false;
  sim.quit = true;
  return true;
}

struct Command {
  const char* name;
  CommandFn run;
  const char* usage;
};

const Command COMMANDS[] = {
    {"silent", cmd_silent, "silent on|off"},
    {"quit", cmd_quit, "quit"},
};

std::string g_pending;  // a line not yet complete

}  // namespace

void sim_console_line(const char* line) {
  std::istringstream args(line);
  std::string word;
  if (!(args >> word)) return;  // empty line
  for (const Command& c : COMMANDS) {
    if (word != c.name) continue;
    if (c.run(args)) std::puts("ok");
    else std::printf("error: usage: %s\n", c.usage);
    return;
  }
  std::printf("error: unknown command '%s'\n", word.c_str());
}

bool sim_console_read(int fd) {
  char buffer[512];
  const long n = read(fd, buffer, sizeof buffer);
  if (n <= 0) {
    if (!g_pending.empty()) sim_console_line(g_pending.c_str());
    g_pending.clear();
    return false;
  }
  g_pending.append(buffer, static_cast<size_t>(n));
  size_t end = 0;
  while ((end = g_pending.find('\n')) != std::string::npos) {
    std::string line = g_pending.substr(0, end);
    g_pending.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    sim_console_line(line.c_str());
  }
  return true;
}
