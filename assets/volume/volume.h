#pragma once
#include <cstddef>
#include <cstdint>

// The resource volume linked into the program: the FAT12 image built from assets/ at
// build time, held in writable data like a disk, and the PNG data of the two compiled-in
// images.

uint8_t* resource_volume_data();
size_t resource_volume_size();

// Mounts the built-in volume as drive "0:" and makes it current (start-up).
bool res_mount_builtin();

const uint8_t* builtin_png_icon_back_data(size_t* size);
const uint8_t* builtin_png_pc_conn_data(size_t* size);
