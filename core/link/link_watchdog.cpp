/*
 * Detects when the device link comes up or falls silent, and drives the loading overlay. Each
 * timer run first makes its polling requests, then compares the link state with g_was_online,
 * which holds the result of the previous run. Coming up shows the overlay, sends the identify
 * command and schedules a full resync; going down closes the link for some transport kinds.
 */
#include "core/link/link_watchdog.h"

#include "core/base/app_state.h"
#include "core/base/clock.h"
#include "core/base/timer.h"
#include "core/base/ui_handlers.h"
#include "core/link/connection.h"
#include "core/link/link_out.h"
#include "core/link/transport.h"
#include "core/model/names.h"
#include "core/model/param_queue.h"
#include "core/text/translate.h"

namespace {

bool g_was_online = false;
Timer* g_watchdog_timer = nullptr;
// Non-null while the overlay's timeout is pending, which is what loading_overlay_active reports.
Timer* g_loading_timer = nullptr;

void loading_timeout(Timer*) {
  g_loading_timer = nullptr;  // a one-shot timer: the service deletes it after this run
  if (ui_handlers.loading_overlay_hide) ui_handlers.loading_overlay_hide();
  if (ui_handlers.toast) ui_handlers.toast(tr("加载失败！"), 0xF800, 2000, 32);
}

void delayed_resync(void*, void*) {
  if (mismatch_seen && full_sync_done) return;
  full_resync();
  full_sync_done = true;
}

void watchdog_run(Timer*) { link_watchdog(); }

void set_online_icon(bool online) {
  if (ui_handlers.top_bar_set_online) ui_handlers.top_bar_set_online(online);
}

}  // namespace

void full_resync() {
  param_request_all();
  mode_names_request_all();
  strip_names_request_all();
}

void loading_overlay_begin() {
  if (ui_handlers.loading_overlay_show) ui_handlers.loading_overlay_show();
  if (g_loading_timer) {
    // A second begin restarts the 10 s countdown instead of adding another timer.
    timer_reset(g_loading_timer);
  } else {
    g_loading_timer = timer_create(loading_timeout, LOADING_TIMEOUT_MS, nullptr);
    timer_set_repeat_count(g_loading_timer, 1);
  }
}

void loading_overlay_end() {
  if (ui_handlers.loading_overlay_hide) ui_handlers.loading_overlay_hide();
  timer_del(g_loading_timer);
  g_loading_timer = nullptr;
}

bool loading_overlay_active() { return g_loading_timer != nullptr; }

void link_watchdog_start() {
  // A repeated start keeps the running timer.
  if (g_watchdog_timer) return;
  g_watchdog_timer = timer_create(watchdog_run, LINK_WATCHDOG_PERIOD_MS, nullptr);
  timer_ready(g_watchdog_timer);
}

void link_watchdog() {
  if (keepalive_allowed && !local_device && polling_enabled) param_request(PARAM_KEEPALIVE);
  const bool dialog_open = ui_handlers.device_list_is_open && ui_handlers.device_list_is_open();
  if (!dialog_open && polling_enabled) param_request_range(2269, 2280);

  // Silence of 5099 ms still counts as online, 5100 ms does not.
  if (link_online && tick_elapsed(last_heard_ms) < LINK_SILENCE_MS) {
    if (!g_was_online) {
      loading_overlay_begin();
      set_online_icon(true);
      identify_send();
      call_later(delayed_resync, nullptr, nullptr, RESYNC_DELAY_MS);
    }
  } else {
    // Read before the flag is cleared: it catches a link that came up and fell silent between two
    // runs, when g_was_online is still false.
    const bool cleared_now = link_online;
    link_online = false;
    if (g_was_online || cleared_now) {
      set_online_icon(false);
      const TransportKind kind = link_transport();
      if (kind == TRANSPORT_TCP || kind == TRANSPORT_NONE) link_close();
    }
  }
  // Must stay last, since both branches above compare against the previous run's value.
  g_was_online = link_online;
}

bool link_watchdog_online() { return g_was_online; }

void link_watchdog_reset() {
  g_was_online = false;
  timer_del(g_watchdog_timer);
  g_watchdog_timer = nullptr;
  timer_del(g_loading_timer);
  g_loading_timer = nullptr;
}
