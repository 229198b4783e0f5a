/*
 * Defines the single run-state object that the simulator's sources share.
 */
#include "sim/sim_state.h"

SimState sim;
