#pragma once
#include "sim/sim_options.h"

// The stand-in's own state. The device's parameter store, names, modes and settings join
// here as they are built.
struct SimState {
  SimOptions options;
  bool silent = false;  // "silent on": frames are taken in but not answered
  bool quit = false;    // "quit" or a termination signal
};

extern SimState sim;
