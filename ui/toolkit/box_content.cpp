/*
 * Measures a box's text and image and keeps the measurements until something they depend on
 * changes. Setters that affect the size drop the cached values and report a layout change;
 * self_size then measures again on demand.
 */
#include "ui/toolkit/box.h"

#include <QFontMetrics>
#include <algorithm>

// What a box shows itself in its content box: a text (it is then a label) or an image,
// and the size they need.

QRect Box::content_rect() const {
  // With a border of 2 and a padding of 8 on both sides, an area 100 wide leaves 80 for the
  // content.
  const int bw = border_width();
  return area().adjusted(pad_left() + bw, pad_top() + bw, -(pad_right() + bw), -(pad_bottom() + bw));
}

void Box::set_text(const char* utf8) { set_text(QString::fromUtf8(utf8 ? utf8 : "")); }

void Box::set_text(const QString& text) {
  if (text == text_) return;
  text_ = text;
  // Cleared here rather than through invalidate_text_metrics, which reports no layout change once
  // the text is empty.
  text_size_width_ = -2;
  text_free_valid_ = false;
  obj_layout_changed(this);
  update();
}

void Box::set_long_mode(uint8_t mode) {
  if (mode == long_mode_) return;
  long_mode_ = mode;
  invalidate_text_metrics();
  update();
}

void Box::set_text_ofs_y(int32_t y) {
  if (y == text_ofs_y_) return;
  text_ofs_y_ = y;
  // A repaint is enough, since self_size does not use the offset.
  update();
}

void Box::set_image(const QImage& image) {
  image_ = image;
  recolor_key_ = 0xFFFFFFFF;
  image_recolored_ = QImage();
  obj_layout_changed(this);
  update();
}

QSize Box::self_size(int content_width) const {
  QSize s(0, 0);
  if (!text_.isEmpty()) {
    // Layout passes ask for the free size and for one width over and over: both are kept.
    if (!text_free_valid_) {
      const QFontMetrics fm(style_font());
      const QRect r = fm.boundingRect(QRect(0, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, text_);
      text_size_free_ = QSize(r.width(), r.height());
      text_free_valid_ = true;
    }
    QSize t = text_size_free_;
    // For a free width of 180, a content width of 200 keeps the free size, while 120 wraps the
    // text or, in the other modes, cuts the width to 120 at the same height.
    if (content_width >= 0 && content_width < t.width()) {
      if (long_mode_ != LONG_MODE_WRAP) {
        t.setWidth(content_width);
      } else {
        if (text_size_width_ != content_width) {
          const QFontMetrics fm(style_font());
          const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, content_width), 1 << 20),
                                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text_);
          // A single long word can come out wider than the wrap width, hence the limit.
          text_size_cache_ = QSize(std::min(r.width(), content_width), r.height());
          text_size_width_ = content_width;
        }
        t = text_size_cache_;
      }
    }
    // Text and image share one area, so the larger of each dimension counts, not the sum.
    s = s.expandedTo(t);
  }
  if (!image_.isNull()) s = s.expandedTo(image_.size());
  return s;
}

void Box::invalidate_text_metrics() {
  text_size_width_ = -2;
  text_free_valid_ = false;
  if (!text_.isEmpty()) obj_layout_changed(this);
}
