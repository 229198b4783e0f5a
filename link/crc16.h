#pragma once
#include <cstddef>
#include <cstdint>

// CRC-16 with the reflected polynomial 0xA001, initial value 0xFFFF and no final XOR.
// It guards link frames, scene files and the preset file.
uint16_t crc16_link(const uint8_t* data, size_t length);
