#include "core/base/usage_text.h"

#include <cstring>

namespace {
// The options of the main pass that take the next argument as their value.
constexpr const char* VALUE_OPTIONS[] = {"-ps", "-pr", "-gbar", "-log6951"};
}  // namespace

InfoRequest usage_info_request(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--help") == 0) return INFO_HELP;
    if (std::strcmp(arg, "--version") == 0) return INFO_VERSION;
    for (const char* option : VALUE_OPTIONS)
      if (std::strcmp(arg, option) == 0) ++i;
  }
  return INFO_NONE;
}

const char* usage_text() {
  return "usage: tavro8 [-mkdef] [-wdc] [-ps N] [-pr N] [-gbar N] [-log6951 N]\n"
         "       tavro8 --help | --version\n"
         "The control surface of the TAVRO8 digital mixer.\n"
         "\n"
         "  -mkdef        write the default preset file and end\n"
         "  -wdc          wait for the control service on this machine before starting\n"
         "  -ps N         non-zero: print every frame sent\n"
         "  -pr N         non-zero: print every frame received\n"
         "  -gbar N       0: no top bar\n"
         "  -log6951 N    above 2: print the media module's [INFO] lines\n"
         "  --help        print this and end\n"
         "  --version     print the version and end\n"
         "\n"
         "Environment:\n"
         "  TAVRO8_TRANSPORT   udp (default), tcp, serial or none\n"
         "  TAVRO8_SERIAL      device path of the serial port (default /dev/ttyS7)\n"
         "  TAVRO8_SCAN        comma-separated IPv4 addresses the device search sends to\n"
         "  TAVRO8_DEVICE      IPv4 address of a mixer to connect to at start\n"
         "  TAVRO8_SCENE_FILE  path taken instead of showing the scene file dialogs\n"
         "  TAVRO8_SCALE       draw the window larger by this factor (0.5 to 4; default: the\n"
         "                     largest of 1, 1.25, 1.5, 1.75, 2 that fits the screen)\n"
         "\n"
         "Installed, the settings live in $XDG_CONFIG_HOME/tavro8/nativecfg.ini and the preset\n"
         "file in $XDG_CACHE_HOME/tavro8/; run from the build tree, in the working directory\n"
         "and $TMPDIR.\n";
}
