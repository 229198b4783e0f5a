/*
 * Turns scenes into text lines: one function lists what departs from the factory table, the other
 * what differs between two scenes. Both walk the ids in ascending order and build each value line
 * from a place and a formatted value. Formatting overwrites the parameter store, so a caller that
 * needs its contents must save them first.
 */
#include "core/tools/scene_report.h"

#include <cstdio>
#include <cstring>

#include "core/model/defaults.h"
#include "core/model/param_descriptor.h"
#include "core/model/param_layout.h"
#include "core/model/param_store.h"
#include "core/model/value_format.h"

namespace {

// Parameters of kind 0, and those whose strip has an empty display name, are both reported as
// system.
std::string where(ParamId id) {
  const int kind = param_kind(id);
  const char* strip = kind ? strip_display_name(kind, param_channel(id)) : "";
  char text[96];
  if (*strip)
    std::snprintf(text, sizeof text, "%s  slot %d  (id %d)", strip, param_slot(id), id);
  else
    std::snprintf(text, sizeof text, "system  (id %d)", id);
  return text;
}

// The value as the program shows it, formatted with the scene's own values in the store
// (effect parameters depend on their engine's effect type).
std::string shown(const SceneContents& scene, ParamId id) {
  // Loaded anew for each value because scenes may alternate: the diff calls this for a and b
  // within one expression, and each call must format against its own scene.
  param_store_load(scene.values);
  std::string text = format_param_plain(id);
  for (char& c : text)
    if (c == '\n') c = ' ';
  char raw[16];
  std::snprintf(raw, sizeof raw, " [%u]", scene.values[id]);
  return text + raw;
}

}  // namespace

std::vector<std::string> scene_report_show(const SceneContents& scene) {
  std::vector<std::string> lines;
  lines.push_back(std::string("name: ") + scene.name);
  for (int k = 0; k < SCENE_TEXTS; ++k)
    if (scene.texts[k][0]) lines.push_back("strip " + std::to_string(k) + ": " + scene.texts[k]);
  // The factory table is filled before it is compared with.
  defaults_init();
  const uint16_t* factory = defaults_table();
  for (ParamId id = 0; id < PARAM_COUNT; ++id)
    if (scene.values[id] != factory[id]) lines.push_back(where(id) + "  " + shown(scene, id));
  return lines;
}

std::vector<std::string> scene_report_diff(const SceneContents& a, const SceneContents& b) {
  std::vector<std::string> lines;
  if (std::strcmp(a.name, b.name) != 0) lines.push_back(std::string("name: ") + a.name + " -> " + b.name);
  for (int k = 0; k < SCENE_TEXTS; ++k)
    if (std::strcmp(a.texts[k], b.texts[k]) != 0)
      lines.push_back("strip " + std::to_string(k) + ": " + a.texts[k] + " -> " + b.texts[k]);
  for (ParamId id = 0; id < PARAM_COUNT; ++id)
    if (a.values[id] != b.values[id]) lines.push_back(where(id) + "  " + shown(a, id) + " -> " + shown(b, id));
  return lines;
}
