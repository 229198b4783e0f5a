/*
 * Draws a level fader and lets the pointer drag its knob. A value in tenths of a dB becomes a
 * position through the law table, and the position becomes a y through the travel range in geo; a
 * drag goes the same way backwards and ends in EVENT_VALUE_CHANGED. The geometry depends on size,
 * padding, font and knob image, so a change to any of these has to pass through
 * fader_refresh_geometry. Coordinates are relative to the top left corner of area(), for drawing
 * and for the pointer alike. Scale texts and glow pictures are cached and rebuilt when what they
 * depend on changes.
 */
#include "ui/widgets/fader.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "core/resources/res_path.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/images.h"
#include "ui/toolkit/pressable.h"

namespace {

constexpr uint16_t FADER_TRACK_COLOR = 0x2104;
constexpr uint16_t FADER_TICK_COLOR = 0xFFFF;
constexpr uint16_t FADER_STANDIN_COLOR = 0x4D6A;  // palette green
constexpr int FADER_GLOW_WIDTH = 24;
constexpr int FADER_HALO_RADIUS = 12;
// Without a readable knob image the knob is this green rectangle, so that the fader can
// still be seen and dragged.
constexpr int FADER_STANDIN_W = 40;
constexpr int FADER_STANDIN_H = 20;

// Positions of the scale marks, the same for every fader: computed by the first one.
int32_t g_scale_pos[FADER_SCALE_COUNT];
bool g_scale_pos_done = false;

// Signed distance from a rounded rectangle centred on (0, 0).
double rounded_dist(double px, double py, double half_w, double half_h, double r) {
  // The result is negative inside, 0 on the edge and positive outside. With half sizes of 10 and r
  // = 4, the point (10, 0) gives qx = 4 and 4 + 0 - 4 = 0, and the centre gives 0 - 6 - 4 = -10.
  const double qx = std::abs(px) - (half_w - r);
  const double qy = std::abs(py) - (half_h - r);
  const double ox = std::max(qx, 0.0);
  const double oy = std::max(qy, 0.0);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

// The glow of a rounded rectangle: opaque colour fading out over `width` px across its
// edge (half inside, half outside), with a margin of width / 2 + 1 around the shape.
QImage glow_render(QSize core, double radius, int width, QColor color) {
  // Callers place the picture by this same margin, 13 px for a width of 24, so the formula has to
  // stay equal in draw_glow_bar and draw_drag_halo.
  const int margin = width / 2 + 1;
  QImage img(core.width() + 2 * margin, core.height() + 2 * margin, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  const double cx = img.width() / 2.0;
  const double cy = img.height() / 2.0;
  const double hw = core.width() / 2.0;
  const double hh = core.height() / 2.0;
  const double r = std::min(radius, std::min(hw, hh));
  const double w = std::max(1, width);
  for (int y = 0; y < img.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    const double py = y + 0.5 - cy;
    for (int x = 0; x < img.width(); ++x) {
      // The edge itself gets 0.5. For a width of 24, the value reaches 1 at 12 px inside and 0 at
      // 12 px outside; the half pixel added to x and y samples pixel centres.
      double a = 0.5 - rounded_dist(x + 0.5 - cx, py, hw, hh, r) / w;
      if (a <= 0) continue;
      if (a > 1) a = 1;
      // Smooths the linear ramp so that it starts and ends without a visible step: 0.5 stays 0.5,
      // while 0.25 drops to about 0.16.
      a = a * a * (3 - 2 * a);
      const int alpha = static_cast<int>(a * color.alpha() + 0.5);
      // The image format is premultiplied, so the colour channels must be scaled by alpha before
      // they are stored.
      line[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), alpha));
    }
  }
  return img;
}

void fill_rounded(QPainter& painter, const QRectF& r, double radius, const QColor& color) {
  QPainterPath path;
  // Limits the radius to half the shorter side, so a short bar becomes a capsule or a circle.
  const double rr = std::min(radius, std::min(r.width(), r.height()) / 2.0);
  path.addRoundedRect(r, rr, rr);
  painter.fillPath(path, color);
}

}  // namespace

// Has to run after any change of size, padding, font or knob size; drawing, hit test and drag all
// read the geo it stores. The label width comes from a sample text, not from the real labels.
void fader_refresh_geometry(Fader* f) {
  const QRect a = f->area();
  const int label_w = QFontMetrics(f->style_font()).horizontalAdvance(QStringLiteral("-00"));
  f->geo = fader_geometry(a.width(), a.height(), f->pad_top(), f->pad_bottom(), label_w, f->knob_w, f->knob_h);
}

Fader::Fader(QWidget* parent) : Box(parent) {
  if (!g_scale_pos_done) {
    // Uses the law of the fader being built, so the marks fit faders that share this law.
    for (int i = 0; i < FADER_SCALE_COUNT; ++i) g_scale_pos[i] = fader_position(fader_scale_values[i], law, law_count);
    g_scale_pos_done = true;
  }
  // The base style.
  set_radius(8);
  set_bg_color(COLOR_WHITE);
  set_bg_opa(OPA_COVER);
  set_border_width(2);
  set_border_color(0xE71C);
  set_border_post(true);
  set_text_color(0x2104);
  set_pad_all(16);
  set_pad_row(10);
  set_pad_column(2);
  set_line_color(0x9CF3);
  set_line_width(1);
  fader_set_knob_image(this, res_path("res/common/img_slider_normal.png"));
  fader_refresh_geometry(this);
}

Fader* fader_create(QWidget* parent) { return new Fader(parent); }

void fader_set_knob_image(Fader* fader, const char* path) {
  fader->knob_path = path ? path : "";
  const QImage& img = image_get(fader->knob_path.c_str());
  if (img.isNull()) {
    fader->knob_w = fader->knob_h = 0;
    fader->knob_image = QImage();
  } else {
    fader->knob_w = static_cast<int16_t>(img.width());
    fader->knob_h = static_cast<int16_t>(img.height());
    fader->knob_image = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  fader_refresh_geometry(fader);
  fader->update();
}

void fader_set_fill_color(Fader* fader, uint16_t color) {
  if (fader->fill_color == color) return;
  fader->fill_color = color;
  fader->update();
}

// Sends no EVENT_VALUE_CHANGED, unlike a drag, so a handler of that event can set the value
// without calling itself again. The value is in tenths: -105 means -10.5 dB.
void fader_set_value(Fader* fader, int32_t tenths_db) {
  if (fader->value == tenths_db) return;
  fader->value = tenths_db;
  fader->update();
}

int32_t fader_value(const Fader* fader) { return fader->value; }
int32_t fader_travel_top(const Fader* fader) { return fader->geo.travel_top; }
int32_t fader_travel_bottom(const Fader* fader) { return fader->geo.travel_bottom; }

int32_t fader_knob_y(const Fader* f) {
  return fader_position_y(fader_position(f->value, f->law, f->law_count), f->geo.travel_top, f->geo.travel_bottom);
}

QRect fader_knob_rect(const Fader* f) {
  const int w = f->knob_w > 0 && f->knob_h > 0 ? f->knob_w : FADER_STANDIN_W;
  const int h = f->knob_w > 0 && f->knob_h > 0 ? f->knob_h : FADER_STANDIN_H;
  return QRect(fader_knob_x(f->geo, w), fader_knob_y(f) - h / 2, w, h);
}

void Fader::resizeEvent(QResizeEvent* event) {
  // The geometry first: size-change handlers (the strip's meters) read the travel.
  fader_refresh_geometry(this);
  Box::resizeEvent(event);
}

void Fader::style_hook() {
  // Padding and font both feed the geometry, so a style change can move the travel as well as the
  // texts.
  fader_refresh_geometry(this);
  scale_valid_ = false;
}

void Fader::class_event(Event* event) {
  switch (event->code) {
    case EVENT_PRESSED: {
      if (!pressable()) break;  // sent by the program, not by a press
      // Brings the global pointer position into the coordinates that fader_knob_rect uses.
      const QPoint p = mapFromGlobal(pressable()->point()) - area().topLeft();
      const QRect knob = fader_knob_rect(this);
      // A press beside the knob leaves dragging false, so the moves that follow it change nothing.
      if (!knob.contains(p)) break;
      dragging = true;
      // The level follows the pointer from where the knob was taken: no jump on the press.
      grab_offset = p.y() - (knob.top() + knob.height() / 2);
      // Scrolling is switched off for the length of the drag; the release or lost press switches
      // it on again.
      clear_flag(FLAG_SCROLLABLE | FLAG_SCROLL_CHAIN);
      update();
      break;
    }
    case EVENT_PRESSING: {
      if (!dragging || !pressable()) break;
      const QPoint p = mapFromGlobal(pressable()->point()) - area().topLeft();
      // Taking off the grab offset gives the wanted knob centre. If a knob centred at 100 was
      // taken at 106, the offset is 6, and a pointer at 116 puts the centre at 110.
      const int32_t pos = fader_drag_position(p.y() - grab_offset, geo.travel_top, geo.travel_bottom);
      // A negative result is not a position, so the value stays as it is.
      if (pos < 0) break;
      const int32_t v = fader_value_at(pos, law, law_count);
      // Many pointer moves can fall on the same value; the event goes out when it really changes.
      if (v == value) break;
      value = v;
      update();
      send_event(EVENT_VALUE_CHANGED);  // may delete the fader: nothing after this
      break;
    }
    case EVENT_RELEASED:
    case EVENT_PRESS_LOST:
      dragging = false;
      add_flag(FLAG_SCROLLABLE | FLAG_SCROLL_CHAIN);
      update();
      break;
    default:
      break;
  }
}

void Fader::draw_scale(QPainter& painter, uint8_t opa) {
  const QFont font = style_font();
  const uint16_t color = static_cast<uint16_t>(style_prop(STYLE_TEXT_COLOR));
  // The texts are laid out again when the style hook cleared the flag or when font or colour
  // differ from the last drawing.
  if (!scale_valid_ || font != scale_font_ || color != scale_color_) {
    for (int i = 0; i < FADER_SCALE_COUNT; ++i) {
      scale_text_[i] = QStaticText(QString::fromUtf8(fader_scale_label(i)));
      scale_text_[i].setTextFormat(Qt::PlainText);
      scale_text_[i].prepare(QTransform(), font);
    }
    scale_font_ = font;
    scale_color_ = color;
    scale_valid_ = true;
  }
  const int half_line = QFontMetrics(font).height() / 2;
  const QColor tick = color_from_565(FADER_TICK_COLOR, opa);
  const QColor text = color_from_565(color, opa_mix(static_cast<uint32_t>(style_prop(STYLE_TEXT_OPA)), opa));
  // The tick is tick_len + 1 pixels wide. With track_x1 = 40, a gap of 3 and a length of 5 it
  // starts at 32 and covers columns 32 to 37.
  const int left_tick = geo.track_x1 - geo.tick_gap - geo.tick_len;
  const int right_tick = geo.track_x2 + geo.tick_gap + 1;
  const int label_right = left_tick - geo.label_gap;  // inclusive
  painter.setFont(font);
  painter.setPen(text);
  for (int i = 0; i < FADER_SCALE_COUNT; ++i) {
    const int y = fader_position_y(g_scale_pos[i], geo.travel_top, geo.travel_bottom);
    painter.fillRect(QRect(left_tick, y, geo.tick_len + 1, 1), tick);
    painter.fillRect(QRect(right_tick, y, geo.tick_len + 1, 1), tick);
    // Fully transparent text is skipped, but the ticks of each mark are still drawn.
    if (text.alpha() == 0) continue;
    const int w = static_cast<int>(std::ceil(scale_text_[i].size().width()));
    // Right-aligns the text so that its last column is label_right: with label_right = 30 and a
    // width of 18 it starts at 13.
    painter.drawStaticText(QPoint(label_right + 1 - w, y - half_line), scale_text_[i]);
  }
}

// The lit track part with its glow: a capsule of the track width sliced from one small
// glow picture (top cap, a stretched middle row, bottom cap), exact for any length.
void Fader::draw_glow_bar(QPainter& painter, const QRect& bar, const QColor& color) {
  const int tw = bar.width();
  const int m = FADER_GLOW_WIDTH / 2 + 1;
  // Width and colour together identify the cached picture; the colour fills the low 16 bits.
  const uint32_t key = (static_cast<uint32_t>(tw) << 16) | fill_color;
  if (glow_bar_.isNull() || key != glow_bar_key_) {
    // A capsule 2 px longer than wide: its two middle rows lie beside the straight part.
    glow_bar_ = glow_render(QSize(tw, tw + 2), tw / 2.0, FADER_GLOW_WIDTH, color_from_565(fill_color));
    glow_bar_key_ = key;
  }
  const int cap = m + tw / 2;  // rows of a cap in the picture
  const int img_w = glow_bar_.width();
  // The caps need at least tw rows between them. With tw = 10 and a height of 100, the top cap is
  // 18 rows (13 margin, 5 bar), the middle row is stretched over 90, and the bottom cap begins at
  // picture row 20 and bar row 95.
  if (bar.height() >= tw) {
    painter.drawImage(QPoint(bar.left() - m, bar.top() - m), glow_bar_, QRect(0, 0, img_w, cap));
    const int mid = bar.height() - tw;
    if (mid > 0) painter.drawImage(QRect(bar.left() - m, bar.top() + tw / 2, img_w, mid), glow_bar_, QRect(0, cap, img_w, 1));
    painter.drawImage(QPoint(bar.left() - m, bar.bottom() + 1 - tw / 2), glow_bar_,
                      QRect(0, cap + 2, img_w, glow_bar_.height() - cap - 2));
  } else {
    // The two caps would overlap on a bar this short, so its glow is rendered whole for this one
    // drawing and not cached.
    painter.drawImage(QPoint(bar.left() - m, bar.top() - m),
                      glow_render(bar.size(), tw / 2.0, FADER_GLOW_WIDTH, color_from_565(fill_color)));
  }
  fill_rounded(painter, QRectF(bar), tw / 2.0, color);
}

void Fader::draw_drag_halo(QPainter& painter, const QRect& r, const QColor& color) {
  // Packs width, height and colour into separate bit ranges, so a change to one of them gives a
  // new key.
  const uint64_t key = (static_cast<uint64_t>(r.width()) << 32) | (static_cast<uint64_t>(r.height()) << 16) | fill_color;
  if (glow_halo_.isNull() || key != glow_halo_key_) {
    glow_halo_ = glow_render(r.size(), FADER_HALO_RADIUS, FADER_GLOW_WIDTH, color_from_565(fill_color));
    glow_halo_key_ = key;
  }
  const int m = FADER_GLOW_WIDTH / 2 + 1;
  painter.drawImage(QPoint(r.left() - m, r.top() - m), glow_halo_);
  fill_rounded(painter, QRectF(r), FADER_HALO_RADIUS, color);
}

void Fader::draw_content(QPainter& painter) {
  const uint8_t opa = effective_opa();
  if (opa == 0) return;
  painter.save();
  // The opacity is set once on the painter and applies to all the parts below.
  if (opa < OPA_COVER) painter.setOpacity(opa / 255.0);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QPoint o = area().topLeft();
  painter.translate(o);

  // 1. Track.
  const QRect track(geo.track_x1, geo.track_y1, geo.track_x2 - geo.track_x1 + 1, geo.track_y2 - geo.track_y1 + 1);
  if (track.width() > 0 && track.height() > 0)
    fill_rounded(painter, QRectF(track), track.width() / 2.0, color_from_565(FADER_TRACK_COLOR));
  // 2. Scale.
  painter.setRenderHint(QPainter::Antialiasing, false);
  // The painter already carries the widget's opacity, so full cover is passed here; passing opa
  // would fade the scale twice.
  draw_scale(painter, OPA_COVER);
  painter.setRenderHint(QPainter::Antialiasing, true);
  // 3. Lit part, from the knob centre down, glowing.
  const QColor fill = color_from_565(fill_color);
  const int cy = fader_knob_y(this);
  // Both end rows count, hence the + 1: from 100 to 219 makes 120 rows. With the knob centre below
  // the track end the height is 0 or less and no bar is drawn.
  const QRect lit(geo.track_x1, cy, track.width(), geo.track_y2 - cy + 1);
  if (lit.width() > 0 && lit.height() > 0) draw_glow_bar(painter, lit, fill);
  // 4. The halo of a knob being dragged.
  const QRect knob = fader_knob_rect(this);
  // The halo reaches one pixel beyond the knob on each side and is painted first, so the knob lies
  // on top of it.
  if (dragging) draw_drag_halo(painter, knob.adjusted(-1, -1, 1, 1), fill);
  // 5. Knob.
  if (!knob_image.isNull()) {
    painter.drawImage(knob.topLeft(), knob_image);
  } else {
    fill_rounded(painter, QRectF(knob), 4, color_from_565(FADER_STANDIN_COLOR));
  }
  painter.restore();
}
