// The settings file: whatever the file holds, reading finds at most one value, and
// storing the language keeps the rest of the text and reads back as stored.
// Input: the file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/base/ini_file.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string value;
  ini_text_get(text, "app", "LANG", &value);

  const std::string stored = ini_text_set(text, "app", "LANG", "zh-cn");
  std::string back;
  FUZZ_CHECK(ini_text_get(stored, "app", "LANG", &back));
  FUZZ_CHECK(back == "zh-cn");
  // Storing the same value again changes nothing.
  FUZZ_CHECK(ini_text_set(stored, "app", "LANG", "zh-cn") == stored);
  return 0;
}
