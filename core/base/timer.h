#pragma once
#include <cstdint>

// The program's timer service. Every periodic job runs here, driven by timer_handler()
// from the main loop and by tick_ms(), so tests control time with a fake clock.
//
// A timer runs its callback when at least `period` ms have passed since its last run
// (or its creation). A repeat count of -1 runs forever; otherwise the timer deletes
// itself after that many runs. A timer may delete itself or any other timer from inside
// a callback.

struct Timer;
using TimerCallback = void (*)(Timer* timer);

Timer* timer_create(TimerCallback callback, uint32_t period_ms, void* user_data);
void timer_del(Timer* timer);

void timer_set_period(Timer* timer, uint32_t period_ms);
void timer_set_repeat_count(Timer* timer, int32_t count);
void timer_pause(Timer* timer);
void timer_resume(Timer* timer);
// Makes the timer run at the next timer_handler() call.
void timer_ready(Timer* timer);
// Restarts the period from now.
void timer_reset(Timer* timer);
void* timer_get_user_data(const Timer* timer);
void timer_set_user_data(Timer* timer, void* user_data);
bool timer_is_paused(const Timer* timer);

// Runs every due timer once. Returns the ms until the next timer is due, or
// TIMER_NONE_DUE when no active timer exists.
constexpr uint32_t TIMER_NONE_DUE = 0xFFFFFFFFu;
uint32_t timer_handler();

// Number of live timers (for tests and leak checks).
int timer_count();
// Deletes every timer (for tests).
void timer_delete_all();

// Runs fn(user_data, argument) once after delay_ms; returns the one-shot timer.
using LaterFn = void (*)(void* user_data, void* argument);
Timer* call_later(LaterFn fn, void* user_data, void* argument, uint32_t delay_ms);

// Runs fn(user_data) at the next timer_handler() call.
using AsyncFn = void (*)(void* user_data);
Timer* async_call(AsyncFn fn, void* user_data);
