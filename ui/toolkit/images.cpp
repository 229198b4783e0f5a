/*
 * Loads pictures from the resource volume or from built-in data and converts them for drawing.
 * image_get shares decoded images through a cache keyed by normalised path, while image_preload
 * bypasses it and hands out a fresh copy.
 */
#include "ui/toolkit/images.h"

#include <QColor>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/volume/builtin_images.h"
#include "core/resources/fat.h"
#include "core/resources/res_path.h"

namespace {

// Adding entries does not move existing ones, so the references image_get returns stay valid until
// image_cache_clear.
std::unordered_map<std::string, QImage> g_cache;

// One key per file: no drive prefix, forward slashes, lower case.
std::string cache_key(const char* path) {
  if (path[0] == '0' && path[1] == ':') path += 2;
  std::string key;
  // "0:/Res\Common//Img.PNG" becomes "res/common/img.png": the leading slash and the doubled one
  // are dropped.
  for (const char* p = path; *p; ++p) {
    char c = *p == '\\' ? '/' : *p;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c == '/' && (key.empty() || key.back() == '/')) continue;
    key.push_back(c);
  }
  return key;
}

QImage decode(const std::vector<uint8_t>& bytes, const char* format) {
  return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), format);
}

}  // namespace

const QImage& image_get(const char* path) {
  static const QImage none;
  if (!path) return none;
  const std::string key = cache_key(path);
  auto it = g_cache.find(key);
  if (it != g_cache.end()) return it->second;
  std::vector<uint8_t> bytes;
  QImage image;
  if (res_read_file(path, &bytes)) image = decode(bytes, "PNG");
  if (!image.isNull()) image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // A failed load is stored too, as a null image, so a missing file is not looked for again until
  // the cache is cleared.
  return g_cache.emplace(key, image).first->second;
}

QImage* image_preload(const char* path) {
  if (!path) return nullptr;
  FatFile file;
  if (fat_open(&file, path) != FAT_OK) return nullptr;
  static const uint8_t JFIF[10] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'};
  uint8_t head[10] = {};
  uint32_t got = 0;
  fat_read(&file, head, sizeof head, &got);
  // A file shorter than ten bytes, or a JPEG with another opening, does not match and is tried as
  // a PNG.
  const bool jfif = got == sizeof head && std::memcmp(head, JFIF, sizeof head) == 0;
  fat_close(&file);

  std::vector<uint8_t> bytes;
  if (!res_read_file(path, &bytes)) return nullptr;
  QImage image;
  if (jfif) {
    image = decode(bytes, "JPEG");
    if (image.isNull()) return nullptr;
    image = image.convertToFormat(QImage::Format_RGB16);
  } else {
    image = decode(bytes, "PNG");
    if (image.isNull()) return nullptr;
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  return new QImage(image);
}

QImage image_builtin(const BuiltinImage& image) {
  if (!image.data || image.size == 0) return QImage();
  return QImage::fromData(image.data, static_cast<int>(image.size), "PNG");
}

QImage image_recolor(const QImage& image, const QColor& color, uint8_t strength) {
  // Mixing needs colours not multiplied by alpha, hence this format. At strength 128, red 100
  // turned towards 200 gives (100 * 127 + 200 * 128) / 255 = 150. The source image stays
  // unchanged.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  const int s = strength;
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p = row[x];
      row[x] = qRgba((qRed(p) * (255 - s) + color.red() * s) / 255, (qGreen(p) * (255 - s) + color.green() * s) / 255,
                     (qBlue(p) * (255 - s) + color.blue() * s) / 255, qAlpha(p));
    }
  }
  return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void image_cache_clear() { g_cache.clear(); }
