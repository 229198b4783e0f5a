/*
 * Holds two global image records that start with only a name; builtin_images_complete points each
 * at its linked-in PNG bytes, then parses the dimensions out of them.
 */
#include "assets/volume/builtin_images.h"

#include <cstring>
#include <initializer_list>

#include "assets/volume/volume.h"

BuiltinImage builtin_png_icon_back = {"png_icon_back.png", nullptr, 0, 0, 0};
BuiltinImage builtin_png_pc_conn = {"png_pc_conn.png", nullptr, 0, 0, 0};

bool png_header_size(const uint8_t* data, size_t size, int* width, int* height) {
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Signature, then the first chunk: length 13, type "IHDR", width and height big-endian.
  if (!data || size < 24 || std::memcmp(data, signature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
    return false;
  auto be32 = [](const uint8_t* p) {
    // Widened first, since a byte of 0x80 or more shifted by 24 would overflow int; 00 00 01 40
    // gives 320.
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
  };
  const uint32_t w = be32(data + 16), h = be32(data + 20);
  // The upper bound keeps the int casts from turning negative.
  if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
  if (width) *width = static_cast<int>(w);
  if (height) *height = static_cast<int>(h);
  return true;
}

void builtin_images_complete() {
  builtin_png_icon_back.data = builtin_png_icon_back_data(&builtin_png_icon_back.size);
  builtin_png_pc_conn.data = builtin_png_pc_conn_data(&builtin_png_pc_conn.size);
  // A rejected header leaves width and height as they were.
  for (BuiltinImage* image : {&builtin_png_icon_back, &builtin_png_pc_conn})
    png_header_size(image->data, image->size, &image->width, &image->height);
}
