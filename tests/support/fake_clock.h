#pragma once
#include <cstdint>

// Installs a fake tick source for its lifetime; time moves only when the test says so.
class FakeClock {
 public:
  explicit FakeClock(uint32_t start = 1000);
  ~FakeClock();
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  void advance(uint32_t ms);
  void set(uint32_t now);
  uint32_t now() const;
};
