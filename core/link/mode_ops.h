#pragma once
#include <cstdint>

// Recall and save of the device's stored modes, sent up to three times about two seconds
// apart until the device confirms.
struct ModeOperation {
  uint8_t attempts;   // sends left
  uint8_t countdown;  // pump ticks until the next send
  bool confirmed;
};

extern ModeOperation recall_operation;
extern ModeOperation save_operation;

// Starts a recall of mode n (1..16), replacing any recall in flight.
void mode_recall_request(int n);
// Starts a save into mode n, only when no save is in flight.
void mode_save_request(int n);

// One pump tick each (every 20 ms).
void recall_pump();
void save_pump();

// The device confirmed: mode n for a recall (ignored unless it is the pending one), any
// reply for a save.
void mode_recall_confirmed(int n);
void mode_save_confirmed();

// The device was heard (online: the link did not count as lost meanwhile). A recall that
// ended without a confirmation may have happened all the same, so everything is read
// again, as after a confirmed recall; once per such recall.
void mode_recall_settle(bool online);
// Forgets an unconfirmed recall (tests, a fresh start).
void mode_ops_reset();
