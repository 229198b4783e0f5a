/*
 * Sends console output to a temporary file and checks that info lines need log_level 3, while
 * plain lines come through at 2.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/app_state.h"
#include "platform/console.h"

namespace {

std::string captured(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  for (int c; (c = std::fgetc(f)) != EOF;) s.push_back(static_cast<char>(c));
  return s;
}

TEST(Console, InfoLinesOnlyAboveLevelTwo) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  console_set_stream(f);
  log_level = 2;
  console_info("[INFO] u-disk plugged!\n");
  console_line("read finished!");
  console_printf("local device: %s\r\n", "false");
  log_level = 3;
  console_info("[INFO] got playing file: %s\n", "a.mp3");
  // Detached before the file is closed, so the console keeps no pointer to it.
  console_set_stream(nullptr);
  log_level = 0;
  EXPECT_EQ(captured(f), "read finished!\nlocal device: false\r\n[INFO] got playing file: a.mp3\n");
  std::fclose(f);
}

}  // namespace
