#include "core/link/device_commands.h"

#include <cstdio>
#include <cstring>

#include "core/base/ui_handlers.h"
#include "core/link/link_out.h"
#include "core/link/protocol.h"
#include "core/model/param_queue.h"

namespace {

// A text that held a password does not linger on the stack.
void wipe(char* text, size_t size) {
  volatile char* p = text;
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

}  // namespace

void device_info_request() {
  if (ui_handlers.password_dialog_close) ui_handlers.password_dialog_close();
  if (ui_handlers.factory_reset_dialog_close) ui_handlers.factory_reset_dialog_close();
  config_get("DEVNAME=\nFW_VER=\nFW_BUILD=");
}

bool device_name_send(const char* name) {
  if (std::strlen(name) > DEVICE_NAME_MAX_BYTES) return false;
  char text[CONFIG_TEXT_MAX + 1];
  std::snprintf(text, sizeof text, "DEVNAME=%s", name);
  return config_set(text);
}

void password_change_send(const char* current, const char* fresh) {
  char text[CONFIG_TEXT_MAX + 1];
  std::snprintf(text, sizeof text, "CMD=CHGPWD\nPWD=%s\nNEWPWD=%s", current, fresh);
  config_set(text);
  wipe(text, sizeof text);
}

void panel_lock_send(const char* password, bool lock) {
  char text[CONFIG_TEXT_MAX + 1];
  std::snprintf(text, sizeof text, "CMD=CHGLOCK\nPWD=%s\nLOCK=%s", password, lock ? "ON" : "OFF");
  config_set(text);
  wipe(text, sizeof text);
  param_request(PARAM_PANEL_LOCK);
}

void factory_reset_send() { param_send_now(PARAM_FACTORY_RESET, FACTORY_RESET_WORD); }
