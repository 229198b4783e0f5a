#pragma once
#include <cstdint>

#include "sim/sim_net.h"

// The scene transfer commands on the stored modes: values read in blocks, strip-name
// texts and the name read one at a time; writes go into a staging copy of the mode that
// CMD_SCENE_COMMIT makes the mode's content, so an import that breaks off leaves the mode
// as it was. Requests for a mode outside 1..16 are not answered.

// Handles one frame of CMD_SCENE_DATA_READ .. CMD_SCENE_TEXT_WRITE, CMD_SCENE_NAME_READ
// or CMD_SCENE_NAME_WRITE.
void sim_scene_frame(SimClient* from, const uint8_t* frame, int length);
