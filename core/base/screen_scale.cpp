/*
 * Works out how large the surface is drawn and where it lies in the window, and keeps the window's
 * place in the settings file. A letterbox is computed once per window size and then used to turn
 * window points into surface points. The window's place passes through text in both directions,
 * and the range checks happen on the way in.
 */
#include "core/base/screen_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/base/ini_file.h"
#include "core/base/settings_file.h"

double screen_scale_pick(int available_width, int available_height, int client_width, int client_height) {
  // Must run from large to small, as the first fit is returned. A 1000x600 client in 1920x1080
  // fails at 1.75, since 1050 + 40 exceeds 1080, and gets 1.5.
  static constexpr double STEPS[] = {2.0, 1.75, 1.5, 1.25};
  for (double s : STEPS)
    if (client_width * s + SCALE_FRAME_WIDTH <= available_width && client_height * s + SCALE_FRAME_HEIGHT <= available_height)
      return s;
  return 1.0;
}

Letterbox screen_letterbox(int window_width, int window_height, int client_width, int client_height) {
  Letterbox box;
  box.window_width = client_width;
  box.window_height = client_height;
  // The scale stays 1 here, so screen_letterbox_map never divides by zero with this box.
  if (window_width <= 0 || window_height <= 0 || client_width <= 0 || client_height <= 0) return box;
  box.scale = std::min(double(window_width) / client_width, double(window_height) / client_height);
  // A 1920x1200 window and a 1000x600 surface give the scale 1.92, a size of 1000x625 and y = 12.
  // The max keeps rounding from making an offset negative.
  box.window_width = std::max(client_width, int(std::lround(window_width / box.scale)));
  box.window_height = std::max(client_height, int(std::lround(window_height / box.scale)));
  box.x = (box.window_width - client_width) / 2;
  box.y = (box.window_height - client_height) / 2;
  return box;
}

bool screen_letterbox_map(const Letterbox& box, double window_x, double window_y, int client_width,
                          int client_height, double* x, double* y) {
  *x = window_x / box.scale - box.x;
  *y = window_y / box.scale - box.y;
  // x and y are set even when the point is on a bar.
  return *x >= 0 && *y >= 0 && *x < client_width && *y < client_height;
}

namespace {
constexpr const char* WINDOW_SECTION = "window";
// Indexed by WindowState, so the order must follow that enum.
constexpr const char* STATE_NAMES[] = {"normal", "maximised", "full"};
}  // namespace

bool window_placement_parse(const char* geometry, const char* state, WindowPlacement* out) {
  if (!geometry || !state) return false;
  WindowPlacement p;
  int used = 0;
  // %n is not counted in the result of 4; it gives the place where reading stopped, so
  // "1,2,300,400x" is refused.
  if (std::sscanf(geometry, " %d , %d , %d , %d %n", &p.x, &p.y, &p.width, &p.height, &used) != 4 ||
      geometry[used] != '\0')
    return false;
  if (p.width < WINDOW_MIN_SIDE || p.height < WINDOW_MIN_SIDE || p.width > WINDOW_MAX_SIDE ||
      p.height > WINDOW_MAX_SIDE || std::abs(p.x) > WINDOW_MAX_SIDE || std::abs(p.y) > WINDOW_MAX_SIDE)
    return false;
  bool known = false;
  for (int i = 0; i < 3; ++i)
    if (std::strcmp(state, STATE_NAMES[i]) == 0) {
      p.state = static_cast<WindowState>(i);
      known = true;
    }
  if (!known) return false;
  *out = p;
  return true;
}

void window_placement_format(const WindowPlacement& p, char* geometry, int size, const char** state) {
  std::snprintf(geometry, size, "%d,%d,%d,%d", p.x, p.y, p.width, p.height);
  *state = STATE_NAMES[p.state <= WINDOW_FULL_SCREEN ? p.state : WINDOW_NORMAL];
}

bool settings_get_window(WindowPlacement* out) {
  std::string geometry, state;
  if (!ini_read(settings_file_path, WINDOW_SECTION, "GEOMETRY", &geometry)) return false;
  // A place stored without a state counts as a normal window.
  if (!ini_read(settings_file_path, WINDOW_SECTION, "STATE", &state)) state = STATE_NAMES[WINDOW_NORMAL];
  return window_placement_parse(geometry.c_str(), state.c_str(), out);
}

bool settings_set_window(const WindowPlacement& p) {
  // Four ints of up to 11 characters, three commas and the terminator need 48 bytes.
  char geometry[64];
  const char* state = nullptr;
  window_placement_format(p, geometry, sizeof geometry, &state);
  return ini_write(settings_file_path, WINDOW_SECTION, "GEOMETRY", geometry) &&
         ini_write(settings_file_path, WINDOW_SECTION, "STATE", state);
}
