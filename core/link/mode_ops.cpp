#include "core/link/mode_ops.h"

#include "core/base/console.h"
#include "core/link/link_out.h"
#include "core/link/protocol.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"

ModeOperation recall_operation{};
ModeOperation save_operation{};

namespace {

// A recall whose last send went out unconfirmed may still have happened: the confirmation
// can be what was lost. The mixer's state is then unknown until it is read again.
bool g_recall_outcome_unknown = false;

constexpr uint8_t MODE_ATTEMPTS = 3;
constexpr uint8_t MODE_RESEND_TICKS = 100;

void start(ModeOperation* op) {
  op->confirmed = false;
  op->attempts = MODE_ATTEMPTS;
  op->countdown = 0;
}

// Sends on ticks 0, 101 and 202; the last send also ends the operation, so a late
// confirmation of it is no longer matched.
void pump(ModeOperation* op, int* pending, uint8_t command) {
  if (!*pending || op->attempts == 0) return;
  if (op->countdown != 0) {
    --op->countdown;
    return;
  }
  op->countdown = MODE_RESEND_TICKS;
  --op->attempts;
  const uint8_t mode = static_cast<uint8_t>(*pending);
  if (op->attempts == 0) {
    *pending = 0;
    op->countdown = 0;
    if (op == &recall_operation) g_recall_outcome_unknown = true;
  }
  link_send_command(command, &mode, 1);
}

}  // namespace

void mode_recall_request(int n) {
  start(&recall_operation);
  recall_pending = n;
}

void mode_save_request(int n) {
  if (save_pending) return;
  start(&save_operation);
  save_pending = n;
}

void recall_pump() { pump(&recall_operation, &recall_pending, CMD_MODE_CALL); }
void save_pump() { pump(&save_operation, &save_pending, CMD_MODE_SAVE); }

void mode_recall_confirmed(int n) {
  if (n == 0 || n != recall_pending) return;
  recall_pending = 0;
  recall_operation.attempts = 0;
  recall_operation.countdown = 0;
  param_request_all();
  g_recall_outcome_unknown = false;
  recall_operation.confirmed = true;
  console_printf("call mode %d success!\n", n);
}

void mode_save_confirmed() {
  save_pending = 0;
  save_operation.attempts = 0;
  save_operation.countdown = 0;
  save_operation.confirmed = true;
  console_line("save mode success!");
}

void mode_recall_settle(bool online) {
  if (!g_recall_outcome_unknown) return;
  g_recall_outcome_unknown = false;
  // Offline, the full read of the reconnection decides anyway.
  if (online) param_request_all();
}

void mode_ops_reset() { g_recall_outcome_unknown = false; }
