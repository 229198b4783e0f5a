/*
 * Keeps the option, environment, key and command tables of four programs and builds their usage
 * texts from them. Each row carries a short help and a longer about text; the builders here read
 * the name, value and help, while the whole rows are open to callers through the ProgramUsage
 * references. Two helpers join a name with its value and line up the help column. A finished text
 * is built at the first request and kept in a static string. The argument scan reads the same
 * option table that the help prints, so a row's value field also decides which arguments are
 * skipped.
 */
#include "core/base/usage_text.h"

#include <cstring>
#include <string>

namespace {

// tavro8. The "about" texts are what docs/man/tavro8.1 and docs/user-guide.md show: after
// a change here, `cmake --build build --target docs` writes them there.
constexpr UsageEntry TAVRO8_OPTIONS[] = {
    {"-mkdef", "", "write the default preset file and end",
     "Writes the default preset file (`preset.bin`) and ends with status 0; needs no display."},
    {"-wdc", "", "wait for the control service on this machine before starting",
     "Waits for the control service on this machine (`waiting datacenter...`, then `ok!` or `error!`) before "
     "starting."},
    {"-ps", "N", "non-zero: print every frame sent",
     "Non-zero: prints every frame sent: `S:`, the bytes in hex, `ts:` and the millisecond tick. "
     "Passwords and Wi-Fi keys never show: the text of a settings frame carrying `PWD=` or `KEY=` is replaced "
     "by `<N text bytes hidden>`."},
    {"-pr", "N", "non-zero: print every frame received",
     "Non-zero: prints every frame received the same way after `R:`, passwords and Wi-Fi keys hidden as by "
     "`-ps`."},
    {"-gbar", "N", "0: no top bar", "0: the window has no top bar."},
    {"-log6951", "N", "above 2: print the media module's [INFO] lines",
     "Above 2: prints the media module's `[INFO]` lines."},
    {"--help", "", "print this and end",
     "Prints every option and environment variable and ends with status 0, before anything starts (no display "
     "needed).",
     true},
    {"--version", "", "print the version and end",
     "Prints the version (`tavro8 v1.0.YY.MMDD`, from the build date) and ends with status 0, before anything "
     "starts.",
     true},
};

// make_usage_text prints only the name and help of these rows, so the value stays empty and the
// accepted settings are told in the help. The longest name, TAVRO8_SCENE_FILE, has 17 characters
// and fits the column of 19 used there; a name of 19 or more would push its help out of line.
constexpr UsageEntry TAVRO8_ENVIRONMENT[] = {
    {"TAVRO8_TRANSPORT", "", "udp (default), tcp, serial or none",
     "How the mixer is reached: `udp` (default: the device chosen in the device list, port 8086), `tcp` (the "
     "control service on this machine, 127.0.0.1:8087), `serial` (the serial port, raw 8N1 at 128000 baud) or "
     "`none` (no link)."},
    {"TAVRO8_SERIAL", "", "device path of the serial port (default /dev/ttyS7)",
     "Device path of the serial port (default `/dev/ttyS7`, the eighth serial port)."},
    {"TAVRO8_SCAN", "", "comma-separated IPv4 addresses the device search sends to",
     "Comma-separated IPv4 addresses the device search sends to, instead of every local network; `make run` "
     "sets `127.0.0.2`, where it starts the stand-in, so nothing is broadcast."},
    {"TAVRO8_DEVICE", "", "IPv4 address of a mixer to connect to at start",
     "IPv4 address of a mixer to connect to at start, as if chosen in the device list."},
    {"TAVRO8_RECONNECT", "", "1: connect at start to the mixer used last, when found",
     "`1`: at start, connect to the mixer used last (remembered by name and address) when the device search finds "
     "it; the device list opens as usual when it does not. `0`: do not, whatever the system page's option says."},
    {"TAVRO8_SCENE_FILE", "", "path taken instead of showing the scene file dialogs",
     "For tests and scripts: the scene file dialogs are not shown and this path is taken as the chosen file "
     "(set but empty: the dialog counts as cancelled)."},
    {"TAVRO8_SCALE", "",
     "draw the window larger by this factor (0.5 to 4; default: the\n"
     "largest of 1, 1.25, 1.5, 1.75, 2 that fits the screen)",
     "Draws the whole 1280 x 800 surface larger by this factor (0.5 to 4, such as `1.5` or `2`) for "
     "high-resolution screens. Without it the program takes the largest of 1, 1.25, 1.5, 1.75 and 2 at which "
     "the window (with 8 x 40 pixels left for its frame) still fits the primary screen's available area."},
};

// tavro8's keys (core/base/key_map.cpp binds them; F1 lists them in the window).
constexpr UsageEntry TAVRO8_KEYS[] = {
    {"Up, Down", "", "step the selected value by one detent",
     "Steps the selected value one detent up or down, as one turn of the encoder (the mouse wheel) does."},
    {"Page Up, Page Down", "", "step the selected value by ten detents",
     "Steps the selected value ten detents at once."},
    {"Tab, Shift+Tab", "", "select the next or previous control",
     "Selects the next or previous control of the page (of its open popup, if any), as a click on it does."},
    {"Left, Right", "", "previous or next channel on a channel page",
     "On an input, output or effect page: the previous or next strip of the same kind."},
    {"Esc", "", "close the open popup, list or dialog, else go back",
     "Closes the open popup, option list or dialog (the device list goes on without a device, as `Demo`); with "
     "none open, does what the page's back button does."},
    {"Ctrl+1 ... Ctrl+5", "", "open the top bar's pages",
     "Open the top bar's pages in its order: home, fader layer, aux outputs, media, settings."},
    {"Ctrl+Z", "", "undo", "Undoes the last change made at this surface."},
    {"Ctrl+Shift+Z, Ctrl+Y", "", "redo", "Makes the undone change again."},
    {"F1", "", "show the keys", "Shows these keys over the screen, in the language in force."},
    {"F11", "", "full screen on or off", "Switches full screen on or off."},
};

// tavro8-sim.
constexpr UsageEntry SIM_OPTIONS[] = {
    {"--address", "A", "", "IPv4 address of the device (default `127.0.0.2`; UDP port 8086)."},
    {"--local", "", "",
     "Be the control service of this machine instead: UDP 127.0.0.1:8086, answering the program's start-up "
     "probe, and TCP 127.0.0.1:8087. Takes no `--address`."},
    {"--name", "TEXT", "", "Device name (default `TAVRO8`; at most 246 bytes)."},
    {"--identity", "CODE:TYPE", "",
     "Report another device code and type, in hex (default `E002:20`; such as `E002:21`)."},
    {"--drop", "PERCENT", "", "Lose that share of frames each way (0 to 100)."},
    {"--delay", "MS", "", "Hold every reply back that many milliseconds (0 to 60000)."},
    {"--log", "", "",
     "Print one line per frame (`R`/`S`, or `R-drop`/`S-drop` for lost ones), passwords and Wi-Fi keys hidden "
     "as in the program's dumps."},
    {"--password", "TEXT", "",
     "Device password (default `12345678`, also after a factory reset; 1 to 63 bytes without spaces or line "
     "breaks)."},
    {"--media-dir", "PATH", "",
     "Serve this folder tree as the media module's USB disk (without it, a small built-in tree with Chinese "
     "names)."},
};

// tavro8-scene: its commands.
constexpr UsageEntry SCENE_COMMANDS[] = {
    {"show", "FILE", "name, strip names and every value that differs from the factory state",
     "The scene's name, strip names and every value that differs from the factory state, one row per value: "
     "`STRIP  slot S  (id I)  VALUE [RAW]` (the strip, the slot of its record, the id, the value as shown)."},
    {"diff", "A B", "what differs between two scene files",
     "The same between two files, each row ending `A -> B`."},
    {"json", "FILE", "the plain JSON text", "The plain JSON text."},
    {"pack", "JSON FILE", "a checked JSON text written as a scene file",
     "A JSON text, checked like an import, written as a scene file."},
};

// tavro8-osc, the OSC bridge.
constexpr UsageEntry OSC_OPTIONS[] = {
    {"--device", "A", "IPv4 address of the mixer (UDP port 8086)",
     "Connect to the mixer at this IPv4 address (UDP port 8086), as `TAVRO8_DEVICE` does for the program. Without "
     "it and without `--scan`, the bridge searches every local network."},
    {"--scan", "LIST", "comma-separated IPv4 addresses the search for a mixer asks",
     "Search for the mixer by asking these comma-separated IPv4 addresses (such as `127.0.0.2` or a network's "
     "broadcast address) instead of every local network, as `TAVRO8_SCAN` does for the program. The first mixer "
     "that answers is taken; while none does, the search repeats every 5 s."},
    {"--transport", "T", "udp (default) or tcp",
     "`udp` (default: the mixer given by `--device` or found by the search) or `tcp` (the control service on this "
     "machine, 127.0.0.1:8087), as `TAVRO8_TRANSPORT` does for the program."},
    {"--listen", "ADDR:PORT", "where OSC is taken (default 127.0.0.1:9086)",
     "The IPv4 address and UDP port on which OSC messages are taken (default `127.0.0.1:9086`: this machine only). "
     "Another address only when asked, such as `0.0.0.0:9086` for every network; pair it with `--allow`."},
    {"--allow", "LIST", "addresses or CIDR blocks that may send (default: all that\nreach the listening address)",
     "Comma-separated IPv4 addresses and CIDR blocks (such as `192.168.1.0/24,10.0.0.5`) that may send; datagrams "
     "from any other sender are dropped and counted. Without it, every sender that reaches the listening address "
     "may send."},
    {"--print-map", "", "print every address with its type, unit and range, and end",
     "Prints every OSC address (`/param/<id>` for each of the 2607 values, then the readable paths) with its "
     "argument type, unit and range, then the commands, and ends with status 0; needs no mixer."},
    {"--help", "", "print this and end", "Prints every option and ends with status 0.", true},
    {"--version", "", "print the version and end",
     "Prints the version (`tavro8-osc v1.0.YY.MMDD`, from the build date) and ends with status 0.", true},
};

// The spans only view the tables above and copy nothing. Tables and views both last for the whole
// run, so the references returned by the accessors below stay valid.
const ProgramUsage TAVRO8{"tavro8", TAVRO8_OPTIONS, TAVRO8_ENVIRONMENT, TAVRO8_KEYS};
// Only tavro8 has environment and key rows. The empty braces here, and the default for keys, give
// empty spans, over which a loop simply does nothing.
const ProgramUsage OSC{"tavro8-osc", OSC_OPTIONS, {}};
const ProgramUsage SIM{"tavro8-sim", SIM_OPTIONS, {}};
const ProgramUsage SCENE{"tavro8-scene", SCENE_COMMANDS, {}};

// "name value", as a usage line writes it.
std::string spelled(const UsageEntry& e) { return *e.value ? std::string(e.name) + " " + e.value : e.name; }

// `indent` + the entry padded to `width` (at least one space) + its help, continued lines
// indented under the first.
void add_row(std::string* out, const char* indent, const std::string& left, size_t width, const char* help) {
  *out += indent + left + std::string(left.size() < width ? width - left.size() : 1, ' ');
  // Copied character by character so that a line break inside the help can be followed by its
  // indent.
  for (const char* p = help; *p; ++p) {
    *out += *p;
    // Indent plus width is the column where the help began: for --allow that is 2 + 22 = 24
    // spaces. This holds while the left part is shorter than width; a longer one moves only its
    // first line to the right.
    if (*p == '\n') *out += std::string(std::strlen(indent) + width, ' ');
  }
  *out += "\n";
}

// Makes one pass over the options for the two synopsis lines, then one pass per table for the
// rows. Ordinary options go in brackets on the first line, as in "[-wdc] [-ps N]"; those marked
// info are gathered for the second, because they are given instead of a normal run. A new table
// row therefore shows up in both places without a change here.
std::string make_usage_text() {
  std::string s = "usage: tavro8";
  std::string info;
  for (const UsageEntry& e : TAVRO8_OPTIONS) {
    // The empty check picks the separator: a space before the first name and a bar before later
    // ones, which gives " --help | --version".
    if (e.info) info += std::string(info.empty() ? " " : " | ") + e.name;
    else s += " [" + spelled(e) + "]";
  }
  // Seven spaces match the length of "usage: ", so the program name stands in the same column on
  // both lines.
  s += "\n       tavro8" + info + "\nThe control surface of the TAVRO8 digital mixer.\n\n";
  // The longest entry, "-log6951 N", has 10 characters, so a width of 14 leaves a gap of at least
  // four.
  for (const UsageEntry& e : TAVRO8_OPTIONS) add_row(&s, "  ", spelled(e), 14, e.help);
  s += "\nEnvironment:\n";
  for (const UsageEntry& e : TAVRO8_ENVIRONMENT) add_row(&s, "  ", e.name, 19, e.help);
  s += "\nKeys (where no text entry has the focus):\n";
  // "Ctrl+Shift+Z, Ctrl+Y" is the longest key name with 20 characters, three short of the width.
  for (const UsageEntry& e : TAVRO8_KEYS) add_row(&s, "  ", e.name, 23, e.help);
  // Fixed text, not built from SETTINGS_FILE_NAME or SETTINGS_FOLDER_NAME: when those names or the
  // rules in settings_paths.h change, it has to be changed by hand.
  s += "\nInstalled, the settings live in $XDG_CONFIG_HOME/tavro8/nativecfg.ini and the preset\n"
       "file in $XDG_CACHE_HOME/tavro8/; run from the build tree, in the working directory\n"
       "and $TMPDIR.\n";
  return s;
}

// Follows the same pattern as make_usage_text, but has only options to list. The two functions
// share no synopsis code, so a change to that layout must be made in both.
std::string make_osc_usage_text() {
  std::string s = "usage: tavro8-osc";
  std::string info;
  for (const UsageEntry& e : OSC_OPTIONS) {
    if (e.info) info += std::string(info.empty() ? " " : " | ") + e.name;
    else s += " [" + spelled(e) + "]";
  }
  s += "\n       tavro8-osc" + info + "\nThe TAVRO8 mixer on Open Sound Control (UDP), for show-control tools.\n\n";
  // "--listen ADDR:PORT" is the longest entry with 18 characters, hence a wider column than
  // tavro8's options use.
  for (const UsageEntry& e : OSC_OPTIONS) add_row(&s, "  ", spelled(e), 22, e.help);
  return s;
}

}  // namespace

const ProgramUsage& usage_tavro8() { return TAVRO8; }
const ProgramUsage& usage_osc() { return OSC; }
const ProgramUsage& usage_sim() { return SIM; }
const ProgramUsage& usage_scene() { return SCENE; }

// Scans from index 1, past the program name, and stops at the first match, so "--version --help"
// gives INFO_VERSION. Which options take a value is read from tavro8's table alone. With "-ps
// --help" the second word counts as the value of -ps and the result is INFO_NONE, while "-wdc
// --help" gives INFO_HELP because -wdc takes none.
InfoRequest usage_info_request(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    // Held apart from i, so the table loop goes on comparing the same option after a skip. Names
    // in the table are unique, so at most one argument is skipped. When the option comes last, i
    // merely passes argc and the scan ends.
    const char* arg = argv[i];
    if (std::strcmp(arg, "--help") == 0) return INFO_HELP;
    if (std::strcmp(arg, "--version") == 0) return INFO_VERSION;
    // The value of an option is skipped, whatever it looks like.
    for (const UsageEntry& e : TAVRO8_OPTIONS)
      if (*e.value && std::strcmp(arg, e.name) == 0) ++i;
  }
  // Unknown arguments also end up here; this scan does not reject them.
  return INFO_NONE;
}

// The static is filled on the first call, and the language makes that step happen once even with
// several threads. Later calls return the same pointer, which belongs to the string and must not
// be freed by the caller.
const char* usage_text() {
  static const std::string text = make_usage_text();
  return text.c_str();
}

const char* usage_osc_text() {
  static const std::string text = make_osc_usage_text();
  return text.c_str();
}

// Uses only names and values, which is why the help fields of SIM_OPTIONS can stay empty. The
// result has no line break at its end, unlike the other three texts, so whoever prints it has to
// add one.
const char* usage_sim_text() {
  static const std::string text = [] {
    std::string s = "usage: tavro8-sim";
    // No row of this table is marked info, so each one goes in brackets: "[--address A] [--local]"
    // and so on.
    for (const UsageEntry& e : SIM_OPTIONS) s += " [" + spelled(e) + "]";
    return s;
  }();
  return text.c_str();
}

// Gives each command a full line of its own instead of one bracketed synopsis, because a command
// is chosen, not combined with others.
const char* usage_scene_text() {
  static const std::string text = [] {
    std::string s;
    // The text is empty only before the first row, which therefore gets "usage: "; the later rows
    // get seven spaces, keeping the commands in one column. The longest, "tavro8-scene pack JSON
    // FILE", has 27 characters, so the width of 28 leaves it a single space, and a longer command
    // needs a larger width.
    for (const UsageEntry& e : SCENE_COMMANDS)
      add_row(&s, s.empty() ? "usage: " : "       ", "tavro8-scene " + spelled(e), 28, e.help);
    return s;
  }();
  return text.c_str();
}
