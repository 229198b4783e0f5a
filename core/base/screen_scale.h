#pragma once
#include <cstdint>

// The scale at which the whole screen is drawn when TAVRO8_SCALE does not name one: the
// largest of 1, 1.25, 1.5, 1.75 and 2 at which the window, with room for the frame the
// window manager adds, still fits the available area of the primary screen (all in the
// desktop's own logical pixels). 1 when even that does not fit (the window then opens
// maximised).
constexpr int SCALE_FRAME_WIDTH = 8;    // room left for the frame's sides
constexpr int SCALE_FRAME_HEIGHT = 40;  // room left for the title bar and the frame's bottom

double screen_scale_pick(int available_width, int available_height, int client_width, int client_height);

// ---- the surface in a window of any size ----
// The client x height surface fills the window as far as it can keeping its proportions:
// bars of the background colour fill the rest at the sides or at the top and bottom.
struct Letterbox {
  double scale = 1;  // window pixels per surface pixel
  // The window in surface-sized units (window pixels / scale, rounded, as the toolkit
  // rounds a window's size) and the surface's top-left corner in it.
  int window_width = 0, window_height = 0;
  int x = 0, y = 0;
};
// The fit for a window of window_width x window_height pixels; scale 1 and no offset for an
// empty window.
Letterbox screen_letterbox(int window_width, int window_height, int client_width, int client_height);
// Where a point of the window (in window pixels) lies on the surface (in surface pixels);
// false on a bar.
bool screen_letterbox_map(const Letterbox& box, double window_x, double window_y, int client_width,
                          int client_height, double* x, double* y);

// ---- the window's remembered place ----
enum WindowState : uint8_t { WINDOW_NORMAL, WINDOW_MAXIMISED, WINDOW_FULL_SCREEN };
// The window's normal place (its client area in the desktop's device pixels) and its state.
struct WindowPlacement {
  int x = 0, y = 0, width = 0, height = 0;
  WindowState state = WINDOW_NORMAL;
};
constexpr int WINDOW_MIN_SIDE = 160;     // smaller remembered sizes are not taken
constexpr int WINDOW_MAX_SIDE = 16384;   // nor larger ones or positions further out
// The settings file's texts ("x,y,width,height" and "normal" / "maximised" / "full") and
// back; parsing refuses anything out of range.
bool window_placement_parse(const char* geometry, const char* state, WindowPlacement* out);
void window_placement_format(const WindowPlacement& p, char* geometry, int size, const char** state);
// The record in the settings file (section "window"); false when there is none or it is bad.
bool settings_get_window(WindowPlacement* out);
bool settings_set_window(const WindowPlacement& p);
