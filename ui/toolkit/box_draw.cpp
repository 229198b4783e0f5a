/*
 * Paints a box in layers: background, border, image and text, then the shadows of its direct child
 * boxes. paintEvent works out the opacity once and keeps it in two file-level variables, which
 * effective_opa answers from while that box paints. Shadows are rendered pixel by pixel into an
 * image; a child box caches its own, and its parent draws it. Because a shadow lies outside its
 * box, parent_shadow_update remembers where it last was, so that the parent can repaint both the
 * old and the new place.
 */
#include "ui/toolkit/box.h"

#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <algorithm>
#include <cmath>

#include "ui/toolkit/color.h"

// Drawing a box: background, border and shadows by its style, then its text or image; the
// shadows of its child boxes; and the extended drawing size.

namespace {

// A soft shadow of a rounded rectangle (core size, radius) widened by `spread` and
// blurred over `width` px, left out inside the core shape itself. The image has a margin
// of spread + width/2 + 1 around the core.
QImage shadow_render(QSize core, int radius, int width, int spread, QColor color) {
  // shadow_rect and draw_part repeat this formula to place the image, so the three must change
  // together. Spread 2 and width 10 give 2 + 5 + 1 = 8, so a 40 x 20 core makes a 56 x 36 image. A
  // negative spread does not shrink the margin.
  const int margin = std::max(0, spread) + width / 2 + 1;
  QImage img(core.width() + 2 * margin, core.height() + 2 * margin, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  const double cx = img.width() / 2.0;
  const double cy = img.height() / 2.0;
  const double hw = core.width() / 2.0 + spread;
  const double hh = core.height() / 2.0 + spread;
  const double r_sh = std::min<double>(radius + std::max(0, spread), std::min(hw, hh));
  const double core_hw = core.width() / 2.0;
  const double core_hh = core.height() / 2.0;
  const double r_core = std::min<double>(radius, std::min(core_hw, core_hh));
  // Signed distance from a point to the outline of a rounded rectangle centred on the origin:
  // negative inside, zero on the edge, positive outside. For half sizes 20 and 10 with radius 4,
  // the point (20, 0) gives qx = 4 and qy = -6, so 4 + 0 - 4 = 0; the centre gives 0 - 6 - 4 =
  // -10.
  auto rounded_dist = [](double px, double py, double half_w, double half_h, double r) {
    const double qx = std::abs(px) - (half_w - r);
    const double qy = std::abs(py) - (half_h - r);
    const double ox = std::max(qx, 0.0);
    const double oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
  };
  // Keeps the division below away from zero; a shadow of width 0 takes the hard-edged branch
  // instead.
  const double w = std::max(1, width);
  for (int y = 0; y < img.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    const double py = y + 0.5 - cy;
    for (int x = 0; x < img.width(); ++x) {
      const double px = x + 0.5 - cx;
      if (rounded_dist(px, py, core_hw, core_hh, r_core) < 0) continue;  // under the box itself
      const double d = rounded_dist(px, py, hw, hh, r_sh);
      // The blur straddles the widened outline: half strength on it, full strength width/2 inside
      // and nothing width/2 outside. With width 10, d = 2.5 gives 0.25, which the smoothing below
      // lowers to about 0.16.
      double a = width > 0 ? 0.5 - d / w : (d <= 0 ? 1.0 : 0.0);
      if (a <= 0) continue;
      if (a > 1) a = 1;
      a = a * a * (3 - 2 * a);  // smooth edge
      const int alpha = static_cast<int>(a * color.alpha() + 0.5);
      // The image format stores premultiplied colours, so the channels have to be scaled by alpha
      // before they are written.
      line[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), alpha));
    }
  }
  return img;
}

QPainterPath rounded_path(const QRectF& r, double radius) {
  QPainterPath path;
  if (radius <= 0) path.addRect(r);
  else path.addRoundedRect(r, radius, radius);
  return path;
}

}  // namespace

// ---- drawing ----

namespace {

// The box being painted and its opacity, worked out once for the paint: drawing asks for
// it at every step, and each answer walks up through all the ancestors.
const Box* g_painting = nullptr;
uint8_t g_painting_opa = 0;

}  // namespace

uint8_t Box::effective_opa() const {
  // The shortcut holds only for the box being painted; for another box, a child's shadow included,
  // the ancestors are walked.
  if (this == g_painting) return g_painting_opa;
  uint32_t opa = static_cast<uint32_t>(style_prop(STYLE_OPA));
  // Parents that are not boxes add no opacity but do not end the walk. It stops early at 0, since
  // the result is then already fully transparent.
  for (const QWidget* p = parentWidget(); p && opa; p = p->parentWidget()) {
    if (const Box* b = box_cast(p)) opa = opa_mix(opa, static_cast<uint32_t>(b->style_prop(STYLE_OPA)));
  }
  return static_cast<uint8_t>(opa);
}

void Box::paintEvent(QPaintEvent* event) {
  // Has to run before the opacity is read, because a handler may change styles. When it returns
  // false the box is gone, and no member may be touched.
  if (!send_event(EVENT_DRAW_MAIN_BEGIN)) return;
  const uint8_t opa = effective_opa();
  if (opa == 0) return;
  const Box* outer = g_painting;  // a box may paint another inside its paint (render)
  const uint8_t outer_opa = g_painting_opa;
  g_painting = this;
  g_painting_opa = opa;
  {
    // The inner scope ends the painter before the outer box's values are put back. Those are saved
    // and restored so that a nested paint does not leave the outer box with the wrong opacity.
    QPainter painter(this);
    draw_main(painter);
    // Over the box's own drawing, under its children.
    paint_child_shadows(painter, event->rect());
  }
  g_painting = outer;
  g_painting_opa = outer_opa;
}

void Box::draw_main(QPainter& painter) {
  const uint8_t opa = effective_opa();
  const bool post = style_prop(STYLE_BORDER_POST) != 0;
  const QRectF area(this->area());
  const int radius = style_prop(STYLE_RADIUS);
  // The radius is held to half the shorter side: a radius of 100 on a 60 x 20 area becomes 10,
  // which gives round ends.
  const double r = std::min<double>(radius, std::min(area.width(), area.height()) / 2.0);

  const QColor bg = color_from_565(static_cast<uint16_t>(style_prop(STYLE_BG_COLOR)),
                                   opa_mix(static_cast<uint32_t>(style_prop(STYLE_BG_OPA)), opa));
  if (bg.alpha() > 0) {
    if (r <= 0) {
      painter.fillRect(this->area(), bg);
    } else {
      painter.setRenderHint(QPainter::Antialiasing, true);
      painter.fillPath(rounded_path(area, r), bg);
      painter.setRenderHint(QPainter::Antialiasing, false);
    }
  }
  // The border goes either under or over the content, depending on STYLE_BORDER_POST, and is drawn
  // once in both cases. Bit 31 keeps draw_part from painting the background a second time, which
  // would show on a translucent box.
  if (!post) draw_part(painter, area, PART_MAIN | 0x80000000u, opa);  // border only
  draw_content(painter);
  if (post) draw_part(painter, area, PART_MAIN | 0x80000000u, opa);
}

void Box::draw_content(QPainter& painter) {
  const uint8_t opa = effective_opa();
  const QRect area = content_rect();
  // The image comes first, so that a text in the same box stays readable on top of it.
  if (!image_.isNull()) draw_image(painter, area, opa);
  if (!text_.isEmpty()) draw_text(painter, area, text_, PART_MAIN, opa);
}

// Background, shadow and border of `part` over `area`. Bit 31 of `part` draws the border
// only (the main part's background is drawn by draw_main).
void Box::draw_part(QPainter& painter, const QRectF& area, uint32_t part, uint8_t opa) const {
  // Has to be read before the next line masks part down to the value the style lookups take.
  const bool border_only = (part & 0x80000000u) != 0;
  part &= PART_MASK;
  if (area.width() <= 0 || area.height() <= 0) return;
  const int radius = style_prop(STYLE_RADIUS, part);
  const double r = std::min<double>(radius, std::min(area.width(), area.height()) / 2.0);
  const bool round = r > 0;
  painter.setRenderHint(QPainter::Antialiasing, round);

  if (!border_only) {
    const int sw = style_prop(STYLE_SHADOW_WIDTH, part);
    const int ss = style_prop(STYLE_SHADOW_SPREAD, part);
    const uint8_t sopa = opa_mix(static_cast<uint32_t>(style_prop(STYLE_SHADOW_OPA, part)), opa);
    if ((sw > 0 || ss > 0) && sopa > 0) {
      const QColor sc = color_from_565(static_cast<uint16_t>(style_prop(STYLE_SHADOW_COLOR, part)), sopa);
      // Rendered on each call; the cache in shadow_image serves only the shadows a parent draws
      // for its child boxes.
      const QImage sh = shadow_render(area.size().toSize(), static_cast<int>(r), sw, ss, sc);
      const int margin = std::max(0, ss) + sw / 2 + 1;
      // The core starts one margin inside the image, so the image is moved back by that much. With
      // the area at x = 10, a margin of 8 and an offset of 3, it is drawn at x = 5.
      painter.drawImage(QPointF(area.x() - margin + style_prop(STYLE_SHADOW_OFS_X, part),
                                area.y() - margin + style_prop(STYLE_SHADOW_OFS_Y, part)),
                        sh);
    }
    const QColor bg = color_from_565(static_cast<uint16_t>(style_prop(STYLE_BG_COLOR, part)),
                                     opa_mix(static_cast<uint32_t>(style_prop(STYLE_BG_OPA, part)), opa));
    if (bg.alpha() > 0) {
      if (round) painter.fillPath(rounded_path(area, r), bg);
      else painter.fillRect(area, bg);
    }
  }

  const int bw = style_prop(STYLE_BORDER_WIDTH, part);
  const uint8_t bopa = opa_mix(static_cast<uint32_t>(style_prop(STYLE_BORDER_OPA, part)), opa);
  const uint8_t sides = static_cast<uint8_t>(style_prop(STYLE_BORDER_SIDE, part));
  if (bw > 0 && bopa > 0 && sides) {
    const QColor bc = color_from_565(static_cast<uint16_t>(style_prop(STYLE_BORDER_COLOR, part)), bopa);
    QPainterPath ring = rounded_path(area, r);
    const QRectF inner = area.adjusted(bw, bw, -bw, -bw);
    // The inner outline is a hole under the odd-even rule, which leaves a ring. Its radius shrinks
    // by the border width to keep the ring even: radius 8 with border 3 gives 5. When the border
    // leaves no inner area, as with width 6 in a box 10 wide, no hole is added and the whole shape
    // is filled.
    if (inner.width() > 0 && inner.height() > 0) ring.addPath(rounded_path(inner, std::max(0.0, r - bw)));
    ring.setFillRule(Qt::OddEvenFill);
    if (sides == BORDER_SIDE_FULL) {
      painter.fillPath(ring, bc);
    } else {
      // Only some sides: the ring cut to strips along those sides.
      QPainterPath strips;
      if (sides & BORDER_SIDE_TOP) strips.addRect(QRectF(area.left(), area.top(), area.width(), bw));
      if (sides & BORDER_SIDE_BOTTOM) strips.addRect(QRectF(area.left(), area.bottom() - bw, area.width(), bw));
      if (sides & BORDER_SIDE_LEFT) strips.addRect(QRectF(area.left(), area.top(), bw, area.height()));
      if (sides & BORDER_SIDE_RIGHT) strips.addRect(QRectF(area.right() - bw, area.top(), bw, area.height()));
      // Neighbouring strips overlap in the corners. Under the path's default odd-even rule those
      // overlaps would turn into holes; winding fill keeps them solid. Cutting the ring with the
      // strips also preserves the rounded outer corners.
      strips.setFillRule(Qt::WindingFill);
      painter.fillPath(ring.intersected(strips.simplified()), bc);
    }
  }
  painter.setRenderHint(QPainter::Antialiasing, false);
}

void Box::draw_text(QPainter& painter, const QRect& area, const QString& text, uint32_t part, uint8_t opa) const {
  const QColor color = color_from_565(static_cast<uint16_t>(style_prop(STYLE_TEXT_COLOR, part)),
                                      opa_mix(static_cast<uint32_t>(style_prop(STYLE_TEXT_OPA, part)), opa));
  if (color.alpha() == 0) return;
  int flags = text_vcenter_ ? Qt::AlignVCenter : Qt::AlignTop;
  switch (style_prop(STYLE_TEXT_ALIGN, part)) {
    case TEXT_ALIGN_CENTER: flags |= Qt::AlignHCenter; break;
    case TEXT_ALIGN_RIGHT: flags |= Qt::AlignRight; break;
    default: flags |= Qt::AlignLeft; break;
  }
  const QFont font = style_font(part);
  painter.setFont(font);
  painter.setPen(color);
  QRect r = area.translated(0, text_ofs_y_);
  QString shown = text;
  // A box sized to its content is not wrapped, so its text breaks only at its own newlines.
  // LONG_MODE_CLIP takes neither branch and relies on the clip below.
  if (long_mode_ == LONG_MODE_WRAP && props_.w != SIZE_CONTENT) {
    flags |= Qt::TextWordWrap;
  } else if (long_mode_ == LONG_MODE_DOT) {
    const QFontMetrics fm(font);
    // elidedText works on a single line, so each line is shortened by itself and the newlines are
    // put back afterwards.
    QStringList lines = text.split('\n');
    for (QString& line : lines) line = fm.elidedText(line, Qt::ElideRight, area.width());
    shown = lines.join('\n');
  }
  painter.save();
  // Clips to the whole widget, not to the content area, so text moved by text_ofs_y_ can run into
  // the padding but not outside the widget. The restore undoes the clip, while the font and pen
  // set above stay on the painter.
  painter.setClipRect(rect(), Qt::IntersectClip);
  painter.drawText(r, flags, shown);
  painter.restore();
}

void Box::draw_image(QPainter& painter, const QRect& area, uint8_t opa) {
  const uint8_t img_opa = opa_mix(static_cast<uint32_t>(style_prop(STYLE_IMG_OPA)), opa);
  if (img_opa == 0) return;
  const uint32_t recolor_opa = static_cast<uint32_t>(style_prop(STYLE_IMG_RECOLOR_OPA));
  const QImage* src = &image_;
  if (recolor_opa > 0) {
    const uint32_t color = static_cast<uint16_t>(style_prop(STYLE_IMG_RECOLOR));
    // Colour and opacity together identify the cached copy: 0xF800 at opacity 128 gives 0xF80080.
    // With an opacity up to 255 the key stays below the 0xFFFFFFFF that set_image stores to mark
    // the copy as stale.
    const uint32_t key = (color << 8) | recolor_opa;
    if (key != recolor_key_ || image_recolored_.isNull()) {
      // Each pixel's colour moves toward the recolour by its opacity; alpha stays.
      image_recolored_ = image_.convertToFormat(QImage::Format_ARGB32);
      const QRgb rc = rgb_from_565(static_cast<uint16_t>(color));
      for (int y = 0; y < image_recolored_.height(); ++y) {
        // scanLine detaches the copy from image_ if the two still share pixels, so the original
        // stays unchanged for the next recolour.
        QRgb* line = reinterpret_cast<QRgb*>(image_recolored_.scanLine(y));
        for (int x = 0; x < image_recolored_.width(); ++x) {
          const QRgb p = line[x];
          // At opacity 128, a recolour channel of 200 over a pixel channel of 100 gives (200 * 128
          // + 100 * 127) / 255 = 150.
          auto mix = [&](int c, int pc) { return (c * static_cast<int>(recolor_opa) + pc * (255 - static_cast<int>(recolor_opa))) / 255; };
          line[x] = qRgba(mix(qRed(rc), qRed(p)), mix(qGreen(rc), qGreen(p)), mix(qBlue(rc), qBlue(p)), qAlpha(p));
        }
      }
      recolor_key_ = key;
    }
    src = &image_recolored_;
  }
  // Centres the image without scaling it. An image 40 wide in an area 100 wide starts 30 in; one
  // that is larger than the area hangs over on both sides.
  const QPoint at(area.x() + (area.width() - src->width()) / 2, area.y() + (area.height() - src->height()) / 2);
  painter.save();
  painter.setOpacity(img_opa / 255.0);
  painter.drawImage(at, *src);
  painter.restore();
}

// ---- shadows of child boxes (they reach outside the child, so the parent draws them) ----

QRect Box::shadow_rect() const {
  const int sw = style_prop(STYLE_SHADOW_WIDTH);
  const int ss = style_prop(STYLE_SHADOW_SPREAD);
  // An empty rectangle means there is no shadow, and both paint_child_shadows and
  // parent_shadow_update test for that.
  if ((sw <= 0 && ss <= 0) || style_prop(STYLE_SHADOW_OPA) == 0) return QRect();
  const int margin = std::max(0, ss) + sw / 2 + 1;
  return obj_geometry(this)
      .adjusted(-margin, -margin, margin, margin)
      .translated(style_prop(STYLE_SHADOW_OFS_X), style_prop(STYLE_SHADOW_OFS_Y));
}

const QImage& Box::shadow_image() {
  const int sw = style_prop(STYLE_SHADOW_WIDTH);
  const int ss = style_prop(STYLE_SHADOW_SPREAD);
  const int radius = style_prop(STYLE_RADIUS);
  const uint8_t sopa = opa_mix(static_cast<uint32_t>(style_prop(STYLE_SHADOW_OPA)), effective_opa());
  const uint16_t color = static_cast<uint16_t>(style_prop(STYLE_SHADOW_COLOR));
  // Packs everything but the core size into 63 bits: width 12, spread 12, radius 15, opacity 8 and
  // colour 16, the last split into its low 13 bits at the bottom and its top 3 at bit 60. The
  // colour 0xF800 becomes 0x1800 below and 7 above. Bit 63 stays clear, so a key never equals the
  // initial -1. The offsets are left out because they only move the image.
  const int64_t key = (static_cast<int64_t>(sw & 0xFFF) << 48) | (static_cast<int64_t>(ss & 0xFFF) << 36) |
                      (static_cast<int64_t>(radius & 0x7FFF) << 21) | (static_cast<int64_t>(sopa) << 13) |
                      static_cast<int64_t>(color & 0x1FFF) | (static_cast<int64_t>(color >> 13) << 60);
  const QSize core = area().size();
  if (key != shadow_key_ || shadow_key_size_ != core || shadow_cache_.isNull()) {
    const int r = std::min(radius, std::min(core.width(), core.height()) / 2);
    shadow_cache_ = shadow_render(core, r, sw, ss, color_from_565(color, sopa));
    shadow_key_ = key;
    shadow_key_size_ = core;
  }
  return shadow_cache_;
}

void Box::paint_child_shadows(QPainter& painter, const QRect& clip) {
  // Only direct children count; a box inside a plain widget is not found here. Qt paints child
  // widgets after their parent, so these shadows lie beneath all of the children, siblings
  // included.
  for (QObject* o : children()) {
    Box* child = qobject_cast<Box*>(o);
    if (!child || child->isHidden()) continue;
    const QRect sr = child->shadow_rect();
    // Tested before shadow_image is called, so a shadow outside the repainted area costs no
    // rendering.
    if (sr.isEmpty() || !sr.intersects(clip)) continue;
    painter.drawImage(sr.topLeft(), child->shadow_image());
  }
}

void Box::parent_shadow_update(const QRect& old_geometry) {
  QWidget* p = parentWidget();
  if (!p) return;
  // A hidden box counts as having no shadow. The dirty area is then just the place where the
  // shadow last was, which wipes it from the parent.
  const QRect now = isHidden() ? QRect() : shadow_rect();
  QRect dirty = now;
  // Whatever was drawn before, around the old geometry.
  if (!shadow_last_.isEmpty()) dirty = dirty.united(shadow_last_);
  (void)old_geometry;
  shadow_last_ = now;
  if (!dirty.isEmpty()) p->update(dirty);
}

// ---- drawing past the box's area ----

void Box::set_ext_draw_size(int32_t ext) {
  if (ext == ext_draw_) return;
  // Read while the old ext_draw_ still applies, then set again under the new one. area() takes the
  // extension off every side, so with 5 a widget 110 wide has an area 100 wide.
  const QRect logical = obj_geometry(this);
  ext_draw_ = ext;
  obj_set_geometry(this, logical);
}
