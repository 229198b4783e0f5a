#include "ui/toolkit/fonts.h"

#include <QApplication>
#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QWidget>

#include <vector>

#include "core/resources/res_path.h"
#include "ui/toolkit/window.h"

const QFont* font_14 = nullptr;
const QFont* font_16 = nullptr;
const QFont* font_20 = nullptr;
const QFont* font_22 = nullptr;
const QFont* font_24 = nullptr;
const QFont* font_32 = nullptr;

namespace {

constexpr int FONT_SLOTS = 65;  // indexed by pixel size; 1..64 used
const QFont* g_cache[FONT_SLOTS] = {};
int g_font_id = -1;
bool g_in_place = false;  // the registered font is the volume's own bytes
QString g_family;

// Registers the volume's font with Qt once. The font is used where it lies in the volume's
// image when it is in one piece there (FreeType then touches only the tables and glyphs it
// needs); otherwise its bytes are read through the FAT layer. An empty or unreadable file
// counts as missing.
bool font_registered() {
  if (!g_family.isEmpty()) return true;
  const char* path = font_file_path();
  if (!path) return false;
  QByteArray data;
  const uint8_t* in_place = nullptr;
  uint32_t size = 0;
  if (res_file_view(path, &in_place, &size)) {
    data = QByteArray::fromRawData(reinterpret_cast<const char*>(in_place), static_cast<qsizetype>(size));
  } else {
    std::vector<uint8_t> bytes;
    if (!res_read_file(path, &bytes) || bytes.empty()) return false;
    data = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  }
  const int id = QFontDatabase::addApplicationFontFromData(data);
  if (id < 0) return false;
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) {
    QFontDatabase::removeApplicationFont(id);
    return false;
  }
  g_font_id = id;
  g_family = families.first();
  g_in_place = in_place != nullptr;
  return true;
}

const QFont* screen_font() {
  static QFont font;
  QWidget* screen = window_screen();
  font = screen ? screen->font() : QApplication::font();
  return &font;
}

}  // namespace

const QFont* font_get(int size) {
  if (size < 1 || size >= FONT_SLOTS) return screen_font();
  if (g_cache[size]) return g_cache[size];
  if (!font_registered()) return screen_font();
  auto* font = new QFont(g_family);
  font->setPixelSize(size);
  font->setWeight(QFont::Normal);
  font->setStyle(QFont::StyleNormal);
  g_cache[size] = font;
  return font;
}

void create_standard_fonts() {
  font_14 = font_get(14);
  font_16 = font_get(16);
  font_24 = font_get(24);
  font_32 = font_get(32);
  font_20 = font_get(20);
  font_22 = font_get(22);
}

int font_cache_count() {
  int n = 0;
  for (const QFont* font : g_cache) n += font != nullptr;
  return n;
}

bool font_in_place() { return g_in_place; }

void font_cache_reset() {
  // The fonts stay allocated: widgets may still point at them.
  for (const QFont*& font : g_cache) font = nullptr;
  if (g_font_id >= 0) QFontDatabase::removeApplicationFont(g_font_id);
  g_font_id = -1;
  g_in_place = false;
  g_family.clear();
}
