/*
 * Checks where settings and cached files live: whether an executable counts as installed, which
 * paths follow from the environment, how an existing settings file is carried over, and what
 * applying the paths changes. The first two tests run on fakes, g_env for the environment and
 * g_files for the disk; the others use real files in a temporary folder. settings_paths_resolve
 * turns the installed flag and the variables into a SettingsPaths, which settings_paths_apply then
 * makes effective for the settings and preset calls. The fixture resets that global state after
 * each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "core/base/settings_file.h"
#include "core/base/settings_paths.h"
#include "core/model/defaults.h"

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> g_env;
std::set<std::string> g_files;

// Returns a pointer into g_env, good only until the map is assigned again. A variable stored as ""
// comes back as an empty string, not as nullptr, so the rows can tell empty from unset.
const char* fake_lookup(const char* name) {
  auto it = g_env.find(name);
  return it == g_env.end() ? nullptr : it->second.c_str();
}

// Matches the exact text, so an equivalent spelling such as "/usr/bin/../share/..." would not be
// found.
bool fake_exists(const std::string& path) { return g_files.count(path) != 0; }

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_all(const fs::path& p, const std::string& s) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << s;
}

TEST(SettingsPaths, InstalledOnlyBesideTheInstalledDesktopEntry) {
  // The entry under /work is there on purpose: it shows that /work/build and /work/sbin are
  // refused for their folder name and not for a lacking desktop entry.
  g_files = {"/usr/share/applications/tavro8.desktop", "/tmp/x/stage/usr/share/applications/tavro8.desktop",
             "/share/applications/tavro8.desktop", "/work/share/applications/tavro8.desktop"};
  struct Case {
    const char* executable;
    bool installed;
  } cases[] = {
      {"/usr/bin/tavro8", true},
      {"/tmp/x/stage/usr/bin/tavro8", true},  // a package unpacked into a folder
      {"/bin/tavro8", true},
      {"/usr/local/bin/tavro8", false},  // no desktop entry under that prefix
      {"/work/build/tavro8", false},     // the build tree: not in a bin/ folder
      {"/work/tests/tavro8", false},
      {"/work/sbin/tavro8", false},      // share/ beside it, but the folder is not bin/
      {"tavro8", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(settings_paths_installed(c.executable, fake_exists), c.installed) << c.executable;
}

TEST(SettingsPaths, PlacesFollowTheXdgVariablesThenHome) {
  struct Case {
    const char* what;
    bool installed;
    std::map<std::string, std::string> env;
    // Expected outcome, which can be false for an installed program: both places must be known.
    // With XDG_CONFIG_HOME alone the cache has no place, so the settings file falls back to the
    // working directory too.
    bool xdg;
    const char* settings_file;
    const char* cache_folder;
  } cases[] = {
      {"build tree", false, {{"HOME", "/home/a"}, {"XDG_CONFIG_HOME", "/cfg"}}, false, "./nativecfg.ini", ""},
      {"XDG set", true, {{"HOME", "/home/a"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_CACHE_HOME", "/cache"}}, true,
       "/cfg/tavro8/nativecfg.ini", "/cache/tavro8"},
      {"HOME only", true, {{"HOME", "/home/a"}}, true, "/home/a/.config/tavro8/nativecfg.ini",
       "/home/a/.cache/tavro8"},
      {"XDG empty counts as unset", true, {{"HOME", "/home/a"}, {"XDG_CONFIG_HOME", ""}, {"XDG_CACHE_HOME", ""}},
       true, "/home/a/.config/tavro8/nativecfg.ini", "/home/a/.cache/tavro8"},
      {"relative XDG is ignored", true, {{"HOME", "/home/a"}, {"XDG_CONFIG_HOME", "cfg"}}, true,
       "/home/a/.config/tavro8/nativecfg.ini", "/home/a/.cache/tavro8"},
      {"XDG without HOME", true, {{"XDG_CONFIG_HOME", "/cfg"}, {"XDG_CACHE_HOME", "/cache"}}, true,
       "/cfg/tavro8/nativecfg.ini", "/cache/tavro8"},
      {"nothing to go by", true, {}, false, "./nativecfg.ini", ""},
      {"cache unknown", true, {{"XDG_CONFIG_HOME", "/cfg"}}, false, "./nativecfg.ini", ""},
  };
  for (const Case& c : cases) {
    g_env = c.env;
    const SettingsPaths p = settings_paths_resolve(c.installed, fake_lookup);
    EXPECT_EQ(p.installed, c.xdg) << c.what;
    EXPECT_EQ(p.settings_file, c.settings_file) << c.what;
    EXPECT_EQ(p.cache_folder, c.cache_folder) << c.what;
    EXPECT_EQ(p.carry_from, c.xdg ? "./nativecfg.ini" : "") << c.what;
  }
}

class SettingsPlaces : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tavro8_places_" + std::to_string(getpid()));
    // A folder left by an earlier run with the same process number would upset the checks that
    // nothing exists yet.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "work");
    old_path_ = settings_file_path;
  }
  void TearDown() override {
    settings_paths_apply(SettingsPaths{});
    // Comes after the apply, so that whatever the apply does to the pointer does not outlast the
    // test.
    settings_file_path = old_path_;
    fs::remove_all(dir_);
  }
  fs::path dir_;
  const char* old_path_ = nullptr;
};

TEST_F(SettingsPlaces, CarryOverHappensOnceAndNeverOverwrites) {
  const fs::path from = dir_ / "work" / "nativecfg.ini";
  // Neither cfg nor cfg/tavro8 exists yet, so a successful carry-over has to create the folders as
  // well.
  const fs::path to = dir_ / "cfg" / "tavro8" / "nativecfg.ini";
  // Nothing in the working directory: nothing to carry, nothing made.
  EXPECT_EQ(settings_paths_carry_over(from, to), CARRY_NOTHING);
  EXPECT_FALSE(fs::exists(to));

  write_all(from, "[app]\nLANG=en\n");
  EXPECT_EQ(settings_paths_carry_over(from, to), CARRY_DONE);
  EXPECT_EQ(read_all(to), "[app]\nLANG=en\n");

  // The working directory's file changes later: the carried copy stays the user's.
  write_all(from, "[app]\nLANG=zh-cn\n");
  // CARRY_NOTHING covers two cases: no source file, as at the start, and a target that already
  // exists, as here.
  EXPECT_EQ(settings_paths_carry_over(from, to), CARRY_NOTHING);
  EXPECT_EQ(read_all(to), "[app]\nLANG=en\n");
  EXPECT_FALSE(fs::exists(to.string() + ".new"));

  // A folder where the target's folder should be: reported, nothing half-written.
  write_all(dir_ / "blocked", "a file");
  // "blocked" is a plain file, so no folder can be made beneath it. The source does exist, which
  // is why the answer is CARRY_FAILED and not CARRY_NOTHING.
  EXPECT_EQ(settings_paths_carry_over(from, dir_ / "blocked" / "tavro8" / "nativecfg.ini"), CARRY_FAILED);
}

TEST_F(SettingsPlaces, BuildTreeKeepsTheWorkingDirectoryAndTheTemporaryFolder) {
  // Differs from the usual "./nativecfg.ini", so the check below can tell an untouched path from
  // one reset to the default.
  settings_file_path = "./elsewhere.ini";
  ASSERT_TRUE(settings_paths_apply(settings_paths_resolve(false, fake_lookup)));
  EXPECT_STREQ(settings_file_path, "./elsewhere.ini");
  EXPECT_EQ(settings_cache_folder(), "");
}

TEST_F(SettingsPlaces, ApplyPointsTheSettingsAndPresetFilesAtTheInstalledPlaces) {
  write_all(dir_ / "work" / "nativecfg.ini", "[app]\nLANG=en\n");
  // HOME lies inside the temporary folder and no XDG variable is set, so both places resolve to
  // .config and .cache below it and the real home stays untouched.
  g_env = {{"HOME", (dir_ / "home").string()}};
  SettingsPaths paths = settings_paths_resolve(true, fake_lookup);
  paths.carry_from = (dir_ / "work" / "nativecfg.ini").string();  // the working directory, made absolute
  ASSERT_TRUE(settings_paths_apply(paths));
  EXPECT_EQ(std::string(settings_file_path), (dir_ / "home/.config/tavro8/nativecfg.ini").string());
  EXPECT_EQ(settings_cache_folder(), (dir_ / "home/.cache/tavro8").string());
  EXPECT_TRUE(fs::is_directory(settings_cache_folder()));
  // The bare name ends up in the cache folder, which the apply has already created.
  ASSERT_TRUE(preset_file_sync("preset.bin"));
  EXPECT_EQ(fs::file_size(fs::path(settings_cache_folder()) / "preset.bin"), PRESET_FILE_SIZE);
  char code[12];
  settings_get_language(code, sizeof code);
  EXPECT_STREQ(code, "en");
  // A language chosen now goes to the new place, not into the working directory.
  ASSERT_TRUE(settings_set_language("zh-cn"));
  // The old file must keep "en": the carry-over copies it, and later changes go only to the copy.
  EXPECT_EQ(read_all(dir_ / "work" / "nativecfg.ini"), "[app]\nLANG=en\n");
  EXPECT_NE(read_all(settings_file_path).find("LANG=zh-cn"), std::string::npos);
}

}  // namespace
