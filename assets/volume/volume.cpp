/*
 * Turns the start and end symbols around linked-in bytes into pointers and sizes, without copying,
 * and mounts the volume from that same memory.
 */
#include "assets/volume/volume.h"

#include "core/resources/res_path.h"

// Defined by volume_data.S, which includes the files of the build tree.
extern "C" {
// Arrays, so each name is itself the address; a pointer declaration would read the data's first
// bytes as one.
extern uint8_t tavro8_volume_start[];
extern uint8_t tavro8_volume_end[];
extern const uint8_t tavro8_png_icon_back_start[];
extern const uint8_t tavro8_png_icon_back_end[];
extern const uint8_t tavro8_png_pc_conn_start[];
extern const uint8_t tavro8_png_pc_conn_end[];
}

uint8_t* resource_volume_data() { return tavro8_volume_start; }

size_t resource_volume_size() { return static_cast<size_t>(tavro8_volume_end - tavro8_volume_start); }

bool res_mount_builtin() { return res_mount(resource_volume_data(), resource_volume_size()); }

const uint8_t* builtin_png_icon_back_data(size_t* size) {
  // A null size skips the length and still returns the data.
  if (size) *size = static_cast<size_t>(tavro8_png_icon_back_end - tavro8_png_icon_back_start);
  return tavro8_png_icon_back_start;
}

const uint8_t* builtin_png_pc_conn_data(size_t* size) {
  if (size) *size = static_cast<size_t>(tavro8_png_pc_conn_end - tavro8_png_pc_conn_start);
  return tavro8_png_pc_conn_start;
}
