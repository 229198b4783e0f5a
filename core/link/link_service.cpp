#include "core/link/link_service.h"

#include "core/base/clock.h"
#include "core/base/console.h"
#include "core/base/ui_handlers.h"
#include "core/link/link_hooks.h"
#include "core/link/link_out.h"
#include "core/link/link_rx.h"
#include "core/link/link_watchdog.h"
#include "core/link/pumps.h"
#include "core/model/link_groups.h"
#include "core/model/names.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"

namespace {

constexpr uint32_t TIMED_PUMP_PERIOD_MS = 20;

bool g_read_was_pending = false;
bool g_write_was_pending = false;
bool g_strip_names_were_pending = false;
uint32_t g_timed_pumps_ran = 0;
uint32_t g_write_pump_ran = 0;

// The full read has drained: finish it once.
void read_finished() {
  console_line("read finished!");
  link_table_rebuild();
  if (link_hooks.indicators_refresh_all) link_hooks.indicators_refresh_all();
  config_get("DEVNAME=");
  strip_names_request_all();
  loading_overlay_end();
}

void completion_edges() {
  if (g_read_was_pending && !read_queue.not_empty) {
    if (!dump_complete) {
      read_finish_armed = true;
    } else if (read_finish_armed) {
      read_finish_armed = false;
      read_finished();
    }
  }
  if (g_write_was_pending && !write_queue.not_empty && link_hooks.writes_drained) link_hooks.writes_drained();
  if (g_strip_names_were_pending && !strip_name_read_queue.not_empty && ui_handlers.strip_names_refreshed)
    ui_handlers.strip_names_refreshed();
  g_read_was_pending = read_queue.not_empty;
  g_write_was_pending = write_queue.not_empty;
  g_strip_names_were_pending = strip_name_read_queue.not_empty;
}

}  // namespace

void link_service() {
  const uint32_t now = tick_ms();
  link_receive();
  completion_edges();
  read_pump();
  // The write queue keeps a 20 ms clock of its own that runs only while it holds writes:
  // the first write after a quiet spell leaves on this pass, and a drag still sends at
  // most one frame per 20 ms.
  if (write_queue.not_empty && now - g_write_pump_ran >= TIMED_PUMP_PERIOD_MS) {
    const int sent = write_pump();
    // A pass that only finds the queue drained is no tick: the next write still leaves at once.
    if (sent > 0 || write_queue.not_empty) g_write_pump_ran = now;
  }
  if (now - g_timed_pumps_ran >= TIMED_PUMP_PERIOD_MS) {
    g_timed_pumps_ran = now;
    timed_pumps();
  }
  if (link_hooks.media_pump) link_hooks.media_pump();
}
