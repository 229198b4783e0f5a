#pragma once

// One pass of the main loop: wait at most 20 ms for pointer or key input, window events
// or a LinkWakeup release, whichever comes first; process the window's events and run
// the due timers; then service the link once the UI is built, and paint what changed
// before the next wait. A wakeup of Qt's dispatcher that delivers no event does not end
// the wait.
void main_loop_step();
