#include <cstdio>

#include "app/startup.h"
#include "core/base/usage_text.h"
#include "core/base/version_text.h"

int main(int argc, char** argv) {
  // Answered before anything starts: no window, no preset file, no sockets.
  switch (usage_info_request(argc, argv)) {
    case INFO_HELP:
      std::fputs(usage_text(), stdout);
      return 0;
    case INFO_VERSION: {
      char version[32];
      ui_version_text(__DATE__, version, sizeof version);
      std::printf("tavro8 %s\n", version);
      return 0;
    }
    case INFO_NONE:
      break;
  }
  return app_main(argc, argv);
}
