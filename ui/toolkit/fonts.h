#pragma once

class QFont;

// The volume's TrueType font at fixed pixel sizes. Each size is one font object, made on
// first use and kept for the whole run.

// The standard fonts, set by create_standard_fonts (nullptr before).
extern const QFont* font_14;
extern const QFont* font_16;
extern const QFont* font_20;  // the text font of the screen, inherited by every widget
extern const QFont* font_22;
extern const QFont* font_24;
extern const QFont* font_32;

// The font of `size` pixels, the same object on every call. Outside 1..64, or when the
// volume has no usable font, the screen's text font is returned and nothing is kept.
const QFont* font_get(int size);

// font_14, font_16, font_24, font_32, font_20, font_22, in this order.
void create_standard_fonts();

// Sizes made so far (tests).
int font_cache_count();
// Whether the registered font is read where it lies in the volume's image, not from a copy
// (tests). The image must then outlive the fonts made from it.
bool font_in_place();
// Forgets every font made so far and the registered font data (tests that swap volumes).
void font_cache_reset();
