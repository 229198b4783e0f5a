/*
 * Turns text lines from standard input into changes and readings of the simulated device.
 * sim_console_read collects bytes in g_pending, cuts off each complete line and gives it to
 * sim_console_line, which finds the first word in COMMANDS and lets the handler read the rest from
 * the same stream. Handlers check their arguments before they act, so a refused command changes
 * nothing. Those that report a value print it themselves, and the ok line follows. All of this
 * runs inside main's poll loop.
 */
#include "sim/sim_console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "sim/sim_config.h"
#include "sim/sim_device.h"
#include "sim/sim_media.h"
#include "sim/sim_panel.h"
#include "sim/sim_push.h"
#include "sim/sim_state.h"
#include "sim/sim_wifi.h"

namespace {

using CommandFn = bool (*)(std::istringstream& args);

constexpr int PANEL_KEY_ID = 1;
constexpr int PANEL_ENCODER_FIRST = 53;  // encoder i travels as id 53 + i
constexpr int PANEL_ENCODERS = 51;

// The next word as a number in [low, high] (decimal, or hex with 0x).
bool number(std::istringstream& args, long low, long high, long* out) {
  std::string word;
  if (!(args >> word)) return false;
  char* end = nullptr;
  // strtol reports overflow through errno but never clears it, so an old error would refuse a good
  // number. The test on *end refuses words without digits and trailing text such as 12x.
  errno = 0;
  const long v = std::strtol(word.c_str(), &end, 0);
  if (errno != 0 || *end != 0 || v < low || v > high) return false;
  *out = v;
  return true;
}

// Consumes a word if one is left, so it has to be the last test of a handler.
bool at_end(std::istringstream& args) {
  std::string extra;
  return !(args >> extra);
}

// A 16-bit word: negative numbers are taken as two's complement.
uint16_t word16(long v) { return static_cast<uint16_t>(v & 0xFFFF); }

bool cmd_push(std::istringstream& args) {
  long id = 0, value = 0;
  // The range takes signed and unsigned spellings of one word: -1 and 65535 both become 0xFFFF.
  if (!number(args, 0, PARAM_LAST, &id) || !number(args, -32768, 65535, &value) || !at_end(args)) return false;
  // The result is not used: the push goes out even for an unchanged value or a meter id, which the
  // store does not take.
  sim_device_store(static_cast<ParamId>(id), word16(value));
  sim_push({{static_cast<uint16_t>(id), word16(value)}}, nullptr);
  return true;
}

bool cmd_get(std::istringstream& args) {
  long id = 0;
  if (!number(args, 0, PARAM_LAST, &id) || !at_end(args)) return false;
  std::printf("value %ld %u\n", id, sim_device_value(static_cast<ParamId>(id)));
  return true;
}

// "dump": every live value in one line, "store V0 V1 ... V2606"; "dump mode N": the same
// for stored mode N, "modestore N V0 ...". A whole comparison in one answer.
bool cmd_dump(std::istringstream& args) {
  std::string word;
  std::string line;
  // A value needs at most six characters, a space and five digits, and the longest head, modestore
  // 16, fills 12 of the spare 16.
  line.reserve(PARAM_COUNT * 6 + 16);
  if (!(args >> word)) {
    line = "store";
    for (int id = 0; id < PARAM_COUNT; ++id) line += " " + std::to_string(sim_device_value(static_cast<ParamId>(id)));
  } else {
    long n = 0;
    if (word != "mode" || !number(args, 1, SIM_MODE_COUNT, &n) || !at_end(args)) return false;
    const SimMode* m = sim_device_mode(static_cast<int>(n));
    line = "modestore " + std::to_string(n);
    for (int id = 0; id < PARAM_COUNT; ++id) line += " " + std::to_string(m->values[id]);
  }
  std::printf("%s\n", line.c_str());
  return true;
}

bool cmd_key(std::istringstream& args) {
  long code = 0;
  if (!number(args, -32768, 65535, &code) || !at_end(args)) return false;
  sim_panel_input({{PANEL_KEY_ID, word16(code)}});
  return true;
}

bool cmd_encoder(std::istringstream& args) {
  long index = 0, delta = 0;
  if (!number(args, 0, PANEL_ENCODERS - 1, &index) || !number(args, -32768, 32767, &delta) || !at_end(args))
    return false;
  // Index 2 with delta -1 goes out as id 55 with value 65535.
  sim_panel_input({{static_cast<uint16_t>(PANEL_ENCODER_FIRST + index), word16(delta)}});
  return true;
}

bool cmd_silent(std::istringstream& args) {
  std::string mode, extra;
  args >> mode;
  // A missing word leaves mode empty and is refused like a wrong one.
  if ((mode != "on" && mode != "off") || (args >> extra)) return false;
  // sim_dispatch_frame tests this flag first and drops the frame while it is set.
  sim.silent = mode == "on";
  return true;
}

// "disk out|in"
bool cmd_disk(std::istringstream& args) {
  std::string where, extra;
  args >> where;
  if ((where != "out" && where != "in") || (args >> extra)) return false;
  sim_media_disk(where == "in");
  return true;
}

bool cmd_claim(std::istringstream& args) {
  if (!at_end(args)) return false;
  sim_media_claim(true);
  return true;
}

bool cmd_release(std::istringstream& args) {
  if (!at_end(args)) return false;
  sim_media_claim(false);
  return true;
}

// "media silent on|off"
bool cmd_media(std::istringstream& args) {
  std::string what, mode, extra;
  args >> what >> mode;
  if (what != "silent" || (mode != "on" && mode != "off") || (args >> extra)) return false;
  sim_media_silent(mode == "on");
  return true;
}

bool cmd_lock(std::istringstream& args) {
  std::string mode, extra;
  args >> mode;
  if ((mode != "on" && mode != "off") || (args >> extra)) return false;
  sim_lock_set(mode == "on");
  return true;
}

// "wifi NAME[,NAME...]": the networks in range from now on (names may hold spaces);
// "wifi" alone: none.
bool cmd_wifi(std::istringstream& args) {
  std::string rest;
  std::getline(args, rest);
  std::vector<std::string> names;
  std::istringstream parts(rest);
  for (std::string part; std::getline(parts, part, ',');) {
    // Trims spaces around each name and skips blank ones: wifi Home Net, ,Lab gives Home Net and
    // Lab.
    const size_t first = part.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    names.push_back(part.substr(first, part.find_last_not_of(' ') - first + 1));
  }
  sim_wifi_set(names);
  return true;
}

// "mode N": the stored mode's name; "mode N ID": one of its values; "mode N text K": one of
// its strip names. Answered "modename N NAME", "modevalue N ID V", "modetext N K NAME".
bool cmd_mode(std::istringstream& args) {
  long n = 0;
  if (!number(args, 1, SIM_MODE_COUNT, &n)) return false;
  const SimMode* m = sim_device_mode(static_cast<int>(n));
  std::string word;
  if (!(args >> word)) {
    std::printf("modename %ld %s\n", n, m->name.c_str());
    return true;
  }
  if (word == "text") {
    long k = 0;
    if (!number(args, 0, SIM_STRIP_NAMES - 1, &k) || !at_end(args)) return false;
    std::printf("modetext %ld %ld %s\n", n, k, m->strip_names[k].c_str());
    return true;
  }
  // The word is already off args and number reads only from a stream, so it gets one of its own.
  std::istringstream id_word(word);
  long id = 0;
  if (!number(id_word, 0, PARAM_LAST, &id) || !at_end(args)) return false;
  std::printf("modevalue %ld %ld %u\n", n, id, m->values[id]);
  return true;
}

bool cmd_leds(std::istringstream& args) {
  if (!at_end(args)) return false;
  std::printf("%s\n", sim_panel_text().c_str());
  return true;
}

bool cmd_quit(std::istringstream& args) {
  std::string extra;
  if (args >> extra) return false;
  // main tests this flag at the top of its loop, so lines already read still run and sim_net_flush
  // is called once more.
  sim.quit = true;
  return true;
}

struct Command {
  const char* name;
  CommandFn run;
  const char* usage;
};

// sim_console_line searches this table, so a handler without a row cannot be reached; the usage
// text is what a false return prints.
const Command COMMANDS[] = {
    {"push", cmd_push, "push ID VALUE"},
    {"get", cmd_get, "get ID"},
    {"dump", cmd_dump, "dump [mode N]"},
    {"key", cmd_key, "key CODE"},
    {"encoder", cmd_encoder, "encoder INDEX DELTA"},
    {"silent", cmd_silent, "silent on|off"},
    {"disk", cmd_disk, "disk out|in"},
    {"claim", cmd_claim, "claim"},
    {"release", cmd_release, "release"},
    {"media", cmd_media, "media silent on|off"},
    {"lock", cmd_lock, "lock on|off"},
    {"wifi", cmd_wifi, "wifi [NAME[,NAME...]]"},
    {"mode", cmd_mode, "mode N [ID | text K]"},
    {"leds", cmd_leds, "leds"},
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
    if (c.run(args))
      std::puts("ok");
    else
      std::printf("error: usage: %s\n", c.usage);
    return;
  }
  std::printf("error: unknown command '%s'\n", word.c_str());
}

bool sim_console_read(int fd) {
  char buffer[512];
  const long n = read(fd, buffer, sizeof buffer);
  if (n <= 0) {
    // At the end of input, or on a read error, a last line without a newline is still run.
    if (!g_pending.empty()) sim_console_line(g_pending.c_str());
    g_pending.clear();
    return false;
  }
  g_pending.append(buffer, static_cast<size_t>(n));
  size_t end = 0;
  // One read may bring several lines or a part of one: from get 1, newline, ge the first runs and
  // ge waits for the next read.
  while ((end = g_pending.find('\n')) != std::string::npos) {
    std::string line = g_pending.substr(0, end);
    g_pending.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    sim_console_line(line.c_str());
  }
  return true;
}
