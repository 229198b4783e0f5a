#pragma once

// SIGTERM and SIGINT for the programs without a window (the stand-in, the OSC bridge): the
// signal only writes a byte to a pipe, so a loop that polls stop_signal_fd() wakes at once
// and ends cleanly. SIGPIPE is ignored (a peer that went away is an error return, not a
// death).
bool stop_signal_install();
// Readable once a stop was asked for (-1 before stop_signal_install).
int stop_signal_fd();
bool stop_signal_requested();
// Closes the pipe; the handlers stay (a later signal then only sets the flag).
void stop_signal_close();
