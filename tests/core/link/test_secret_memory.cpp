// Memory that held a key the device reported is wiped before it goes back to the heap.
// Every block handed to operator delete while a test watches is searched for the key.
// (Under AddressSanitizer, which owns the heap, the watch is off and the test skipped.)
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/base/ui_handlers.h"
#include "core/link/link_rx.h"
#include "core/link/protocol.h"
#include "support/fake_link.h"

#if defined(__SANITIZE_ADDRESS__)
#define TAVRO8_HEAP_WATCH 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRO8_HEAP_WATCH 0
#endif
#endif
#ifndef TAVRO8_HEAP_WATCH
#define TAVRO8_HEAP_WATCH 1
#endif

namespace {

std::atomic<const char*> g_needle{nullptr};  // watched while set
std::atomic<int> g_found{0};

[[maybe_unused]] void inspect(const void* block, size_t size) {
  const char* needle = g_needle.load(std::memory_order_relaxed);
  if (!needle || !block) return;
  if (memmem(block, size, needle, std::strlen(needle))) g_found.fetch_add(1);
}

}  // namespace

#if TAVRO8_HEAP_WATCH
void operator delete(void* block) noexcept {
  inspect(block, block ? malloc_usable_size(block) : 0);
  std::free(block);
}
void operator delete(void* block, std::size_t size) noexcept {
  inspect(block, size);
  std::free(block);
}
#endif

namespace {

TEST(SecretMemory, ReportedKeyIsWipedBeforeItsMemoryIsFreed) {
  if (!TAVRO8_HEAP_WATCH) GTEST_SKIP() << "the heap belongs to the sanitizer";
  fake_link::install();
  static std::string shown;
  ui_handlers.network_value = [](const char* key, const char* value) {
    if (std::strcmp(key, "AP_KEY") == 0) shown.assign(value);  // the page keeps it (masked)
  };
  // Longer than a string keeps in place, so that every copy of it lives on the heap.
  const char* key = "apkey-kq7mzp2w-fits-no-small-string";
  const std::string text = std::string("AP_SSID=mixer\nAP_KEY=") + key + "\nAPIP=192.168.4.1\n";
  fake_link::arrive(fake_link::frame(CMD_CONFIG_GET, fake_link::Bytes(text.begin(), text.end())));
  g_found = 0;
  g_needle = key;
  const int frames = link_receive();
  g_needle = nullptr;
  ui_handlers = {};
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(shown, key);
  EXPECT_EQ(g_found.load(), 0) << "freed blocks still held the key";
}

}  // namespace
