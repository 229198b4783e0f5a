/*
 * Acts only when the lock value changes between zero and nonzero, comparing each arrival with
 * g_last, so a repeated value does not show or hide the screen again.
 */
#include "core/link/panel_lock.h"

#include "core/base/ui_handlers.h"
#include "core/link/link_hooks.h"
#include "core/model/param_store.h"

namespace {
uint16_t g_last = 0;
}

void lock_state_changed(uint16_t value) {
  if (value != 0 && g_last == 0) {
    panel_locked = true;
    if (ui_handlers.lock_screen_show) ui_handlers.lock_screen_show();
  } else if (value == 0 && g_last != 0) {
    panel_locked = false;
    if (ui_handlers.lock_screen_hide) ui_handlers.lock_screen_hide();
    if (link_hooks.indicators_refresh_all) link_hooks.indicators_refresh_all();
  }
  g_last = value;
}

uint16_t lock_state_last() { return g_last; }

// g_last is kept, so a repeated nonzero value does not lock again; a 0 has to arrive first.
void lock_dialog_dismissed() { panel_locked = false; }

void lock_state_reset() {
  g_last = 0;
  panel_locked = false;
}
