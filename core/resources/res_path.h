#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Paths on the resource volume, drive "0:", and its mounting.

// The RAM disk takes `image` (kept, written into by disk writes), drive "0:" is mounted
// at once and made current. Returns whether the volume could be mounted; start-up does
// not check it (a broken volume shows as missing fonts and images).
bool res_mount(uint8_t* image, size_t size);

// "0:" in front of `path`. The text lives in a 64-byte buffer shared with font_file_path
// and is overwritten by the next call of either.
const char* res_path(const char* path);

// "0:font/NAME" for the first file of the volume's font folder whose extension is ".ttf"
// in any case, in the shared buffer; nullptr when there is none, the folder cannot be read
// or the path does not fit.
const char* font_file_path();

// A whole file of the volume (with or without the drive prefix). False when it cannot be
// opened or read, or is larger than `max_size`.
bool res_read_file(const char* path, std::vector<uint8_t>* out, uint32_t max_size = 16u << 20);

// A whole file of the volume seen in place in the RAM disk's image, without a copy: true
// when it is not empty and lies in one piece there (otherwise read it with res_read_file). The
// bytes live as long as the image stays attached.
bool res_file_view(const char* path, const uint8_t** data, uint32_t* size);
