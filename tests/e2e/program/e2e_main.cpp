// The whole program inside the test process: Qt's offscreen platform on a desktop-sized
// screen, so the window opens at its normal 1280 x 800 (the platform's default screen is
// smaller, which would maximise it).
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen:configfile=" TAVRO8_OFFSCREEN_SCREEN, 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
