#pragma once
#include <QImage>

#include <cstdint>

struct BuiltinImage;
class QColor;

// Images of the resource volume for the widgets. Paths may carry the drive prefix
// ("0:res/common/img_home.png", as res_path gives them) or not; case does not matter.

// The decoded image, cached per path for the whole run; a null image when the file is
// missing or not a PNG (the widget then shows nothing, as an empty image object would).
const QImage& image_get(const char* path);

// A newly decoded copy that the caller owns (nullptr on failure). PNG files are decoded
// with their alpha; files that begin like a JPEG/JFIF file are decoded as a JPEG into a
// true-colour image without alpha.
QImage* image_preload(const char* path);

// One of the images compiled into the program.
QImage image_builtin(const BuiltinImage& image);

// Every pixel turned towards `color` by `strength` (255: fully), alpha kept: the look of
// an icon recoloured to a state colour.
QImage image_recolor(const QImage& image, const QColor& color, uint8_t strength = 255);

// Forgets the cached images (tests that swap volumes).
void image_cache_clear();
