/*
 * Starts a mode recall or save and follows it on a timer until it ends, then sends the translated
 * result to the client that asked. The shared timer and peer are set only after an operation is
 * accepted, so a refused request cannot redirect the running one's answer.
 */
#include "bridge/osc_modes.h"

#include "core/base/timer.h"
#include "core/text/translate.h"

namespace {

Timer* g_tick = nullptr;
OscPeer g_peer{};

void send_result(const char* key) {
  lo_message m = lo_message_new();
  lo_message_add_string(m, tr(key));
  osc_send(g_peer, "/mode/result", m);
  lo_message_free(m);
}

void on_tick(Timer*) {
  // Read before the tick, so that the result text goes by the kind as it stood while running.
  const ModeOpKind kind = mode_progress.kind;
  switch (mode_operation_tick()) {
    case MODE_PROGRESS_NONE:
    case MODE_PROGRESS_SHOW:
      return;
    case MODE_PROGRESS_SUCCESS:
      send_result(mode_success_key(kind));
      break;
    case MODE_PROGRESS_FAILURE:
      send_result(mode_failure_key(kind));
      break;
  }
  timer_del(g_tick);
  g_tick = nullptr;
}

}  // namespace

OscStatus osc_mode_start(const OscPeer& peer, ModeOpKind kind, int n) {
  if (n < 1 || n > 16) return OSC_OUT_OF_RANGE;
  if (!mode_operation_start(kind, n)) return OSC_BUSY;
  g_peer = peer;
  g_tick = timer_create(on_tick, MODE_PROGRESS_PERIOD_MS, nullptr);
  return OSC_OK;
}

void osc_modes_reset() {
  timer_del(g_tick);
  g_tick = nullptr;
  g_peer = {};
}
