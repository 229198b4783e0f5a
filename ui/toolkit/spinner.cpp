/*
 * Draws a turning arc from two angles that endless animations keep changing. exec_start and
 * exec_end each store one angle and request a repaint, and draw_content turns the pair into a Qt
 * arc over the full ring.
 */
#include "ui/toolkit/spinner.h"

#include <QPainter>

#include "core/view/anim.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/theme.h"

Spinner::Spinner(QWidget* parent, uint32_t period_ms, int32_t arc_deg) : Box(parent), arc_deg_(arc_deg) {
  clear_flag(FLAG_CLICKABLE | FLAG_SCROLLABLE);
  obj_set_size(this, 64, 64);
  set_arc_color(THEME_TRACK);
  set_arc_width(6);
  set_arc_color(THEME_ACCENT, PART_INDICATOR);
  set_arc_width(6, PART_INDICATOR);
  // Both ends cover 360 degrees in the same period, 60 to 420 and 0 to 360 by default, so each
  // repeat starts at the same place on the circle and no jump shows.
  Anim* a = anim_start(this, exec_end, arc_deg, 360 + arc_deg, period_ms, ANIM_PATH_LINEAR);
  anim_set_repeat_count(a, ANIM_REPEAT_INFINITE);
  a = anim_start(this, exec_start, 0, 360, period_ms, ANIM_PATH_EASE_IN_OUT);
  anim_set_repeat_count(a, ANIM_REPEAT_INFINITE);
}

// The animations repeat without end and hold `this`, so they must go before the object does.
Spinner::~Spinner() { anim_del(this, nullptr); }

void Spinner::exec_start(void* var, int32_t value) {
  Spinner* s = static_cast<Spinner*>(var);
  s->start_deg_ = value;
  s->update();
}

void Spinner::exec_end(void* var, int32_t value) {
  Spinner* s = static_cast<Spinner*>(var);
  s->end_deg_ = value;
  s->update();
}

void Spinner::draw_content(QPainter& painter) {
  const uint8_t opa = effective_opa();
  const QRect c = content_rect();
  const int side = std::min(c.width(), c.height());
  const int w_track = style_prop(STYLE_ARC_WIDTH);
  const int w_arc = style_prop(STYLE_ARC_WIDTH, PART_INDICATOR);
  // A pen is centred on its path, so half the wider stroke must fit inside: side 64 with width 6
  // gives a ring of 58.
  const double inset = std::max(w_track, w_arc) / 2.0;
  const QRectF ring(c.left() + (c.width() - side) / 2.0 + inset, c.top() + (c.height() - side) / 2.0 + inset,
                    side - 2 * inset, side - 2 * inset);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen track(style_color(STYLE_ARC_COLOR, STYLE_ARC_OPA), w_track);
  painter.setPen(track);
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(ring);
  QPen arc(color_from_565(static_cast<uint16_t>(style_prop(STYLE_ARC_COLOR, PART_INDICATOR)),
                          opa_mix(static_cast<uint32_t>(style_prop(STYLE_ARC_OPA, PART_INDICATOR)), opa)),
           w_arc);
  arc.setCapStyle(Qt::RoundCap);
  painter.setPen(arc);
  // Qt angles: 1/16 degree, counter-clockwise from 3 o'clock.
  int32_t span = end_deg_ - start_deg_;
  // An end angle behind the start wraps round: -10 becomes 350.
  if (span < 0) span += 360;
  // Start 0 (12 o'clock) becomes 90 * 16 = 1440 and start 90 becomes 0; the negative span below
  // makes the arc run clockwise.
  const int qt_start = (90 - start_deg_) * 16;
  painter.drawArc(ring, qt_start, -span * 16);
  painter.setRenderHint(QPainter::Antialiasing, false);
  (void)arc_deg_;
}
