/*
 * Checks INI editing on plain strings, then the stored language through a real file in a temporary
 * folder. The fixture points the global settings_file_path at that file and clears the locale
 * variables, so a result depends only on what the test itself wrote or set. Tests write raw bytes,
 * read the language back through language(), and compare the whole file after a set to see that
 * nothing else changed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>
#include <string>

#include "core/base/ini_file.h"
#include "core/base/settings_file.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps \r\n as it is. A file that cannot be opened reads as an empty string instead
// of raising an error.
std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_all(const fs::path& p, const std::string& s) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << s;
}

TEST(IniText, GetFindsKeysOfTheRightSectionOnly) {
  // Holds zero bytes, so the table passes its length, less the closing zero. Taken as a C string
  // it would be empty, since its first byte is zero.
  static const char binary[] = "\x00\xff[app]\x01\n[app]\nLANG=en\n\x00\x00";
  struct Case {
    std::string text;
    bool found;
    const char* value;
  } cases[] = {
      {"", false, ""},
      {"[app]\nLANG=en\n", true, "en"},
      {"[APP]\r\n lang = zh-cn \r\n", true, "zh-cn"},
      {"LANG=en\n[app]\n", false, ""},           // before any section
      {"[other]\nLANG=en\n[app]\nX=1\n", false, ""},
      {"[app]\n;LANG=en\nLANG=\"zh-cn\"\n", true, "zh-cn"},
      {"[app]\nLANG=\n", true, ""},
      {"[app\nLANG=en\n", false, ""},            // broken header opens no section
      {std::string(binary, sizeof binary - 1), true, "en"},
  };
  for (const Case& c : cases) {
    std::string value;
    EXPECT_EQ(ini_text_get(c.text, "app", "LANG", &value), c.found) << c.text;
    if (c.found) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// The key takes the caller's spelling while the header and line endings stay:
// "[App]\r\nlang=zh-cn" becomes "[App]\r\nLANG=en". A new key goes after the section's last entry,
// ahead of the blank line before the next section.
TEST(IniText, SetReplacesOrAddsAndKeepsEverythingElse) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"", "[app]\nLANG=en\n"},
      {"[app]\nLANG=zh-cn\n", "[app]\nLANG=en\n"},
      {"[net]\nip=1\n", "[net]\nip=1\n\n[app]\nLANG=en\n"},
      {"[app]\nX=1\n\n[net]\nip=1\n", "[app]\nX=1\nLANG=en\n\n[net]\nip=1\n"},
      {"; note\r\n[App]\r\nlang=zh-cn\r\nY=2\r\n", "; note\r\n[App]\r\nLANG=en\r\nY=2\r\n"},
      {"garbage line\n[app]\n", "garbage line\n[app]\nLANG=en\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(ini_text_set(c.before, "app", "LANG", "en"), c.after) << c.before;
}

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tavro8_settings_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    path_ = (dir_ / "nativecfg.ini").string();
    // Only the pointer is stored, so path_ must keep its text until TearDown points the global at
    // a literal again.
    settings_file_path = path_.c_str();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      // Copied into a string, because the pointer from getenv may not survive the unsetenv below.
      // A variable that was not set gets no entry, and TearDown then leaves it unset.
      if (const char* v = std::getenv(name)) saved_[name] = v;
      unsetenv(name);
    }
  }
  void TearDown() override {
    settings_file_path = "./nativecfg.ini";
    fs::remove_all(dir_);
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      unsetenv(name);
      if (saved_.count(name)) setenv(name, saved_[name].c_str(), 1);
    }
  }
  std::string language() {
    char buffer[12];
    settings_get_language(buffer, sizeof buffer);
    return buffer;
  }
  fs::path dir_;
  std::string path_;
  std::map<std::string, std::string> saved_;
};

TEST_F(SettingsFile, WithoutAValueTheLocaleDecides) {
  struct Case {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, "en"},
      {nullptr, nullptr, "zh_CN.UTF-8", "zh-cn"},
      {nullptr, nullptr, "zh_CN", "zh-cn"},
      {nullptr, nullptr, "zh_TW.UTF-8", "en"},
      {nullptr, nullptr, "zh_CNX", "en"},
      {nullptr, "zh_CN.UTF-8", "en_US.UTF-8", "zh-cn"},
      {"en_GB.UTF-8", nullptr, "zh_CN.UTF-8", "en"},  // LC_ALL wins
      {"", nullptr, "zh_CN.UTF-8", "zh-cn"},          // set but empty counts as unset
  };
  for (const Case& c : cases) {
    // Sets or unsets all three names for each row, so no value leaks in from the row before.
    for (auto [name, value] : {std::pair{"LC_ALL", c.lc_all}, {"LC_MESSAGES", c.lc_messages}, {"LANG", c.lang}}) {
      if (value) setenv(name, value, 1);
      else unsetenv(name);
    }
    EXPECT_EQ(language(), c.expected) << (c.lang ? c.lang : "-");
  }
}

TEST_F(SettingsFile, StoredValueWinsAndEmptyValueFallsBack) {
  setenv("LANG", "zh_CN.UTF-8", 1);
  write_all(path_, "[app]\nLANG=en\n");
  EXPECT_EQ(language(), "en");
  write_all(path_, "[app]\nLANG=\n");
  EXPECT_EQ(language(), "zh-cn");
  // With LANG gone the fallback would be "en", so "zh-cn" below can only come from the file.
  unsetenv("LANG");
  write_all(path_, "[app]\nLANG=zh-cn\n");
  EXPECT_EQ(language(), "zh-cn");
}

TEST_F(SettingsFile, ValueIsCutToTheBuffer) {
  write_all(path_, "[app]\nLANG=abcdefghijklmnop\n");
  // Room for four characters and the closing zero, hence "abcd".
  char small[5];
  settings_get_language(small, sizeof small);
  EXPECT_STREQ(small, "abcd");
}

TEST_F(SettingsFile, MalformedOrBinaryFilesGiveTheDefault) {
  std::string binary;
  // 131 is odd, so each run of 256 steps yields every byte value once, newlines and brackets
  // included; 4096 bytes make 16 such runs.
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 131) & 0xFF));
  for (const std::string& content : {binary, std::string("[app"), std::string("\n\n\n"), std::string("[app]\nLANG")}) {
    write_all(path_, content);
    EXPECT_EQ(language(), "en");
  }
  fs::remove(path_);
  fs::create_directory(path_);  // a directory where the file should be
  EXPECT_EQ(language(), "en");
  EXPECT_FALSE(settings_set_language("zh-cn"));
  fs::remove(path_);
}

TEST_F(SettingsFile, SetCreatesTheFileAndKeepsOtherSectionsAndKeys) {
  ASSERT_TRUE(settings_set_language("zh-cn"));
  EXPECT_EQ(read_all(path_), "[app]\nLANG=zh-cn\n");
  EXPECT_EQ(language(), "zh-cn");

  write_all(path_, "[net]\nip=10.0.0.9\n[app]\nTHEME=dark\nLANG=zh-cn\n");
  ASSERT_TRUE(settings_set_language("en"));
  EXPECT_EQ(read_all(path_), "[net]\nip=10.0.0.9\n[app]\nTHEME=dark\nLANG=en\n");
  EXPECT_FALSE(fs::exists(path_ + ".new"));
}

}  // namespace
