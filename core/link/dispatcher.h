#pragma once
#include <cstdint>

// Handles one received, CRC-checked frame of `length` bytes (the total frame length).
void link_dispatch(const uint8_t* frame, int length);

// What a value report hands on: the special ids, then the active page and the top bar.
void param_hand_over(uint16_t id, uint16_t value, int pushed);
