#pragma once

// One pass of the main loop: sleep on LinkWakeup for at most 20 ms, then process the
// window's events and run the due timers, then service the link once the UI is built.
void main_loop_step();
