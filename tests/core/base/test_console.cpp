/*
 * Checks that console_info() writes only when log_level is above 2, while console_line(), which
 * adds its own line end, and console_printf() also write at level 2.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/base/app_state.h"
#include "core/base/console.h"
#include "support/console_capture.h"

namespace {


TEST(Console, InfoLinesOnlyAboveLevelTwo) {
  ConsoleCapture console;
  log_level = 2;
  console_info("[INFO] u-disk plugged!\n");
  console_line("read finished!");
  console_printf("local device: %s\r\n", "false");
  log_level = 3;
  console_info("[INFO] got playing file: %s\n", "a.mp3");
  log_level = 0;
  EXPECT_EQ(console.text(), "read finished!\nlocal device: false\r\n[INFO] got playing file: a.mp3\n");
}

}  // namespace
