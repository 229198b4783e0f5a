#pragma once
#include <QColor>
#include <cstdint>

// Colours are RGB565 numbers everywhere in the code (0xF800 is red); this is the one
// place where they become the 8-bit channels Qt paints with.
QColor color_from_565(uint16_t color, uint8_t alpha = 255);
QRgb rgb_from_565(uint16_t color);
// The nearest RGB565 number of a painted pixel (tests read pictures back with it).
uint16_t color_to_565(QRgb rgb);

// Opacity 0..255.
constexpr uint8_t OPA_TRANSP = 0;
constexpr uint8_t OPA_20 = 51;
constexpr uint8_t OPA_30 = 76;
constexpr uint8_t OPA_40 = 102;
constexpr uint8_t OPA_50 = 127;
constexpr uint8_t OPA_60 = 153;
constexpr uint8_t OPA_70 = 178;
constexpr uint8_t OPA_80 = 204;
constexpr uint8_t OPA_COVER = 255;

// Multiplies two opacities.
constexpr uint8_t opa_mix(uint32_t a, uint32_t b) { return static_cast<uint8_t>(a * b / 255); }

// Named palette colours that the screens use.
constexpr uint16_t PALETTE_RED = 0xF206;
constexpr uint16_t PALETTE_PINK = 0xE8EC;
constexpr uint16_t PALETTE_BLUE = 0x24BE;
constexpr uint16_t PALETTE_LIGHT_BLUE = 0x055E;
constexpr uint16_t PALETTE_GREEN = 0x4D6A;
constexpr uint16_t PALETTE_LIGHT_GREEN = 0x8E09;
constexpr uint16_t PALETTE_ORANGE = 0xFCC0;
constexpr uint16_t PALETTE_GREY = 0x9CF3;

constexpr uint16_t COLOR_WHITE = 0xFFFF;
constexpr uint16_t COLOR_BLACK = 0x0000;
constexpr uint16_t COLOR_RED = 0xF800;
constexpr uint16_t COLOR_GREEN = 0x07E0;
constexpr uint16_t COLOR_YELLOW = 0xFFE0;
