#pragma once

// The scale at which the whole screen is drawn when TAVRO8_SCALE does not name one: the
// largest of 1, 1.25, 1.5, 1.75 and 2 at which the window, with room for the frame the
// window manager adds, still fits the available area of the primary screen (all in the
// desktop's own logical pixels). 1 when even that does not fit (the window then opens
// maximised).
constexpr int SCALE_FRAME_WIDTH = 8;    // room left for the frame's sides
constexpr int SCALE_FRAME_HEIGHT = 40;  // room left for the title bar and the frame's bottom

double screen_scale_pick(int available_width, int available_height, int client_width, int client_height);
