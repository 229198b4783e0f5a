// tavro8-scene: looks into scene files without the program or a mixer.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/base/text_controls.h"
#include "core/base/usage_text.h"
#include "core/text/translate.h"
#include "core/tools/scene_file.h"
#include "core/tools/scene_io.h"
#include "core/tools/scene_report.h"

namespace {

// Reads and checks a scene file; prints why not and returns false.
bool load(const char* path, std::string* text, SceneContents* scene) {
  // `text` is filled only when both the read and the parse succeed. The scene is handed to the
  // parser directly, so its contents count only when this returns true.
  const SceneLoaded loaded = scene_file_read(path);
  if (loaded.status == SCENE_IO_TOO_LARGE) {
    std::fprintf(stderr, "tavro8-scene: %s: too large for a scene file\n", path);
    return false;
  }
  if (loaded.status != SCENE_IO_OK) {
    std::fprintf(stderr, "tavro8-scene: %s: cannot read\n", path);
    return false;
  }
  const SceneCheck check = scene_document_parse(loaded.text.c_str(), scene);
  if (check != SCENE_OK) {
    std::fprintf(stderr, "tavro8-scene: %s: %s\n", path,
                 check == SCENE_NOT_JSON       ? "damaged, or not a scene file"
                 : check == SCENE_WRONG_DEVICE ? "a scene file of another device"
                                               : "a key is missing or a checksum does not match");
    return false;
  }
  *text = loaded.text;
  return true;
}

// Names come from the file as they are: a control character in one (an escape sequence,
// a line break) is printed as "\x1b", so the file cannot drive the terminal or fake lines.
void print(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) std::printf("%s\n", text_escape_controls(l.data(), l.size()).c_str());
}

}  // namespace

// Runs one command and exits: 0 on success or when help is asked for, 1 on any failure. Results
// and requested help go to standard output, complaints to standard error, so output can be piped
// without messages mixed in.
int main(int argc, char** argv) {
  // The packs are registered before a language is selected from them; English is fixed, whatever
  // the user's locale.
  tr_init(tr_builtin_packs);
  tr_select("en");
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "--help" || command == "-h") {
    std::fputs(usage_scene_text(), stdout);
    return 0;
  }
  auto a = std::make_unique<SceneContents>();
  auto b = std::make_unique<SceneContents>();
  std::string text;
  // The argument count must match exactly: "show" with no file or with two falls through to the
  // usage text at the end.
  if ((command == "show" || command == "json") && argc == 3) {
    if (!load(argv[2], &text, a.get())) return 1;
    if (command == "json")
      std::printf("%s\n", text.c_str());
    else
      print(scene_report_show(*a));
    return 0;
  }
  if (command == "diff" && argc == 4) {
    std::string other;
    // The second file is not read when the first one fails, so only one complaint is printed.
    if (!load(argv[2], &text, a.get()) || !load(argv[3], &other, b.get())) return 1;
    print(scene_report_diff(*a, *b));
    return 0;
  }
  if (command == "pack" && argc == 4) {
    std::ifstream in(argv[2], std::ios::binary);
    std::stringstream json;
    json << in.rdbuf();
    // Catches an input that could not be opened, before its empty text reaches the parser.
    if (!in) {
      std::fprintf(stderr, "tavro8-scene: %s: cannot read\n", argv[2]);
      return 1;
    }
    // Parsed only to validate: `a` is not used afterwards, and the JSON text itself is what gets
    // written. A document that fails here leaves the output path untouched.
    const SceneCheck check = scene_document_parse(json.str().c_str(), a.get());
    if (check != SCENE_OK) {
      std::fprintf(stderr, "tavro8-scene: %s: not a valid scene document\n", argv[2]);
      return 1;
    }
    const SceneSaved saved = scene_file_write(argv[3], json.str());
    if (saved.status != SCENE_IO_OK) {
      std::fprintf(stderr, "tavro8-scene: %s: %s\n", argv[3], saved.reason.c_str());
      return 1;
    }
    return 0;
  }
  // Reached by an unknown command, a wrong number of arguments or no command at all.
  std::fputs(usage_scene_text(), stderr);
  return 1;
}
