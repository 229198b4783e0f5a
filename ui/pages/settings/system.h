#pragma once
#include "ui/shell/page.h"

class Box;
class Label;

// The system sub-page ("set_sys", page 16): the device name (tap to rename), the
// password and lock buttons, the factory reset, the program's and the firmware's
// versions, and the program's option to connect to the mixer used last at start. Entering asks the device for its name and firmware version. A long press on
// the version text writes every parameter to the log (a diagnostic for service staff).

extern const PageDescriptor system_page;

// The dispatcher's answers (installed as ui handlers).
void system_device_name_show(const char* name);
void system_firmware_version_show(const char* version);

// ---- for the tests and the pictures (nullptr until the page was built) ----
enum SystemControl {
  SYSTEM_NAME,
  SYSTEM_PASSWORD,
  SYSTEM_LOCK,
  SYSTEM_RESET,
  SYSTEM_UI_VERSION,
  SYSTEM_FIRMWARE,
  SYSTEM_RECONNECT,  // "connect to the last mixer at start" (the program's own option)
  SYSTEM_CONTROL_COUNT,
};
Box* system_control(int which);
