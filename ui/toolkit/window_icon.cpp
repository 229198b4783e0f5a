#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "ui/toolkit/window.h"

// Three fader slots with their knobs on a dark rounded square, drawn at the usual icon sizes.
QIcon window_icon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size / 64.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x21, 0x24, 0x29));
    p.drawRoundedRect(QRectF(2 * s, 2 * s, 60 * s, 60 * s), 12 * s, 12 * s);
    const qreal knob_y[3] = {30, 18, 38};
    for (int i = 0; i < 3; ++i) {
      const qreal x = (16 + i * 16) * s;
      p.setBrush(QColor(0x55, 0x5a, 0x63));
      p.drawRoundedRect(QRectF(x - 2 * s, 10 * s, 4 * s, 44 * s), 2 * s, 2 * s);
      p.setBrush(i == 1 ? QColor(0x2e, 0xc4, 0xf0) : QColor(0xf2, 0xf2, 0xf2));
      p.drawRoundedRect(QRectF(x - 6 * s, (knob_y[i] - 4) * s, 12 * s, 8 * s), 2 * s, 2 * s);
    }
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}
