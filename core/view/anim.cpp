/*
 * Runs all value animations from one list and one timer, which exists only while the list has
 * entries. anim_start appends an entry and applies its first value; each tick then applies the
 * value for the elapsed time, restarts repeating runs and marks finished ones dead. Callbacks may
 * start or delete animations during a tick, so entries are only marked then and freed by sweep
 * afterwards.
 */
#include "core/view/anim.h"

#include <algorithm>
#include <vector>

#include "core/base/clock.h"
#include "core/base/timer.h"

struct Anim {
  void* var;
  AnimExec exec;
  AnimReady ready = nullptr;
  int32_t from;
  int32_t to;
  uint32_t time;
  uint32_t start;
  AnimPath path;
  int32_t repeat = 1;
  bool dead = false;
};

namespace {

std::vector<Anim*> g_anims;
Timer* g_timer = nullptr;
bool g_running = false;

// One-dimensional cubic Bezier from 0 to 1 with inner control values p1 and p2, t in 0..1.
double bezier(double t, double p1, double p2) {
  const double u = 1.0 - t;
  return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

// Frees the dead entries and keeps the others in order. It must not run while anim_tick walks the
// list, hence the g_running checks in the callers.
void sweep() {
  auto dead = std::stable_partition(g_anims.begin(), g_anims.end(), [](const Anim* a) { return !a->dead; });
  for (auto it = dead; it != g_anims.end(); ++it) delete *it;
  g_anims.erase(dead, g_anims.end());
  if (g_anims.empty() && g_timer) {
    timer_del(g_timer);
    g_timer = nullptr;
  }
}

// The timer runs every ANIM_PERIOD_MS, and exactly when an animation is due to end, so
// that an animation of T ms is at its end value T ms after it started.
void timer_fit() {
  if (!g_timer) return;
  uint32_t next = ANIM_PERIOD_MS;
  for (const Anim* a : g_anims) {
    if (a->dead) continue;
    const uint32_t elapsed = tick_elapsed(a->start);
    // With 15 ms ticks, a 100 ms animation at 90 ms has 10 ms left, so the next period is 10. One
    // that is already due gets 1 ms, as the period must not become zero here.
    const uint32_t left = elapsed >= a->time ? 1 : a->time - elapsed;
    if (left < next) next = left;
  }
  timer_set_period(g_timer, next);
}

void anim_tick(Timer*) {
  g_running = true;
  // By index and with the size read again each time, because exec or ready may append animations
  // and move the vector's storage. The Anim objects themselves stay in place.
  for (size_t i = 0; i < g_anims.size(); ++i) {
    Anim* a = g_anims[i];
    if (a->dead) continue;
    uint32_t elapsed = tick_elapsed(a->start);
    if (elapsed < a->time) {
      a->exec(a->var, anim_path_value(a->path, a->from, a->to, elapsed, a->time));
      continue;
    }
    if (a->repeat != 1) {
      // Another run: it starts where the time of the last one ended.
      if (a->repeat > 0) --a->repeat;
      // Moving the start by whole runs keeps the rhythm free of drift: a 100 ms run seen at 130 ms
      // continues at 30 ms. The test for zero time prevents an endless loop.
      while (elapsed >= a->time && a->time > 0) {
        a->start += a->time;
        elapsed -= a->time;
      }
      a->exec(a->var, anim_path_value(a->path, a->from, a->to, elapsed, a->time));
      continue;
    }
    a->exec(a->var, a->to);
    // If exec deleted this animation, its ready callback must not follow.
    if (a->dead) continue;
    // Marked before ready is called, so anim_running no longer counts it and the callback can
    // start a successor on the same variable.
    a->dead = true;
    if (a->ready) a->ready(a->var);
  }
  g_running = false;
  sweep();
  timer_fit();
}

}  // namespace

int32_t anim_path_value(AnimPath path, int32_t from, int32_t to, uint32_t elapsed, uint32_t time_ms) {
  if (time_ms == 0 || elapsed >= time_ms) return to;
  const double t = static_cast<double>(elapsed) / time_ms;
  double f = t;
  switch (path) {
    case ANIM_PATH_EASE_IN: f = bezier(t, 0.0, 0.05); break;
    case ANIM_PATH_EASE_OUT: f = bezier(t, 0.9, 1.0); break;
    case ANIM_PATH_EASE_IN_OUT: f = bezier(t, 0.0, 1.0); break;
    default: break;
  }
  // The fraction is applied to the distance and truncated towards zero: ease-in from 0 to 100 at
  // half time gives 0.14375, so 14.
  return from + static_cast<int32_t>(f * (to - from));
}

Anim* anim_start(void* var, AnimExec exec, int32_t from, int32_t to, uint32_t time_ms, AnimPath path) {
  Anim* a = new Anim{var, exec, nullptr, from, to, time_ms, tick_ms(), path};
  g_anims.push_back(a);
  if (!g_timer) g_timer = timer_create(anim_tick, ANIM_PERIOD_MS, nullptr);
  timer_fit();
  exec(var, from);
  return a;
}

void anim_set_repeat_count(Anim* anim, int32_t count) { anim->repeat = count; }
void anim_set_ready_cb(Anim* anim, AnimReady ready) { anim->ready = ready; }

bool anim_del(void* var, AnimExec exec) {
  bool found = false;
  for (Anim* a : g_anims) {
    if (a->dead || a->var != var || (exec && a->exec != exec)) continue;
    a->dead = true;
    found = true;
  }
  // Outside a tick the entries are freed at once, and their Anim pointers become invalid.
  if (found && !g_running) sweep();
  return found;
}

bool anim_running(void* var, AnimExec exec) {
  return std::any_of(g_anims.begin(), g_anims.end(), [&](const Anim* a) {
    return !a->dead && a->var == var && (!exec || a->exec == exec);
  });
}

int anim_count() {
  return static_cast<int>(std::count_if(g_anims.begin(), g_anims.end(), [](const Anim* a) { return !a->dead; }));
}

void anim_delete_all() {
  for (Anim* a : g_anims) a->dead = true;
  if (!g_running) sweep();
}
