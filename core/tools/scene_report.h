#pragma once
#include <string>
#include <vector>

#include "core/tools/scene_file.h"

// Readable lines about scene files, for the command-line tool: what a scene holds beyond
// the factory state, and how two scenes differ. Values are formatted as the program shows
// them (the parameter store is used as scratch space).

// "name: ...", "strip N: ..." for every named strip, then one line per value that differs
// from the factory default: "STRIP  slot S  (id I)  VALUE".
std::vector<std::string> scene_report_show(const SceneContents& scene);
// The name, the strip names and the values that differ: "... A -> B".
std::vector<std::string> scene_report_diff(const SceneContents& a, const SceneContents& b);
