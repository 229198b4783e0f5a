#pragma once
#include <cstdint>

// One recall or save of a stored mode as the operator sees it: started from the modes
// page (or a panel key), followed by a 100 ms tick that decides when the progress box
// appears and when the operation has succeeded or failed. At most one runs at a time.

enum ModeOpKind : uint8_t { MODE_OP_RECALL, MODE_OP_SAVE };

enum ModeProgressEvent : uint8_t {
  MODE_PROGRESS_NONE,
  MODE_PROGRESS_SHOW,     // show the progress box with mode_progress_text
  MODE_PROGRESS_SUCCESS,  // the device confirmed: success toast, hide the box (operation over)
  MODE_PROGRESS_FAILURE,  // no confirmation in time: failure text in red (operation over)
};

struct ModeProgress {
  bool running;
  ModeOpKind kind;
  int mode;   // 1..16
  int ticks;  // 100 ms ticks since the start
};

extern ModeProgress mode_progress;

constexpr int MODE_PROGRESS_SHOW_TICK = 4;    // about 0.4 s: a quick confirmation shows no box
constexpr int MODE_PROGRESS_LAST_TICK = 48;   // about 5 s: past it without confirmation is failure
constexpr uint32_t MODE_PROGRESS_PERIOD_MS = 100;

bool mode_operation_running();
// Starts the request of mode n (1..16) unless an operation runs (or, for a save, a save
// is still pending: the device would not take another, and its late confirmation would
// read as this one's); whether it started.
bool mode_operation_start(ModeOpKind kind, int n);
// Whether a front-panel key may start an operation of this kind now: not while one runs,
// while a request of its kind is still pending (a given-up progress can end before the
// request does), nor during a scene transfer.
bool mode_key_allowed(ModeOpKind kind);
// One 100 ms tick of the running operation.
ModeProgressEvent mode_operation_tick();

// The texts of the running operation's kind (translation keys).
const char* mode_progress_key(ModeOpKind kind);  // "调用模式%d..." / "保存到模式%d..."
const char* mode_success_key(ModeOpKind kind);   // "调用成功!" / "保存成功!"
const char* mode_failure_key(ModeOpKind kind);   // "调用失败!" / "保存失败!"
