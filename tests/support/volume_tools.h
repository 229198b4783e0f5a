#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The real FAT tools (mtools, fsck.fat) and the volume builder, for tests that check
// our reader against them or need volumes of their own.

struct CommandResult {
  int status = -1;  // exit status, -1 when the command could not run or was killed
  std::string out;  // standard output, bytes as they came
};
// Runs argv[0] with the arguments; standard error is discarded.
CommandResult run_command(const std::vector<std::string>& argv);

// A volume built by the program's own builder from `files` (path in the volume → bytes;
// a path ending in '/' makes an empty folder). Empty on failure.
std::vector<uint8_t> build_test_volume(const std::map<std::string, std::string>& files);

// The built volume file of this build tree.
std::vector<uint8_t> read_file_bytes(const std::string& path);

// "::/path" targets of mtools for an image file whose partition starts at sector 1.
std::string mtools_image(const std::string& image_path);

// Everything our reader finds on the mounted volume: folder paths ("/RES/", with the
// slash), file paths ("/RES/IMG_X.PNG") and each file's bytes. Enters each folder once
// (a broken volume may link a folder back to an ancestor), at most 16 deep, and reads at
// most 4 MB per file, so a broken volume cannot keep it walking.
#include <set>

#include "core/resources/fat.h"
struct VolumeWalk {
  std::vector<std::string> paths;
  std::map<std::string, std::vector<uint8_t>> files;
  std::set<uint32_t> entered;  // first clusters of the folders walked
};
FatResult walk_volume(VolumeWalk* walk, const std::string& folder = "");
