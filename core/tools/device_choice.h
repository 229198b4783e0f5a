#pragma once

// Whether the program has a mixer to work with. Over UDP that is the device picked in the
// device list; the TCP and serial transports are bound to their one peer (the local
// service, the port) for the whole run. Without one ("Demo") the tools work on the
// program's own store; with one, even a silent one, they go to the device and report
// what it answered.
bool device_chosen();
