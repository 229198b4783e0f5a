#pragma once

// Commands on standard input, one a line: "silent on|off", "quit". Each prints "ok", or
// "error: ..." when it is not understood.

// Runs one command line.
void sim_console_line(const char* line);
// Reads what is available on fd and runs every complete line. Returns false at the end
// of the input (the stand-in then goes on without commands).
bool sim_console_read(int fd);
