#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

#include "assets/volume/volume.h"
#include "ui/toolkit/fonts.h"

int main(int argc, char** argv) {
  // Widgets render offscreen unless told otherwise, so the tests need no display.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  // As at start-up: the resource volume mounted and its fonts made, so that widgets
  // render in the program's own font.
  res_mount_builtin();
  create_standard_fonts();
  QApplication::setFont(*font_20);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
