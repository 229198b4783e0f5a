/*
 * Keeps one shared default font, replaced in place once it exists.
 */
#include "ui/toolkit/theme.h"

#include <QApplication>

namespace {
QFont* g_font = nullptr;
}

QFont theme_font() { return g_font ? *g_font : QApplication::font(); }

void theme_set_font(const QFont& font) {
  if (!g_font) g_font = new QFont(font);
  else *g_font = font;
}
