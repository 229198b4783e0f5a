/*
 * Helpers for tests that need FAT volumes from outside the reader and a listing of what the reader
 * finds in them. build_test_volume writes the given files into a temporary folder tree, has
 * run_command start the Python builder on it and returns the image's bytes. walk_volume goes the
 * other way: it lists the mounted volume through the fat_ calls, descending with walk_folder.
 * Failures come back as an exit status, an empty vector or a FatResult, so the calling test
 * decides what to make of them.
 */
#include "support/volume_tools.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

CommandResult run_command(const std::vector<std::string>& argv) {
  CommandResult result;
  int pipe_fds[2];
  if (argv.empty() || pipe(pipe_fds) != 0) return result;
  const pid_t pid = fork();
  if (pid < 0) return result;
  if (pid == 0) {
    dup2(pipe_fds[1], 1);
    const int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) dup2(null_fd, 2);
    close(pipe_fds[0]);
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // execv does not search PATH, so argv[0] has to be a path. When it fails, the child ends with
    // status 127.
    execv(args[0], args.data());
    _exit(127);
  }
  // While the parent holds a write end open, the read loop below would not see end of file.
  close(pipe_fds[1]);
  char buffer[65536];
  // The pipe is emptied before waitpid: a child with more output than the pipe holds would block
  // and not exit.
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) result.out.append(buffer, static_cast<size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::vector<uint8_t> read_file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> build_test_volume(const std::map<std::string, std::string>& files) {
  static int serial = 0;
  const fs::path dir = fs::temp_directory_path() / ("tavro8_vol_" + std::to_string(getpid()) + "_" +
                                                    std::to_string(serial++));
  fs::remove_all(dir);
  const fs::path tree = dir / "tree";
  fs::create_directories(tree);
  for (const auto& [path, bytes] : files) {
    if (!path.empty() && path.back() == '/') {
      fs::create_directories(tree / path);
      continue;
    }
    fs::create_directories((tree / path).parent_path());
    std::ofstream(tree / path, std::ios::binary) << bytes;
  }
  const std::string image = (dir / "volume.img").string();
  const CommandResult r = run_command({TAVRO8_PYTHON, TAVRO8_BUILD_VOLUME, image, tree.string(), TAVRO8_MKFS_FAT,
                                       TAVRO8_MMD, TAVRO8_MCOPY});
  std::vector<uint8_t> bytes;
  if (r.status == 0) bytes = read_file_bytes(image);
  fs::remove_all(dir);
  return bytes;
}

std::string mtools_image(const std::string& image_path) { return image_path + "@@512"; }

namespace {

FatResult walk_folder(VolumeWalk* walk, const std::string& folder, int depth) {
  if (depth > 16) return FAT_OK;
  FatDir dir;
  if (FatResult r = fat_opendir(&dir, ("0:" + folder).c_str()); r != FAT_OK) return r;
  // Shared by every level of the recursion, which keeps it off the stack. A deeper call overwrites
  // it, so the name is copied out before descending.
  static FatEntry entry;
  for (int n = 0; n < 70000; ++n) {
    if (FatResult r = fat_readdir(&dir, &entry); r != FAT_OK) return r;
    if (entry.short_name[0] == '\0') break;
    const std::string name = entry.name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    if (fat_entry_is_dir(entry)) {
      walk->paths.push_back(path + "/");
      // insert() reports false for a cluster already entered, so a folder linked twice is listed
      // twice but walked once.
      if (entry.first_cluster == 0 || !walk->entered.insert(entry.first_cluster).second) continue;
      if (FatResult r = walk_folder(walk, path, depth + 1); r != FAT_OK) return r;
      continue;
    }
    walk->paths.push_back(path);
    FatFile file;
    if (FatResult r = fat_open(&file, ("0:" + path).c_str()); r != FAT_OK) return r;
    // 4u << 20 is 4194304 bytes; a longer file is cut there.
    std::vector<uint8_t> bytes(std::min<uint32_t>(fat_size(&file), 4u << 20));
    uint32_t got = 0;
    FatResult r = fat_read(&file, bytes.data(), static_cast<uint32_t>(bytes.size()), &got);
    fat_close(&file);
    if (r != FAT_OK) return r;
    bytes.resize(got);
    walk->files[path] = std::move(bytes);
  }
  fat_closedir(&dir);
  return FAT_OK;
}

}  // namespace

FatResult walk_volume(VolumeWalk* walk, const std::string& folder) { return walk_folder(walk, folder, 0); }
