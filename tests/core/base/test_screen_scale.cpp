#include <gtest/gtest.h>

#include "core/base/screen_scale.h"

namespace {

TEST(ScreenScale, LargestStepAtWhichTheFramedWindowFits) {
  struct Case {
    int width, height;
    double scale;
  } cases[] = {
      {1920, 1080 - 40, 1.25},  // full HD with a panel: 1600 x 1000 fits, 1920 x 1200 does not
      {1920, 1200, 1.25},       // 1.5 would fill it exactly, leaving no room for the frame
      {2560, 1440 - 32, 1.5},   // height decides: 1400 and the frame do not fit 1408
      {2560, 1600, 1.75},       // width decides: 2560 and the frame do not fit 2560
      {3840, 2160 - 48, 2.0},   // no step above 2, however large the screen
      {2568, 1640, 2.0},        // exactly enough
      {2567, 1640, 1.75},       // one pixel short in width
      {2568, 1639, 1.75},       // one pixel short in height
      {1366, 768, 1.0},         // smaller than the window: 1, maximised
      {0, 0, 1.0},
  };
  for (const Case& c : cases) EXPECT_EQ(screen_scale_pick(c.width, c.height, 1280, 800), c.scale) << c.width << "x" << c.height;
}

}  // namespace
