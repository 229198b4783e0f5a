#pragma once
#include <cstdint>

// Value animations on the timer service: a value runs from `from` to `to` in `time_ms`
// along a path, and exec(var, value) applies it. Driven by one shared timer and by
// tick_ms(), so a fake clock moves them in tests. The start value is applied at once.

using AnimExec = void (*)(void* var, int32_t value);
using AnimReady = void (*)(void* var);

enum AnimPath : uint8_t {
  ANIM_PATH_LINEAR,
  ANIM_PATH_EASE_IN,
  ANIM_PATH_EASE_OUT,
  ANIM_PATH_EASE_IN_OUT,
};

constexpr int32_t ANIM_REPEAT_INFINITE = -1;
constexpr uint32_t ANIM_PERIOD_MS = 15;

struct Anim;

Anim* anim_start(void* var, AnimExec exec, int32_t from, int32_t to, uint32_t time_ms, AnimPath path);
// How often the animation runs in all (1 at start; -1 forever). Each run starts at `from`.
void anim_set_repeat_count(Anim* anim, int32_t count);
// Called once after the last run reached its end value.
void anim_set_ready_cb(Anim* anim, AnimReady ready);
// Deletes the animations of `var` with this exec (any exec when nullptr). Safe inside exec.
bool anim_del(void* var, AnimExec exec);
bool anim_running(void* var, AnimExec exec);
int anim_count();
// Drops every animation and the shared timer (tests, before timer_delete_all()).
void anim_delete_all();

// The value at `elapsed` ms of `time_ms` along `path` (pure).
int32_t anim_path_value(AnimPath path, int32_t from, int32_t to, uint32_t elapsed, uint32_t time_ms);
