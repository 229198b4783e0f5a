#pragma once
#include <QImage>
#include <QString>
#include <QWidget>

// Saves what a widget renders to build/shots/NAME.png, for a person to look at.
inline bool save_shot(QWidget* widget, const char* name) {
  const QImage image = widget->grab().toImage();
  return image.save(QString(TAVRO8_SHOTS_DIR) + "/" + name + ".png");
}
