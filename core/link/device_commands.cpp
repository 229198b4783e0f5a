/*
 * Builds the device's administrative requests from fixed templates and passes them to the
 * configuration sender. The boolean results report whether a request was sent, not whether the
 * device accepted it.
 */
#include "core/link/device_commands.h"

#include <cstring>

#include "core/base/ui_handlers.h"
#include "core/link/link_out.h"
#include "core/link/protocol.h"
#include "core/model/history.h"
#include "core/model/param_queue.h"

void device_info_request() {
  if (ui_handlers.password_dialog_close) ui_handlers.password_dialog_close();
  if (ui_handlers.factory_reset_dialog_close) ui_handlers.factory_reset_dialog_close();
  config_get("DEVNAME=\nFW_VER=\nFW_BUILD=");
}

bool device_name_send(const char* name) {
  // The limit counts bytes, not characters, so names in multi-byte scripts reach it sooner.
  if (std::strlen(name) > DEVICE_NAME_MAX_BYTES) return false;
  return config_set_values("DEVNAME=%s", {name});
}

bool password_change_send(const char* current, const char* fresh) {
  return config_set_values("CMD=CHGPWD\nPWD=%s\nNEWPWD=%s", {current, fresh});
}

bool panel_lock_send(const char* password, bool lock) {
  if (!config_set_values("CMD=CHGLOCK\nPWD=%s\nLOCK=%s", {password, lock ? "ON" : "OFF"})) return false;
  // Asked only after the lock command went out; a refused password causes no read.
  param_request(PARAM_PANEL_LOCK);
  return true;
}

void factory_reset_send() {
  // The device goes back to its factory state: nothing done before can be undone.
  history_clear();
  param_send_now(PARAM_FACTORY_RESET, FACTORY_RESET_WORD);
}
