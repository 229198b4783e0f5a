/*
 * Copies a scene between SceneContents and the program's own parameter store, strip names and mode
 * name, so no device takes part.
 */
#include "core/tools/scene_offline.h"

#include <cstring>

#include "core/model/history.h"
#include "core/model/names.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"

void scene_offline_contents(int mode, SceneContents* out) {
  // Zeroing everything first leaves a terminator behind each strncpy, which writes at most
  // SCENE_NAME_SIZE - 1 characters and adds none to a longer name.
  std::memset(out, 0, sizeof *out);
  for (ParamId id = 0; id < PARAM_COUNT; ++id) out->values[id] = param_get(id);
  for (int k = 0; k < SCENE_TEXTS; ++k) std::strncpy(out->texts[k], strip_name(k), SCENE_NAME_SIZE - 1);
  std::strncpy(out->name, mode_name(mode), SCENE_NAME_SIZE - 1);
}

void scene_offline_apply(int mode, const SceneContents& scene) {
  history_clear();
  for (ParamId id = 0; id < PARAM_COUNT; ++id)
    if (!param_is_meter(id)) param_store[id] = scene.values[id];
  for (int k = 0; k < SCENE_TEXTS; ++k) strip_name_store(k, scene.texts[k]);
  mode_name_store(mode, scene.name);
}
