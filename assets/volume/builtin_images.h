#pragma once
#include <cstddef>
#include <cstdint>

// The two images compiled into the program as PNG data (besides their copies on the
// volume). Width and height are completed from each PNG header at start-up.
struct BuiltinImage {
  const char* name;
  const uint8_t* data;
  size_t size;
  int width;   // 0 until builtin_images_complete
  int height;
};

extern BuiltinImage builtin_png_icon_back;  // "png_icon_back.png"
extern BuiltinImage builtin_png_pc_conn;    // "png_pc_conn.png"

// Width and height from a PNG's IHDR chunk; false when the data is not a PNG header.
bool png_header_size(const uint8_t* data, size_t size, int* width, int* height);

// Fills in width and height of both images from their headers.
void builtin_images_complete();
