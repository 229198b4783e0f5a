/*
 * Defines the process-wide flags with their values at program start.
 */
#include "core/base/app_state.h"

bool quit_requested = false;
bool ui_ready = false;
bool print_sent = false;
bool print_received = false;
bool show_gbar = true;
int log_level = 0;
bool local_device = false;
