/*
 * Paints one table of rounded rectangles afresh into a transparent square pixmap per size, so
 * small sizes aren't shrunk bitmaps.
 */
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "core/view/app_icon.h"
#include "ui/toolkit/window.h"

// The program's icon drawn from its rectangle table at the usual icon sizes.
QIcon window_icon() {
  QIcon icon;
  size_t count = 0;
  const AppIconRect* rects = app_icon_rects(&count);
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Shapes are given in grid units; at size 32 one unit spans 32 / APP_ICON_GRID pixels.
    p.scale(size / double(APP_ICON_GRID), size / double(APP_ICON_GRID));
    for (size_t i = 0; i < count; ++i) {
      const AppIconRect& r = rects[i];
      p.setBrush(QColor::fromRgb(r.rgb));
      p.drawRoundedRect(QRectF(r.x, r.y, r.width, r.height), r.radius, r.radius);
    }
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}
