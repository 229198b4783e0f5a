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
QString g_family;

// Registers the volume's font with Qt once: its bytes are read through the FAT layer, an
// empty or unreadable file counts as missing.
bool font_registered() {
  if (!g_family.isEmpty()) return true;
  const char* path = font_file_path();
  if (!path) return false;
  std::vector<uint8_t> bytes;
  if (!res_read_file(path, &bytes) || bytes.empty()) return false;
  const int id = QFontDatabase::addApplicationFontFromData(
      QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
  if (id < 0) return false;
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) {
    QFontDatabase::removeApplicationFont(id);
    return false;
  }
  g_font_id = id;
  g_family = families.first();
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

void font_cache_reset() {
  // The fonts stay allocated: widgets may still point at them.
  for (const QFont*& font : g_cache) font = nullptr;
  if (g_font_id >= 0) QFontDatabase::removeApplicationFont(g_font_id);
  g_font_id = -1;
  g_family.clear();
}
