/*
 * Follows one recall or save through mode_progress, from the request to its confirmation or
 * timeout. mode_operation_start fills the state and sends the request; each mode_operation_tick
 * then counts up and looks at the operation's confirmed flag. The tick that reports success or
 * failure also frees the state for the next start.
 */
#include "core/tools/mode_progress.h"

#include "core/link/mode_ops.h"
#include "core/model/param_store.h"
#include "core/tools/scene_job.h"

ModeProgress mode_progress{};

namespace {

ModeOperation* operation_of(ModeOpKind kind) { return kind == MODE_OP_RECALL ? &recall_operation : &save_operation; }

}  // namespace

bool mode_operation_running() { return mode_progress.running; }

bool mode_operation_start(ModeOpKind kind, int n) {
  if (mode_progress.running || n < 1 || n > 16) return false;
  if (kind == MODE_OP_SAVE && save_pending) return false;
  mode_progress = {true, kind, n, 0};
  if (kind == MODE_OP_RECALL)
    mode_recall_request(n);
  else
    mode_save_request(n);
  return true;
}

bool mode_key_allowed(ModeOpKind kind) {
  const int pending = kind == MODE_OP_RECALL ? recall_pending : save_pending;
  return !mode_progress.running && !pending && !scene_job_running();
}

ModeProgressEvent mode_operation_tick() {
  if (!mode_progress.running) return MODE_PROGRESS_NONE;
  ++mode_progress.ticks;
  // Checked before the time limit, so a confirmation seen on tick 49, the first one past the
  // limit, still counts as success.
  if (operation_of(mode_progress.kind)->confirmed) {
    mode_progress.running = false;
    return MODE_PROGRESS_SUCCESS;
  }
  if (mode_progress.ticks > MODE_PROGRESS_LAST_TICK) {
    mode_progress.running = false;
    return MODE_PROGRESS_FAILURE;
  }
  // Equality rather than a range, so the box is asked for once, on tick 4.
  return mode_progress.ticks == MODE_PROGRESS_SHOW_TICK ? MODE_PROGRESS_SHOW : MODE_PROGRESS_NONE;
}

const char* mode_progress_key(ModeOpKind kind) { return kind == MODE_OP_RECALL ? "调用模式%d..." : "保存到模式%d..."; }
const char* mode_success_key(ModeOpKind kind) { return kind == MODE_OP_RECALL ? "调用成功!" : "保存成功!"; }
const char* mode_failure_key(ModeOpKind kind) { return kind == MODE_OP_RECALL ? "调用失败!" : "保存失败!"; }
