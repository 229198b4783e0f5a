#pragma once
#include <cstdint>

#include "sim/sim_net.h"

// What the stand-in does with a frame: one handler per command code, as the device's
// control service would answer. Commands without a handler are ignored, as by the device.
using SimCommandHandler = void (*)(SimClient* from, const uint8_t* frame, int length);

// Handles one received, CRC-checked frame (nothing while silent).
void sim_dispatch_frame(SimClient* from, const uint8_t* frame, int length);
