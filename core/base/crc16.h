#pragma once
#include <cstdint>

// CRC-16 of the link: reflected polynomial 0xA001, initial value 0xFFFF, no final XOR,
// least significant bit first. Frames store it high byte first. Scene files and the
// preset file are checked with the same routine.
uint16_t crc16_link(const uint8_t* data, int length);
