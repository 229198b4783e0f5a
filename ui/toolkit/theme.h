#pragma once
#include <QFont>
#include <cstdint>

// The dark theme of the stock widgets: deep greys, one blue accent, white text.
// Screens that give their own colours use them; these fill in everything else.
constexpr uint16_t THEME_SCREEN = 0x10A2;     // behind everything
constexpr uint16_t THEME_SURFACE = 0x2124;    // panels
constexpr uint16_t THEME_RAISED = 0x39C7;     // buttons, fields
constexpr uint16_t THEME_RAISED_HI = 0x4A69;  // a pressed field
constexpr uint16_t THEME_BORDER = 0x52AA;
constexpr uint16_t THEME_TRACK = 0x31A6;      // unlit track of sliders, bars, switches
constexpr uint16_t THEME_TEXT = 0xFFFF;
constexpr uint16_t THEME_TEXT_DIM = 0x9CF3;
constexpr uint16_t THEME_ACCENT = 0x24BE;     // checked, lit, selected
constexpr uint16_t THEME_ACCENT_PRESSED = 0x1B37;
constexpr uint16_t THEME_KNOB = 0xEF7D;

constexpr int THEME_RADIUS = 6;
constexpr int THEME_PAD = 10;

// The default text font: the application font until the program's own fonts are
// installed with theme_set_font().
QFont theme_font();
void theme_set_font(const QFont& font);
