/*
 * Holds the latest wheel step count and the press state, and forwards the steps to a target
 * function. A periodic timer polls: the poll reads and clears the steps, flips their sign and
 * calls the target once per step. A wheel delta of 240 is stored as -2 and becomes two target(0,
 * +1) calls.
 */
#include "core/base/encoder.h"

#include "core/base/timer.h"

namespace {

constexpr unsigned ENCODER_READ_PERIOD_MS = 30;

int g_steps = 0;
bool g_pressed = false;
EncoderTarget g_target = nullptr;
Timer* g_read_timer = nullptr;

void read_timer_run(Timer*) { encoder_bridge_poll(); }

}  // namespace

void encoder_wheel(int delta) { g_steps = delta / -120; }

int encoder_read() {
  const int steps = g_steps;
  g_steps = 0;
  return steps;
}

void encoder_set_pressed(bool pressed) { g_pressed = pressed; }
bool encoder_pressed() { return g_pressed; }

void encoder_bridge_set_target(EncoderTarget target) { g_target = target; }

void install_encoder_bridge() {
  if (!g_read_timer) g_read_timer = timer_create(read_timer_run, ENCODER_READ_PERIOD_MS, nullptr);
}

void encoder_bridge_remove() {
  timer_del(g_read_timer);
  g_read_timer = nullptr;
  g_steps = 0;
  g_pressed = false;
}

void encoder_bridge_poll() { encoder_bridge_turn(-encoder_read()); }

bool encoder_bridge_turn(int detents) {
  if (!g_target) return false;
  for (int i = 0; i < detents; ++i) g_target(0, +1);
  // At most one of the two loops runs, as `detents` has one sign.
  for (int i = 0; i < -detents; ++i) g_target(0, -1);
  return true;
}
