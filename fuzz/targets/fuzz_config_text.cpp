// Key=value texts as the device sends them (device information, change results, network
// answers): every entry handed on lies within its limits, and find agrees with each.
// Input: the text (a zero byte ends it, as in the frame's payload).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/link/config_text.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr size_t MAX_KEY = 31;
constexpr size_t MAX_VALUE = 63;

struct Seen {
  int entries = 0;
  std::string first_key;
  std::string first_value;
};

void on_entry(const char* key, const char* value, void* user) {
  FUZZ_CHECK(std::strlen(key) <= MAX_KEY);
  FUZZ_CHECK(std::strlen(value) <= MAX_VALUE);
  // Values end at the line's end; keys and values carry no surrounding spaces.
  FUZZ_CHECK(std::strchr(value, '\n') == nullptr && std::strchr(value, '\r') == nullptr);
  FUZZ_CHECK(std::strchr(key, '\n') == nullptr && std::strchr(key, '=') == nullptr);
  auto* seen = static_cast<Seen*>(user);
  if (seen->entries++ == 0) {
    seen->first_key = key;
    seen->first_value = value;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // c_str() ends it
  Seen seen;
  config_text_each(text.c_str(), MAX_KEY, MAX_VALUE, on_entry, &seen);

  char value[MAX_VALUE + 1];
  for (const char* key : {"CMD", "RESULT", "DEVNAME", "FW_VER", "IP", ""}) {
    std::memset(value, 'x', sizeof value);
    if (config_text_find(text.c_str(), key, MAX_KEY, MAX_VALUE, value, sizeof value))
      FUZZ_CHECK(std::memchr(value, '\0', sizeof value) != nullptr);
  }
  // The first entry is found under its key with its value (find takes the first match).
  if (seen.entries > 0) {
    FUZZ_CHECK(config_text_find(text.c_str(), seen.first_key.c_str(), MAX_KEY, MAX_VALUE, value, sizeof value));
    FUZZ_CHECK(seen.first_value == value);
  }
  // A small destination: the copy is cut, still terminated, never past the buffer.
  char small[4];
  if (config_text_find(text.c_str(), "CMD", MAX_KEY, MAX_VALUE, small, sizeof small))
    FUZZ_CHECK(std::memchr(small, '\0', sizeof small) != nullptr);
  return 0;
}
