#pragma once
// Process-wide flags of the program. Touched only by the main thread.

extern bool quit_requested;   // set when the window closes; ends the main loop
extern bool ui_ready;         // set once the user interface is built; the link is serviced from then on
extern bool print_sent;       // "-ps": dump every sent frame
extern bool print_received;   // "-pr": dump every received chunk
extern bool show_gbar;        // "-gbar": the main screen gets its top bar
extern int log_level;         // "-log6951": "[INFO]" lines only above 2
extern bool local_device;     // the program runs on the mixer itself
