#pragma once
#include "core/tools/scene_file.h"

// Scenes without a device (Demo): export takes the program's own parameter store, strip
// names and the mode's name; import loads a scene into them, so a show prepared at home
// can be carried to the mixer in the same file format.

void scene_offline_contents(int mode, SceneContents* out);
// Stores the scene's values (meter words excepted), strip names and the mode's name
// without queuing anything for a device.
void scene_offline_apply(int mode, const SceneContents& scene);
