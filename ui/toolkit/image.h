#pragma once
#include <QImage>

#include "ui/toolkit/box.h"

// A picture, drawn centred in the box at its own size, with the box's image opacity and
// recolouring (set_img_recolor / set_img_recolor_opa: a white icon is recoloured white at
// full strength, for instance). Content-sized and not clickable by default.
class Image : public Box {
 public:
  explicit Image(QWidget* parent = nullptr);
  void set_src(const QImage& image) { set_image(image); }
  const QImage& src() const { return image(); }
};
