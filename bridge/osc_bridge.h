#pragma once
#include "bridge/osc_options.h"

// The bridge as a program of the core alone: it connects to the mixer as one more client
// (the program's own link: full read, watchdog, keep-alive, pushes, write queues with
// retries) and serves OSC over UDP. One thread does all the work, the mixer's datagrams
// included, in a poll loop over the link's socket and wake-up, the OSC socket and a stop
// signal, with the core's timer service.

// Starts everything; 0 when running, else the exit status to end with (after a line on
// standard error saying why).
int osc_bridge_start(const OscOptions& options);
// One pass: waits at most 20 ms for link data, OSC input or a stop signal, then handles
// what came, runs the timers and the link, and sends the changes to the subscribers.
void osc_bridge_step();
// Whether SIGTERM or SIGINT asked the bridge to end.
bool osc_bridge_stop_requested();
// Closes the link and the socket.
void osc_bridge_stop();
