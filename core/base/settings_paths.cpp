/*
 * Decides at start-up where the settings and cache live. The location of the executable tells
 * whether the program is installed; if so, the folders come from the XDG variables or HOME, are
 * created, and receive a copy of the settings from the working directory. Only then is
 * settings_file_path redirected, so settings should be read after settings_paths_setup. If a step
 * before that fails, the path stays as it was.
 */
#include "core/base/settings_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/base/settings_file.h"

namespace {

// settings_file_path points into this string once the paths are applied, so it must live as long
// as the program and not change without the pointer being set again.
std::string g_settings_file;
std::string g_cache_folder;

std::string parent_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  // The root keeps its slash: "/bin" gives "/", while "/usr/bin" gives "/usr".
  return path.substr(0, slash == 0 ? 1 : slash);
}

std::string base_name(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An absolute, non-empty value of a variable, else empty.
std::string absolute(EnvLookup lookup, const char* name) {
  const char* value = lookup(name);
  return (value && value[0] == '/') ? std::string(value) : std::string();
}

// The XDG base folder named by `variable`, else HOME joined with `fallback`.
std::string xdg_base(EnvLookup lookup, const char* variable, const char* fallback) {
  std::string base = absolute(lookup, variable);
  if (!base.empty()) return base;
  const std::string home = absolute(lookup, "HOME");
  return home.empty() ? std::string() : home + "/" + fallback;
}

bool make_folders(const std::string& folder) {
  if (folder.empty()) return true;
  struct stat st{};
  if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  // Parents are made first; the recursion ends at a folder that exists or at an empty path.
  if (!make_folders(parent_of(folder))) return false;
  // EEXIST means something else created the name after the stat above, which is accepted. Mode
  // 0700 keeps the folder to its owner.
  return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool file_exists(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

bool settings_paths_installed(const std::string& executable, bool (*exists)(const std::string& path)) {
  const std::string folder = parent_of(executable);
  if (folder.empty() || base_name(folder) != "bin") return false;
  const std::string prefix = parent_of(folder);
  // For "/usr/bin/app" the prefix is "/usr". A root prefix is dropped so that the path does not
  // begin with two slashes.
  return exists((prefix == "/" ? std::string() : prefix) + "/" + SETTINGS_DESKTOP_ENTRY);
}

SettingsPaths settings_paths_resolve(bool installed, EnvLookup lookup) {
  SettingsPaths paths;
  paths.settings_file = std::string("./") + SETTINGS_FILE_NAME;
  if (!installed) return paths;
  const std::string config = xdg_base(lookup, "XDG_CONFIG_HOME", ".config");
  const std::string cache = xdg_base(lookup, "XDG_CACHE_HOME", ".cache");
  // Both folders are needed: if either is unknown, the result is the same as for a program that is
  // not installed.
  if (config.empty() || cache.empty()) return paths;
  paths.installed = true;
  // Must come before the next line, which overwrites the working directory path.
  paths.carry_from = paths.settings_file;
  paths.settings_file = config + "/" + SETTINGS_FOLDER_NAME + "/" + SETTINGS_FILE_NAME;
  paths.cache_folder = cache + "/" + SETTINGS_FOLDER_NAME;
  return paths;
}

CarryResult settings_paths_carry_over(const std::string& from, const std::string& to) {
  // An existing target is never overwritten, so settings changed since the first copy survive
  // later starts.
  if (from.empty() || file_exists(to)) return CARRY_NOTHING;
  std::ifstream in(from, std::ios::binary);
  if (!in) return CARRY_NOTHING;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad() || !make_folders(parent_of(to))) return CARRY_FAILED;
  // Written beside the target and renamed, so a half-written copy never counts as done.
  const std::string temp = to + ".new";
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing writes out what is still buffered, so the check below also sees errors from that last
  // write.
  out.close();
  if (!out || std::rename(temp.c_str(), to.c_str()) != 0) {
    std::remove(temp.c_str());
    return CARRY_FAILED;
  }
  return CARRY_DONE;
}

bool settings_paths_apply(const SettingsPaths& paths) {
  g_cache_folder.clear();
  if (!paths.installed) return true;
  if (!make_folders(parent_of(paths.settings_file)) || !make_folders(paths.cache_folder)) return false;
  // The result does not stop the switch: after a failed copy the new path is used all the same,
  // and a later start tries again while no file exists there.
  settings_paths_carry_over(paths.carry_from, paths.settings_file);
  g_settings_file = paths.settings_file;
  g_cache_folder = paths.cache_folder;
  // Taken from the global, since paths may be a temporary, and after the assignment, which may
  // move the characters.
  settings_file_path = g_settings_file.c_str();
  return true;
}

bool settings_paths_setup(EnvLookup lookup) {
  const bool installed = settings_paths_installed(settings_paths_executable(), file_exists);
  return settings_paths_apply(settings_paths_resolve(installed, lookup));
}

const std::string& settings_cache_folder() { return g_cache_folder; }

std::string settings_paths_executable() {
  char buffer[4096];
  // readlink adds no terminator, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // An empty path has no parent folder, so the program then counts as not installed.
  if (n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(n));
}
