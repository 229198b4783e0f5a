#pragma once

// Commands on standard input, one a line. Each prints "ok", or "error: ..." when it is
// not understood:
//   push ID VALUE        store the value and push it (CMD_PARAM_NOTIFY) to every client
//   get ID               print "value ID VALUE" with the live value
//   dump                 print "store V0 V1 ... V2606", every live value in one line
//   dump mode N          print "modestore N V0 ... V2606", stored mode N's values
//   key CODE             a front-panel key (CMD_PANEL_INPUT id 1) to every client
//   encoder INDEX DELTA  an encoder step (CMD_PANEL_INPUT id 53 + INDEX) to every client
//   silent on|off        stop / resume answering (frames are taken in and dropped)
//   disk out|in          pull out / plug in the media module's USB disk
//   claim / release      another client takes / frees the media player (ids 2270..2278)
//   media silent on|off  the media module stops / resumes sending and answering
//   quit                 end the stand-in
// Numbers are decimal or hex (0x...); a negative VALUE, CODE or DELTA is sent as its
// 16-bit two's complement.

// Runs one command line.
void sim_console_line(const char* line);
// Reads what is available on fd and runs every complete line. Returns false at the end
// of the input (the stand-in then goes on without commands).
bool sim_console_read(int fd);
