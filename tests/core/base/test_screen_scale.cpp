#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/base/settings_file.h"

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

TEST(ScreenLetterbox, FitsKeepingProportionsWithBarsWhereTheShapesDiffer) {
  struct Case {
    int width, height;
    double scale;
    int window_width, window_height, x, y;
  } cases[] = {
      {1280, 800, 1.0, 1280, 800, 0, 0},      // the surface's own size
      {1920, 1200, 1.5, 1280, 800, 0, 0},     // larger, same shape: no bars
      {1600, 700, 0.875, 1829, 800, 274, 0},  // wide: bars at the sides (1828.57 rounds up)
      {800, 800, 0.625, 1280, 1280, 0, 240},  // square: bars above and below
      {2560, 1080, 1.35, 1896, 800, 308, 0},  // ultra-wide
      {1281, 800, 1.0, 1281, 800, 0, 0},      // one pixel wider: the odd pixel stays at the right
      {640, 1000, 0.5, 1280, 2000, 0, 600},   // portrait
      {0, 0, 1.0, 1280, 800, 0, 0},           // no window (yet)
  };
  for (const Case& c : cases) {
    const Letterbox box = screen_letterbox(c.width, c.height, 1280, 800);
    EXPECT_DOUBLE_EQ(box.scale, c.scale) << c.width << "x" << c.height;
    EXPECT_EQ(box.window_width, c.window_width) << c.width << "x" << c.height;
    EXPECT_EQ(box.window_height, c.window_height) << c.width << "x" << c.height;
    EXPECT_EQ(box.x, c.x) << c.width << "x" << c.height;
    EXPECT_EQ(box.y, c.y) << c.width << "x" << c.height;
  }
}

TEST(ScreenLetterbox, PointerPositionsMapOntoTheSurfaceAndBarsAreOffIt) {
  struct Case {
    int width, height;
    double wx, wy;  // in the window's pixels
    bool on;
    double x, y;  // on the surface
  } cases[] = {
      {1600, 700, 239.75, 0, true, 0, 0},          // the surface's top-left corner: 274 * 0.875
      {1600, 700, 239.5, 10, false, 0, 0},         // just left of it: the bar
      {1600, 700, 1359.75, 699, false, 0, 0},      // the right bar starts at (274 + 1280) * 0.875
      {1600, 700, 1359.0, 350, true, 1279.142857142857, 400},
      {1600, 700, 800, 350, true, 640.2857142857143, 400},  // the window's centre, half a pixel right of the surface's
      {1920, 1200, 960, 600, true, 640, 400},
      {1920, 1200, 1919.99, 1199.99, true, 1279.9933333333333, 799.9933333333333},
      {800, 800, 400, 149, false, 0, 0},           // the top bar (240 * 0.625 = 150)
      {800, 800, 400, 150, true, 640, 0},
  };
  for (const Case& c : cases) {
    const Letterbox box = screen_letterbox(c.width, c.height, 1280, 800);
    double x = -1, y = -1;
    EXPECT_EQ(screen_letterbox_map(box, c.wx, c.wy, 1280, 800, &x, &y), c.on) << c.width << "x" << c.height << " at " << c.wx << "," << c.wy;
    if (!c.on) continue;
    EXPECT_NEAR(x, c.x, 1e-9) << c.width << "x" << c.height << " at " << c.wx;
    EXPECT_NEAR(y, c.y, 1e-9) << c.width << "x" << c.height << " at " << c.wy;
  }
}

TEST(WindowPlacement, TextsParseOnlyWithinRange) {
  struct Case {
    const char* geometry;
    const char* state;
    bool ok;
    WindowPlacement want;
  } cases[] = {
      {"100,50,1600,700", "normal", true, {100, 50, 1600, 700, WINDOW_NORMAL}},
      {" -1920 , 0 , 1280 , 800 ", "maximised", true, {-1920, 0, 1280, 800, WINDOW_MAXIMISED}},
      {"0,0,3840,2160", "full", true, {0, 0, 3840, 2160, WINDOW_FULL_SCREEN}},
      {"0,0,160,160", "normal", true, {0, 0, 160, 160, WINDOW_NORMAL}},
      {"0,0,159,800", "normal", false, {}},      // too small to work in
      {"0,0,1280,16385", "normal", false, {}},   // larger than any screen
      {"99999,0,1280,800", "normal", false, {}},  // far off every screen
      {"0,0,1280", "normal", false, {}},
      {"0,0,1280,800,5", "normal", false, {}},
      {"0,0,1280x800", "normal", false, {}},
      {"a,b,c,d", "normal", false, {}},
      {"", "normal", false, {}},
      {"0,0,1280,800", "minimised", false, {}},
      {"0,0,1280,800", "", false, {}},
  };
  for (const Case& c : cases) {
    WindowPlacement p{7, 7, 7, 7, WINDOW_MAXIMISED};
    EXPECT_EQ(window_placement_parse(c.geometry, c.state, &p), c.ok) << c.geometry << " " << c.state;
    if (!c.ok) {
      EXPECT_EQ(p.x, 7) << "a refused text leaves the record alone";
      continue;
    }
    EXPECT_EQ(p.x, c.want.x);
    EXPECT_EQ(p.y, c.want.y);
    EXPECT_EQ(p.width, c.want.width);
    EXPECT_EQ(p.height, c.want.height);
    EXPECT_EQ(p.state, c.want.state);
  }
}

TEST(WindowPlacement, RoundTripsThroughTheSettingsFileBesideTheLanguage) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tavro8_window_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "nativecfg.ini").string();
  settings_file_path = path.c_str();
  WindowPlacement p;
  EXPECT_FALSE(settings_get_window(&p)) << "nothing stored yet";
  ASSERT_TRUE(settings_set_language("en"));
  for (const WindowPlacement& want : {WindowPlacement{-5, 30, 1600, 700, WINDOW_NORMAL},
                                      WindowPlacement{0, 0, 2560, 1440, WINDOW_FULL_SCREEN},
                                      WindowPlacement{10, 20, 1024, 640, WINDOW_MAXIMISED}}) {
    ASSERT_TRUE(settings_set_window(want));
    WindowPlacement got;
    ASSERT_TRUE(settings_get_window(&got));
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.state, want.state);
  }
  char language[12];
  settings_get_language(language, sizeof language);
  EXPECT_STREQ(language, "en");
  // A damaged record is no record: the window opens as on a first start.
  std::ofstream(path, std::ios::trunc) << "[app]\nLANG=en\n[window]\nGEOMETRY=0,0,20,20\nSTATE=normal\n";
  EXPECT_FALSE(settings_get_window(&p));
  std::ofstream(path, std::ios::trunc) << "[window]\nGEOMETRY=0,0,1280,800\n";
  EXPECT_TRUE(settings_get_window(&p)) << "without a state: normal";
  EXPECT_EQ(p.state, WINDOW_NORMAL);
  settings_file_path = "./nativecfg.ini";
  std::filesystem::remove_all(dir);
}

}  // namespace
