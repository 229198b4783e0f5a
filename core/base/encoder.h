#pragma once

// The encoder input: the mouse wheel turns it, the middle button presses it.

// A wheel message: stores delta / -120 (one notch away from the user gives -1). Only
// the last message between two reads counts.
void encoder_wheel(int delta);
// Returns the stored steps and resets them to 0.
int encoder_read();
void encoder_set_pressed(bool pressed);
bool encoder_pressed();

// The encoder bridge turns encoder steps into front-panel encoder steps: a step to the
// left (negative) becomes target(0, +1), a step to the right target(0, -1), once per step.
using EncoderTarget = void (*)(int encoder, int step);
void encoder_bridge_set_target(EncoderTarget target);
// Starts reading the encoder every 30 ms on the timer service (once; later calls do nothing).
void install_encoder_bridge();
// Stops the periodic read again and forgets unread steps and the press (before the timer
// service drops its timers, or the next install would keep a timer that is gone).
void encoder_bridge_remove();
// One read of the encoder, forwarded to the target.
void encoder_bridge_poll();
// Turns the encoder by `detents` at once, as that many wheel notches (positive: up, the
// target's +1 steps); the keyboard steps values through it. False without a target.
bool encoder_bridge_turn(int detents);
