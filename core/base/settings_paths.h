#pragma once
#include <string>

#include "core/base/env_config.h"

// Where the program keeps its files.
//
// Run from the build tree it keeps what it always did: the settings file "nativecfg.ini"
// in the working directory and the preset file in the temporary folder. Installed, it
// never writes into the working directory of whoever started it: the settings file lives
// in $XDG_CONFIG_HOME/tavro8/ (default ~/.config/tavro8/), the preset file in
// $XDG_CACHE_HOME/tavro8/ (default ~/.cache/tavro8/).
//
// "Installed" means: the executable sits in a folder bin/ whose sibling share/ holds the
// program's desktop entry (share/applications/tavro8.desktop), which an install puts
// there and a build tree never has. A compile-time prefix would not do: `cmake --install
// --prefix` and the package choose the prefix after the build.

constexpr const char* SETTINGS_FILE_NAME = "nativecfg.ini";
constexpr const char* SETTINGS_FOLDER_NAME = "tavro8";
constexpr const char* SETTINGS_DESKTOP_ENTRY = "share/applications/tavro8.desktop";

struct SettingsPaths {
  bool installed = false;
  std::string settings_file;  // the settings file in force
  std::string carry_from;     // installed: the working directory's settings file, carried over once
  std::string cache_folder;   // folder of the preset file; empty: the temporary folder
};

// Whether `executable` (an absolute path) is an installed copy; `exists` tells whether a
// file is there.
bool settings_paths_installed(const std::string& executable, bool (*exists)(const std::string& path));

// The places for an installed or a build-tree program. XDG_CONFIG_HOME and XDG_CACHE_HOME
// count only when absolute, as the XDG rules say; without them and without HOME the
// installed program falls back to the build tree's places.
SettingsPaths settings_paths_resolve(bool installed, EnvLookup lookup);

enum CarryResult { CARRY_NOTHING, CARRY_DONE, CARRY_FAILED };
// Copies the settings file `from` to `to` when `to` does not exist yet (creating its
// folders); an existing `to` is never overwritten, so the copy happens once.
CarryResult settings_paths_carry_over(const std::string& from, const std::string& to);

// Puts the places in force: for an installed program creates the folders, carries the old
// settings file over and points the settings file and the preset file at them (a build-tree
// program keeps the settings file path it has). False when a folder cannot be made (the
// places then stay the build tree's ones).
bool settings_paths_apply(const SettingsPaths& paths);

// All of it for the running program at start-up: is it installed, its places, applied.
bool settings_paths_setup(EnvLookup lookup);

// The folder of the preset file in force; empty: the temporary folder.
const std::string& settings_cache_folder();

// The running program's own executable (empty when it cannot be told).
std::string settings_paths_executable();
