#pragma once
#include "sim/sim_options.h"

// The stand-in's run state: its command line and the console's switches. What the device
// holds is in sim_device.h (values, names, modes) and sim_config.h (settings).
struct SimState {
  SimOptions options;
  bool silent = false;  // "silent on": frames are taken in but not answered
  bool quit = false;    // "quit" or a termination signal
};

extern SimState sim;
