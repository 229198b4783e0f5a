#include "ui/toolkit/box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <algorithm>
#include <cmath>

#include "core/base/timer.h"
#include "core/view/anim.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/flex_layout.h"
#include "ui/toolkit/pressable.h"
#include "ui/toolkit/scroll.h"
#include "ui/toolkit/theme.h"

namespace {

uint8_t g_next_event_id = EVENT_CUSTOM_FIRST;

bool prop_inherits(uint16_t prop) {
  return prop == STYLE_TEXT_COLOR || prop == STYLE_TEXT_OPA || prop == STYLE_TEXT_ALIGN;
}

int32_t prop_default(uint16_t prop) {
  switch (prop) {
    case STYLE_BG_COLOR: return 0xFFFF;
    case STYLE_BORDER_OPA:
    case STYLE_SHADOW_OPA:
    case STYLE_TEXT_OPA:
    case STYLE_IMG_OPA:
    case STYLE_OPA:
    case STYLE_LINE_OPA:
    case STYLE_ARC_OPA: return OPA_COVER;
    case STYLE_BORDER_SIDE: return BORDER_SIDE_FULL;
    case STYLE_TEXT_COLOR: return THEME_TEXT;
    case STYLE_LINE_WIDTH: return 1;
    case STYLE_ARC_COLOR: return THEME_ACCENT;
    case STYLE_ARC_WIDTH: return 4;
    default: return 0;
  }
}

bool prop_is_inset(uint16_t prop) {
  return prop == STYLE_PAD_TOP || prop == STYLE_PAD_BOTTOM || prop == STYLE_PAD_LEFT || prop == STYLE_PAD_RIGHT ||
         prop == STYLE_PAD_ROW || prop == STYLE_PAD_COLUMN || prop == STYLE_BORDER_WIDTH;
}

bool prop_is_shadow(uint16_t prop) {
  return prop >= STYLE_SHADOW_WIDTH && prop <= STYLE_SHADOW_OPA;
}

// Better match: a selector applies when the widget has all its states; the highest
// state value wins.
bool selector_applies(uint32_t selector, uint32_t part, uint16_t state) {
  if ((selector & PART_MASK) != part) return false;
  const uint32_t s = selector & STATE_MASK;
  return (s & ~static_cast<uint32_t>(state)) == 0;
}

// A soft shadow of a rounded rectangle (core size, radius) widened by `spread` and
// blurred over `width` px, left out inside the core shape itself. The image has a margin
// of spread + width/2 + 1 around the core.
QImage shadow_render(QSize core, int radius, int width, int spread, QColor color) {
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
  auto rounded_dist = [](double px, double py, double half_w, double half_h, double r) {
    const double qx = std::abs(px) - (half_w - r);
    const double qy = std::abs(py) - (half_h - r);
    const double ox = std::max(qx, 0.0);
    const double oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
  };
  const double w = std::max(1, width);
  for (int y = 0; y < img.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    const double py = y + 0.5 - cy;
    for (int x = 0; x < img.width(); ++x) {
      const double px = x + 0.5 - cx;
      if (rounded_dist(px, py, core_hw, core_hh, r_core) < 0) continue;  // under the box itself
      const double d = rounded_dist(px, py, hw, hh, r_sh);
      double a = width > 0 ? 0.5 - d / w : (d <= 0 ? 1.0 : 0.0);
      if (a <= 0) continue;
      if (a > 1) a = 1;
      a = a * a * (3 - 2 * a);  // smooth edge
      const int alpha = static_cast<int>(a * color.alpha() + 0.5);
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

uint8_t event_register_id() { return g_next_event_id++; }

// ---- construction ----

Box::Box(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  props_.w = BOX_DEFAULT_SIZE;
  props_.h = BOX_DEFAULT_SIZE;
  resize(BOX_DEFAULT_SIZE, BOX_DEFAULT_SIZE);
  layout_ = new FlexLayout(this);
  if (parent) {
    // A plain parent widget (the screen) gets a layout too, so that sizes in % and
    // aligns follow it.
    if (!box_cast(parent) && !parent->layout()) new FlexLayout(parent);
    show();
    obj_layout_changed(this);
  }
}

Box::~Box() {
  send_event(EVENT_DELETE);
  anim_del(this, nullptr);
  if (scroll.throw_timer) timer_del(scroll.throw_timer);
  scroll.throw_timer = nullptr;
}

// ---- flags and states ----

void Box::add_flag(uint32_t flags) { flags_ |= flags; }

void Box::clear_flag(uint32_t flags) {
  flags_ &= ~flags;
  if ((flags & FLAG_CLICKABLE) && pressable_ && pressable_->is_pressed()) pressable_->lose();
}

void Box::set_hidden(bool hidden) { obj_set_hidden(this, hidden); }

void Box::add_state(uint16_t states) {
  const uint16_t old = state_;
  state_ |= states;
  if (state_ != old) state_changed(old);
}

void Box::clear_state(uint16_t states) {
  const uint16_t old = state_;
  state_ &= ~states;
  if (state_ != old) state_changed(old);
}

void Box::state_changed(uint16_t old_state) {
  if ((state_ & STATE_DISABLED) && !(old_state & STATE_DISABLED) && pressable_ && pressable_->is_pressed())
    pressable_->lose();
  if (!fonts_.empty()) invalidate_text_metrics();
  sync_layout_inset();
  parent_shadow_update(geometry());
  update();
  style_hook();
}

// ---- style ----

void Box::set_style_prop(uint16_t prop, int32_t value, uint32_t selector) {
  for (StyleEntry& e : style_) {
    if (e.prop == prop && e.selector == selector) {
      if (e.value == value) return;
      e.value = value;
      style_changed(prop);
      return;
    }
  }
  style_.push_back(StyleEntry{selector, prop, value});
  style_changed(prop);
}

bool Box::remove_style_prop(uint16_t prop, uint32_t selector) {
  for (auto it = style_.begin(); it != style_.end(); ++it) {
    if (it->prop == prop && it->selector == selector) {
      style_.erase(it);
      style_changed(prop);
      return true;
    }
  }
  return false;
}

void Box::set_pad_all(int32_t p, uint32_t selector) {
  set_pad_top(p, selector);
  set_pad_bottom(p, selector);
  set_pad_left(p, selector);
  set_pad_right(p, selector);
}

void Box::set_pad_hor(int32_t p, uint32_t selector) {
  set_pad_left(p, selector);
  set_pad_right(p, selector);
}

void Box::set_pad_ver(int32_t p, uint32_t selector) {
  set_pad_top(p, selector);
  set_pad_bottom(p, selector);
}

void Box::set_pad_gap(int32_t p, uint32_t selector) {
  set_pad_row(p, selector);
  set_pad_column(p, selector);
}

void Box::set_text_font(const QFont& font, uint32_t selector) {
  for (FontEntry& e : fonts_) {
    if (e.selector == selector) {
      e.font = font;
      style_changed(STYLE_TEXT_FONT);
      return;
    }
  }
  fonts_.push_back(FontEntry{selector, font});
  style_changed(STYLE_TEXT_FONT);
}

const Box::StyleEntry* Box::style_find(uint16_t prop, uint32_t part) const {
  const StyleEntry* best = nullptr;
  for (const StyleEntry& e : style_) {
    if (e.prop != prop || !selector_applies(e.selector, part, state_)) continue;
    if (!best || (e.selector & STATE_MASK) > (best->selector & STATE_MASK)) best = &e;
  }
  return best;
}

int32_t Box::style_prop(uint16_t prop, uint32_t part) const {
  if (const StyleEntry* e = style_find(prop, part)) return e->value;
  if (prop_inherits(prop)) {
    if (part != PART_MAIN) {
      if (const StyleEntry* e = style_find(prop, PART_MAIN)) return e->value;
    }
    for (const QWidget* p = parentWidget(); p; p = p->parentWidget()) {
      if (const Box* b = box_cast(p)) {
        if (const StyleEntry* e = b->style_find(prop, PART_MAIN)) return e->value;
      }
    }
  }
  return prop_default(prop);
}

QFont Box::style_font(uint32_t part) const {
  auto find = [](const Box* b, uint32_t want_part) -> const FontEntry* {
    const FontEntry* best = nullptr;
    for (const FontEntry& e : b->fonts_) {
      if (!selector_applies(e.selector, want_part, b->state_)) continue;
      if (!best || (e.selector & STATE_MASK) > (best->selector & STATE_MASK)) best = &e;
    }
    return best;
  };
  if (const FontEntry* e = find(this, part)) return e->font;
  if (part != PART_MAIN) {
    if (const FontEntry* e = find(this, PART_MAIN)) return e->font;
  }
  for (const QWidget* p = parentWidget(); p; p = p->parentWidget()) {
    if (const Box* b = box_cast(p)) {
      if (const FontEntry* e = find(b, PART_MAIN)) return e->font;
    }
  }
  return theme_font();
}

QColor Box::style_color(uint16_t color_prop, uint16_t opa_prop, uint32_t part) const {
  const uint8_t opa = opa_mix(static_cast<uint32_t>(style_prop(opa_prop, part)), effective_opa());
  return color_from_565(static_cast<uint16_t>(style_prop(color_prop, part)), opa);
}

uint8_t Box::effective_opa() const {
  uint32_t opa = static_cast<uint32_t>(style_prop(STYLE_OPA));
  for (const QWidget* p = parentWidget(); p && opa; p = p->parentWidget()) {
    if (const Box* b = box_cast(p)) opa = opa_mix(opa, static_cast<uint32_t>(b->style_prop(STYLE_OPA)));
  }
  return static_cast<uint8_t>(opa);
}

void Box::style_changed(uint16_t prop) {
  if (prop_is_inset(prop)) {
    sync_layout_inset();
    obj_layout_changed(this);
  }
  if (prop_is_shadow(prop) || prop == STYLE_RADIUS) parent_shadow_update(geometry());
  if (prop == STYLE_TEXT_FONT) {
    invalidate_text_metrics();
    for (Box* b : findChildren<Box*>()) b->invalidate_text_metrics();
  }
  update();
  style_hook();
}

void Box::sync_layout_inset() {
  if (!layout_) return;
  const int bw = border_width();
  layout_->set_inset(pad_left() + bw, pad_top() + bw, pad_right() + bw, pad_bottom() + bw);
  layout_->set_gap(style_prop(STYLE_PAD_ROW), style_prop(STYLE_PAD_COLUMN));
}

void Box::invalidate_text_metrics() {
  text_size_width_ = -2;
  text_free_valid_ = false;
  if (!text_.isEmpty()) obj_layout_changed(this);
}

// ---- layout ----

void Box::set_flex_flow(uint8_t flow) {
  layout_->set_flow(flow);
  layout_->set_flex(true);
}

void Box::set_flex_align(FlexAlign main_place, FlexAlign cross_place, FlexAlign track_place) {
  layout_->set_align(main_place, cross_place, track_place);
}
void Box::set_flex_main_place(FlexAlign place) { layout_->set_main_place(place); }
void Box::set_flex_cross_place(FlexAlign place) { layout_->set_cross_place(place); }
void Box::set_flex_track_place(FlexAlign place) { layout_->set_track_place(place); }
void Box::set_layout_none() { layout_->set_flex(false); }

void Box::set_ext_draw_size(int32_t ext) {
  if (ext == ext_draw_) return;
  const QRect logical = obj_geometry(this);
  ext_draw_ = ext;
  obj_set_geometry(this, logical);
}

QRect Box::content_rect() const {
  const int bw = border_width();
  return area().adjusted(pad_left() + bw, pad_top() + bw, -(pad_right() + bw), -(pad_bottom() + bw));
}

QSize Box::content_size(int for_width) const {
  const int bw = border_width();
  const int pad_w = pad_left() + pad_right() + 2 * bw;
  const int pad_h = pad_top() + pad_bottom() + 2 * bw;
  int inner_w = -1;
  if (for_width >= 0) inner_w = std::max(0, for_width - pad_w);
  else if (props_.w != SIZE_CONTENT) inner_w = std::max(0, area().width() - pad_w);
  const int inner_h = props_.h != SIZE_CONTENT ? std::max(0, area().height() - pad_h) : -1;
  const QSize self = self_size(inner_w);
  const QSize kids = layout_ ? layout_->children_extent(inner_w, inner_h) : QSize(0, 0);
  return QSize(std::max(self.width(), kids.width()) + pad_w, std::max(self.height(), kids.height()) + pad_h);
}

QSize Box::sizeHint() const { return content_size(); }

// ---- text and image ----

void Box::set_text(const char* utf8) { set_text(QString::fromUtf8(utf8 ? utf8 : "")); }

void Box::set_text(const QString& text) {
  if (text == text_) return;
  text_ = text;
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
    if (content_width >= 0 && content_width < t.width()) {
      if (long_mode_ != LONG_MODE_WRAP) {
        t.setWidth(content_width);
      } else {
        if (text_size_width_ != content_width) {
          const QFontMetrics fm(style_font());
          const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, content_width), 1 << 20),
                                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text_);
          text_size_cache_ = QSize(std::min(r.width(), content_width), r.height());
          text_size_width_ = content_width;
        }
        t = text_size_cache_;
      }
    }
    s = s.expandedTo(t);
  }
  if (!image_.isNull()) s = s.expandedTo(image_.size());
  return s;
}

// ---- drawing ----

void Box::paintEvent(QPaintEvent* event) {
  if (!send_event(EVENT_DRAW_MAIN_BEGIN)) return;
  const uint8_t opa = effective_opa();
  if (opa == 0) return;
  QPainter painter(this);
  draw_main(painter);
  // Over the box's own drawing, under its children.
  paint_child_shadows(painter, event->rect());
}

void Box::draw_main(QPainter& painter) {
  const uint8_t opa = effective_opa();
  const bool post = style_prop(STYLE_BORDER_POST) != 0;
  const QRectF area(this->area());
  const int radius = style_prop(STYLE_RADIUS);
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
  if (!post) draw_part(painter, area, PART_MAIN | 0x80000000u, opa);  // border only
  draw_content(painter);
  if (post) draw_part(painter, area, PART_MAIN | 0x80000000u, opa);
}

void Box::draw_content(QPainter& painter) {
  const uint8_t opa = effective_opa();
  const QRect area = content_rect();
  if (!image_.isNull()) draw_image(painter, area, opa);
  if (!text_.isEmpty()) draw_text(painter, area, text_, PART_MAIN, opa);
}

// Background, shadow and border of `part` over `area`. Bit 31 of `part` draws the border
// only (the main part's background is drawn by draw_main).
void Box::draw_part(QPainter& painter, const QRectF& area, uint32_t part, uint8_t opa) const {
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
      const QImage sh = shadow_render(area.size().toSize(), static_cast<int>(r), sw, ss, sc);
      const int margin = std::max(0, ss) + sw / 2 + 1;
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
  if (long_mode_ == LONG_MODE_WRAP && props_.w != SIZE_CONTENT) {
    flags |= Qt::TextWordWrap;
  } else if (long_mode_ == LONG_MODE_DOT) {
    const QFontMetrics fm(font);
    QStringList lines = text.split('\n');
    for (QString& line : lines) line = fm.elidedText(line, Qt::ElideRight, area.width());
    shown = lines.join('\n');
  }
  painter.save();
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
    const uint32_t key = (color << 8) | recolor_opa;
    if (key != recolor_key_ || image_recolored_.isNull()) {
      // Each pixel's colour moves toward the recolour by its opacity; alpha stays.
      image_recolored_ = image_.convertToFormat(QImage::Format_ARGB32);
      const QRgb rc = rgb_from_565(static_cast<uint16_t>(color));
      for (int y = 0; y < image_recolored_.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image_recolored_.scanLine(y));
        for (int x = 0; x < image_recolored_.width(); ++x) {
          const QRgb p = line[x];
          auto mix = [&](int c, int pc) { return (c * static_cast<int>(recolor_opa) + pc * (255 - static_cast<int>(recolor_opa))) / 255; };
          line[x] = qRgba(mix(qRed(rc), qRed(p)), mix(qGreen(rc), qGreen(p)), mix(qBlue(rc), qBlue(p)), qAlpha(p));
        }
      }
      recolor_key_ = key;
    }
    src = &image_recolored_;
  }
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
  for (QObject* o : children()) {
    Box* child = qobject_cast<Box*>(o);
    if (!child || child->isHidden()) continue;
    const QRect sr = child->shadow_rect();
    if (sr.isEmpty() || !sr.intersects(clip)) continue;
    painter.drawImage(sr.topLeft(), child->shadow_image());
  }
}

void Box::parent_shadow_update(const QRect& old_geometry) {
  QWidget* p = parentWidget();
  if (!p) return;
  const QRect now = isHidden() ? QRect() : shadow_rect();
  QRect dirty = now;
  // Whatever was drawn before, around the old geometry.
  if (!shadow_last_.isEmpty()) dirty = dirty.united(shadow_last_);
  (void)old_geometry;
  shadow_last_ = now;
  if (!dirty.isEmpty()) p->update(dirty);
}

// ---- geometry events ----

void Box::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  parent_shadow_update(geometry());
  send_event(EVENT_SIZE_CHANGED);
}

void Box::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  parent_shadow_update(geometry());
}

void Box::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  parent_shadow_update(geometry());
}

void Box::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (pressable_ && pressable_->is_pressed()) pressable_->lose();
  parent_shadow_update(geometry());
}

// ---- events ----

void Box::add_event_cb(EventCb cb, uint8_t filter, void* user_data) {
  events_.push_back(EventDsc{cb, filter, user_data});
}

bool Box::remove_event_cb(EventCb cb) {
  for (auto it = events_.begin(); it != events_.end(); ++it) {
    if (it->cb == cb) {
      events_.erase(it);
      return true;
    }
  }
  return false;
}

bool Box::remove_event_cb_with_user_data(EventCb cb, void* user_data) {
  for (auto it = events_.begin(); it != events_.end(); ++it) {
    if (it->cb == cb && it->user_data == user_data) {
      events_.erase(it);
      return true;
    }
  }
  return false;
}

bool Box::send_event(uint8_t code, void* param) {
  QPointer<Box> guard(this);
  Event e{code, this, this, nullptr, param, false};
  Box* current = this;
  while (current) {
    QPointer<Box> current_guard(current);
    e.current_target = current;
    e.user_data = nullptr;
    current->class_event(&e);
    if (!guard || !current_guard) return guard;
    // A copy: handlers may add or remove handlers.
    const std::vector<EventDsc> list = current->events_;
    for (const EventDsc& d : list) {
      if (d.filter != EVENT_ALL && d.filter != code) continue;
      e.user_data = d.user_data;
      d.cb(&e);
      if (!guard || !current_guard) return guard;
    }
    if (e.stop_bubbling || !current->has_flag(FLAG_EVENT_BUBBLE) || code == EVENT_DELETE) break;
    Box* next = nullptr;
    for (QWidget* p = current->parentWidget(); p && !next; p = p->parentWidget()) next = box_cast(p);
    current = next;
  }
  return guard;
}

// The click family from the Pressable, with the box's own state changes first: pressed
// state, and a checkable box toggling on release (unless the press became a scroll).
void box_press_dispatch(Box* box, uint8_t code) {
  static const uint8_t to_event[PRESS_CODE_COUNT] = {
      EVENT_PRESSED, EVENT_PRESSING,      EVENT_PRESS_LOST, EVENT_RELEASED, EVENT_SHORT_CLICKED,
      EVENT_CLICKED, EVENT_LONG_PRESSED, EVENT_LONG_PRESSED_REPEAT,
  };
  switch (code) {
    case PRESS_PRESSED: box->add_state(STATE_PRESSED); break;
    case PRESS_PRESS_LOST: box->clear_state(STATE_PRESSED); break;
    case PRESS_RELEASED:
      box->clear_state(STATE_PRESSED);
      if (box->checkable() && box->pressable_ && !box->pressable_->was_scrolled()) {
        box->set_checked(!box->checked());
        if (!box->send_event(EVENT_VALUE_CHANGED)) return;
      }
      break;
    default: break;
  }
  box->send_event(to_event[code]);
}

namespace {
void press_fn(uint8_t code, QWidget* w) { box_press_dispatch(static_cast<Box*>(w), code); }
const PressHandlers kBoxPress = {
    [](QWidget* w, void*) { press_fn(PRESS_PRESSED, w); },
    [](QWidget* w, void*) { press_fn(PRESS_PRESSING, w); },
    [](QWidget* w, void*) { press_fn(PRESS_PRESS_LOST, w); },
    [](QWidget* w, void*) { press_fn(PRESS_RELEASED, w); },
    [](QWidget* w, void*) { press_fn(PRESS_SHORT_CLICKED, w); },
    [](QWidget* w, void*) { press_fn(PRESS_CLICKED, w); },
    [](QWidget* w, void*) { press_fn(PRESS_LONG_PRESSED, w); },
    [](QWidget* w, void*) { press_fn(PRESS_LONG_PRESSED_REPEAT, w); },
};
}  // namespace

// ---- pointer input ----

bool Box::forward_mouse(QMouseEvent* event) {
  // Re-entry (the target ignored the event and it climbed back here) ends the hand-on.
  static int depth = 0;
  if (depth > 0) {
    event->ignore();
    return false;
  }
  const QPoint global = event->globalPosition().toPoint();
  const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
  if (press) forward_target_ = obj_hit_test(window(), global, this);
  QWidget* target = forward_target_;
  if (!target) {
    event->ignore();
    return false;
  }
  QMouseEvent copy(press ? QEvent::MouseButtonPress : event->type(), QPointF(target->mapFromGlobal(global)),
                   QPointF(target->window()->mapFromGlobal(global)), QPointF(global), event->button(),
                   event->buttons(), event->modifiers(), event->pointingDevice());
  ++depth;
  QApplication::sendEvent(target, &copy);
  --depth;
  if (event->type() == QEvent::MouseButtonRelease) forward_target_ = nullptr;
  event->accept();
  return true;
}

void Box::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  if (!accepts_input()) {
    forward_mouse(event);
    return;
  }
  forward_target_ = nullptr;
  if (!pressable_) pressable_ = std::make_unique<Pressable>(this, &kBoxPress, nullptr, false);
  event->accept();
  pressable_->press(event->globalPosition().toPoint());
}

void Box::mouseMoveEvent(QMouseEvent* event) {
  if (forward_target_) {
    forward_mouse(event);
    return;
  }
  if (pressable_ && pressable_->is_pressed()) {
    event->accept();
    pressable_->move(event->globalPosition().toPoint());
    return;
  }
  event->ignore();
}

void Box::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  if (forward_target_) {
    forward_mouse(event);
    return;
  }
  if (pressable_ && pressable_->is_pressed()) {
    event->accept();
    pressable_->release(event->globalPosition().toPoint());
    return;
  }
  event->ignore();
}
