/*
 * Sends console output to a temporary file. text() rereads it from the start and ends at its end,
 * so later prints are appended.
 */
#pragma once
#include <cstdio>
#include <string>

#include "core/base/console.h"

// Collects what the program prints while it lives.
class ConsoleCapture {
 public:
  ConsoleCapture() : file_(std::tmpfile()) { console_set_stream(file_); }
  ~ConsoleCapture() {
    // The console must let go of the file before it is closed.
    console_set_stream(nullptr);
    if (file_) std::fclose(file_);
  }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  // Everything printed so far.
  std::string text() {
    std::fflush(file_);
    std::rewind(file_);
    std::string s;
    for (int c; (c = std::fgetc(file_)) != EOF;) s.push_back(static_cast<char>(c));
    return s;
  }

 private:
  std::FILE* file_;
};
