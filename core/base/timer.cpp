/*
 * Runs callbacks from a list of heap-allocated timers that this code owns. timer_handler walks the
 * list, runs what is due and returns the wait until the next one. Deletion has two steps:
 * timer_del marks a timer and sweep_deleted frees it, at once outside a pass but only after the
 * loop inside one, so a callback can delete the very timer it was called for. One-shot calls are
 * ordinary timers with a repeat count of 1 and an attached record. Nothing here locks the shared
 * list, so the calls belong on one thread.
 */
#include "core/base/timer.h"

#include <algorithm>
#include <vector>

#include "core/base/clock.h"

struct Timer {
  TimerCallback callback = nullptr;
  uint32_t period = 0;
  uint32_t last_run = 0;
  void* user_data = nullptr;
  int32_t repeat_count = -1;
  bool paused = false;
  bool deleted = false;
  // Frees a record the service itself attached (call_later), whoever deletes the timer.
  void (*release)(void*) = nullptr;
  void* owned = nullptr;
};

namespace {

std::vector<Timer*> g_timers;
bool g_in_handler = false;

void timer_destroy(Timer* timer) {
  if (timer->release) timer->release(timer->owned);
  delete timer;
}

uint32_t time_remaining(const Timer* timer) {
  const uint32_t elapsed = tick_elapsed(timer->last_run);
  return elapsed >= timer->period ? 0 : timer->period - elapsed;
}

void sweep_deleted() {
  // A partition keeps the dead pointers intact at the tail, where they can still be freed, and the
  // live timers in creation order.
  auto dead = std::stable_partition(g_timers.begin(), g_timers.end(),
                                    [](const Timer* t) { return !t->deleted; });
  for (auto it = dead; it != g_timers.end(); ++it) timer_destroy(*it);
  g_timers.erase(dead, g_timers.end());
}

// Runs one timer if it is due; deletes it when its repeat count is used up.
void timer_exec(Timer* timer) {
  if (timer->deleted || timer->paused) return;
  if (timer->repeat_count != 0 && time_remaining(timer) == 0) {
    // Counted down before the callback, so a new count set inside it stands: a last run that sets
    // 5 keeps the timer alive.
    if (timer->repeat_count > 0) --timer->repeat_count;
    // Stamped before the callback too, so a timer_ready or timer_reset made inside it is not
    // overwritten.
    timer->last_run = tick_ms();
    if (timer->callback) timer->callback(timer);
  }
  if (!timer->deleted && timer->repeat_count == 0) timer_del(timer);
}

}  // namespace

Timer* timer_create(TimerCallback callback, uint32_t period_ms, void* user_data) {
  Timer* timer = new Timer;
  timer->callback = callback;
  timer->period = period_ms;
  timer->user_data = user_data;
  timer->last_run = tick_ms();
  g_timers.push_back(timer);
  return timer;
}

void timer_del(Timer* timer) {
  if (!timer || timer->deleted) return;
  timer->deleted = true;
  if (!g_in_handler) sweep_deleted();
}

void timer_set_period(Timer* timer, uint32_t period_ms) { timer->period = period_ms; }
void timer_set_repeat_count(Timer* timer, int32_t count) { timer->repeat_count = count; }
void timer_pause(Timer* timer) { timer->paused = true; }
void timer_resume(Timer* timer) { timer->paused = false; }
// At tick 100 with period 30, last_run becomes 69, more than a full period back.
void timer_ready(Timer* timer) { timer->last_run = tick_ms() - timer->period - 1; }
void timer_reset(Timer* timer) { timer->last_run = tick_ms(); }
void* timer_get_user_data(const Timer* timer) { return timer->user_data; }
void timer_set_user_data(Timer* timer, void* user_data) { timer->user_data = user_data; }
bool timer_is_paused(const Timer* timer) { return timer->paused; }

uint32_t timer_handler() {
  if (g_in_handler) return 0;  // a callback that pumps the loop must not re-enter
  g_in_handler = true;
  // Indexing (not iterators) because callbacks may append timers; those created during
  // this pass are examined in it too and run when already due.
  for (size_t i = 0; i < g_timers.size(); ++i) timer_exec(g_timers[i]);
  g_in_handler = false;
  sweep_deleted();

  uint32_t next = TIMER_NONE_DUE;
  for (const Timer* timer : g_timers) {
    // Paused timers do not shorten the wait; with only paused ones the result is TIMER_NONE_DUE.
    if (timer->paused) continue;
    next = std::min(next, time_remaining(timer));
  }
  return next;
}

int timer_count() {
  return static_cast<int>(std::count_if(g_timers.begin(), g_timers.end(),
                                        [](const Timer* t) { return !t->deleted; }));
}

void timer_delete_all() {
  for (Timer* timer : g_timers) timer->deleted = true;
  if (!g_in_handler) sweep_deleted();
}

namespace {

struct LaterRecord {
  LaterFn fn;
  void* user_data;
  void* argument;
};

void later_release(void* record) { delete static_cast<LaterRecord*>(record); }

void later_run(Timer* timer) {
  const LaterRecord record = *static_cast<LaterRecord*>(timer->owned);
  // Marked before fn runs, so timer_count already leaves it out and timer_exec does not delete it
  // again.
  timer_del(timer);
  record.fn(record.user_data, record.argument);
}

void async_run(void* user_data, void* argument) {
  reinterpret_cast<AsyncFn>(argument)(user_data);
}

}  // namespace

Timer* call_later(LaterFn fn, void* user_data, void* argument, uint32_t delay_ms) {
  Timer* timer = timer_create(later_run, delay_ms, nullptr);
  // Hangs on owned, not user_data, so it is freed even when the timer is deleted before it ran.
  timer->owned = new LaterRecord{fn, user_data, argument};
  timer->release = later_release;
  timer_set_repeat_count(timer, 1);
  return timer;
}

Timer* async_call(AsyncFn fn, void* user_data) {
  return call_later(async_run, user_data, reinterpret_cast<void*>(fn), 0);
}
