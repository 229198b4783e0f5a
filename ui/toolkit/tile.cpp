/*
 * Gives a box the tile style and paints its frame and text by hand. tile_apply_style stores the
 * colours, radius and border width that tile_draw_frame later reads back from the box. The text
 * side is independent of the box: a line height is turned into a font, and tile_draw_text spaces
 * the lines by the height its caller passes.
 */
#include "ui/toolkit/tile.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <algorithm>

#include "ui/toolkit/area_qt.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/theme.h"
#include "ui/toolkit/widget_kind.h"

void tile_apply_style(Box* box, int32_t kind) {
  box->add_flag(FLAG_CHECKABLE);
  box->clear_flag(FLAG_SCROLLABLE);
  box->set_pad_all(0);
  // Only the opacities are zero: tile_draw_frame reads the colours and ignores these.
  box->set_bg_opa(OPA_TRANSP);
  box->set_border_opa(OPA_TRANSP);
  box->set_radius(TILE_RADIUS);
  box->set_border_width(TILE_BORDER);
  box->set_bg_color(TILE_BG);
  // Same colour as the background, so the border shows only once the checked colours apply.
  box->set_border_color(TILE_BG);
  box->set_bg_color(TILE_BG, PART_INDICATOR);
  box->set_bg_color(TILE_ITEMS_BG, PART_ITEMS);
  box->set_radius(0, PART_ITEMS);
  box->set_border_width(0, PART_ITEMS);
  box->set_bg_color(TILE_ITEMS_BG, PART_SELECTED);
  box->set_bg_color(TILE_CHECKED_BG, PART_MAIN | STATE_CHECKED);
  box->set_border_color(TILE_CHECKED_HI, PART_MAIN | STATE_CHECKED);
  box->set_bg_color(TILE_CHECKED_HI, PART_SELECTED | STATE_CHECKED);
  // widget_kind() reads this tag back.
  box->set_style_prop(STYLE_WIDGET_KIND, kind);
}

Area tile_coords(const Box* box) { return area_from_rect(obj_coords(box)); }

int tile_line_height(const QFont& font) { return QFontMetrics(font).height(); }

QFont tile_font_for_line_height(int line_height) {
  // Pixel size per line height, found once (line heights grow with the size).
  static int sizes[65] = {};
  const int want = std::clamp(line_height, 1, 64);
  // 0 marks a height not searched yet; a found size is at least 1.
  if (sizes[want] == 0) {
    QFont probe = *font_get(20);
    int best = 1;
    for (int size = 1; size <= 64; ++size) {
      probe.setPixelSize(size);
      // Stopping at the first size that is too tall relies on heights growing with the size. If
      // even size 1 is too tall, best stays 1.
      if (tile_line_height(probe) > want) break;
      best = size;
    }
    sizes[want] = best;
  }
  return *font_get(sizes[want]);
}

void tile_fill(QPainter& painter, const Area& area, uint16_t color) {
  if (area.x2 < area.x1 || area.y2 < area.y1) return;
  painter.fillRect(area_to_rect(area), color_from_565(color));
}

void tile_draw_frame(const Box* box, QPainter& painter, const Area& a) {
  const int b = box->border_width();
  const QRectF outer(a.x1, a.y1, area_width(a), area_height(a));
  // At most half the shorter side: a radius of 4 on a box 6 high becomes 3.
  const double r = std::min<double>(box->style_prop(STYLE_RADIUS), std::min(outer.width(), outer.height()) / 2.0);
  const QColor bg = color_from_565(static_cast<uint16_t>(box->style_prop(STYLE_BG_COLOR)));
  const QColor border = color_from_565(static_cast<uint16_t>(box->style_prop(STYLE_BORDER_COLOR)));
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, r > 0);
  QPainterPath out;
  out.addRoundedRect(outer, r, r);
  if (b <= 0) {
    painter.fillPath(out, bg);
  } else {
    // The border colour fills the whole shape and the background goes over it, inset by b, which
    // leaves a ring. A box too small for an inner part stays all border.
    painter.fillPath(out, border);
    const QRectF inner = outer.adjusted(b, b, -b, -b);
    if (inner.width() > 0 && inner.height() > 0) {
      QPainterPath in;
      // Reduced by the border width so the ring stays even round the corners: 4 - 2 = 2.
      const double ri = std::max(0.0, r - b);
      in.addRoundedRect(inner, ri, ri);
      painter.fillPath(in, bg);
    }
  }
  painter.restore();
}

void tile_draw_text(QPainter& painter, const Area& area, const QString& text, const QFont& font, int line_height,
                    uint16_t color) {
  if (text.isEmpty()) return;
  QString t = text;
  // The pairs go first; otherwise "\r\n" would turn into two line breaks.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const QStringList lines = t.split(QLatin1Char('\n'));
  const int n = static_cast<int>(lines.size());
  const int block = n * line_height;
  // Two lines of 21 in an area 60 high start 9 below its top. A block taller than the area gives a
  // negative offset and spills over above and below.
  int y = area.y1 + (area_height(area) - block) / 2;
  painter.save();
  painter.setFont(font);
  painter.setPen(color_from_565(color));
  for (const QString& line : lines) {
    // Wider than the area: centred all the same, spilling evenly on both sides.
    painter.drawText(QRect(area.x1, y, area_width(area), line_height), Qt::AlignCenter | Qt::TextDontClip, line);
    y += line_height;
  }
  painter.restore();
}
