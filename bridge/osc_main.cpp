// tavro8-osc: the mixer on Open Sound Control, for show-control tools. See osc_options.h
// for the command line and osc_handlers.h for the address space.
#include <cstdio>
#include <string>

#include "bridge/osc_bridge.h"
#include "bridge/osc_handlers.h"
#include "bridge/osc_map.h"
#include "bridge/osc_options.h"
#include "core/base/usage_text.h"
#include "core/base/version_text.h"
#include "core/text/translate.h"

int main(int argc, char** argv) {
  OscOptions options;
  std::string error;
  if (!osc_options_parse(argc, argv, &options, &error)) {
    std::fprintf(stderr, "tavro8-osc: %s\n%s", error.c_str(), usage_osc_text());
    return 2;
  }
  if (options.help) {
    std::fputs(usage_osc_text(), stdout);
    return 0;
  }
  if (options.version) {
    char version[32];
    ui_version_text(__DATE__, version, sizeof version);
    std::printf("tavro8-osc %s\n", version);
    return 0;
  }
  if (options.print_map) {
    tr_init(tr_builtin_packs);
    osc_map_build();
    osc_map_print(stdout);
    osc_commands_print(stdout);
    return 0;
  }
  const int status = osc_bridge_start(options);
  if (status != 0) return status;
  while (!osc_bridge_stop_requested()) osc_bridge_step();
  osc_bridge_stop();
  return 0;
}
