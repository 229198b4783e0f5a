/*
 * Draws a square mark with text beside it, while the toggling itself comes from Box through
 * FLAG_CHECKABLE. The look of the mark is held as style values of PART_INDICATOR, combined with
 * the state bits. Measuring and drawing both take the mark's side from the font height and add the
 * same gap, so a change to one must be made in the other.
 */
#include "ui/toolkit/checkbox.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "ui/toolkit/color.h"
#include "ui/toolkit/theme.h"

namespace {
constexpr int CHECKBOX_GAP = 10;
}

Checkbox::Checkbox(QWidget* parent, const char* text) : Box(parent) {
  add_flag(FLAG_CHECKABLE);
  clear_flag(FLAG_SCROLLABLE);
  obj_set_size(this, SIZE_CONTENT, SIZE_CONTENT);
  set_pad_ver(2);
  set_bg_color(THEME_RAISED, PART_INDICATOR);
  set_bg_opa(OPA_COVER, PART_INDICATOR);
  set_border_width(2, PART_INDICATOR);
  set_border_color(THEME_BORDER, PART_INDICATOR);
  set_radius(4, PART_INDICATOR);
  set_bg_color(THEME_ACCENT, PART_INDICATOR | STATE_CHECKED);
  set_border_color(THEME_ACCENT, PART_INDICATOR | STATE_CHECKED);
  set_border_color(THEME_TEXT_DIM, PART_INDICATOR | STATE_PRESSED);
  set_text_opa(OPA_40, STATE_DISABLED);
  set_bg_opa(OPA_40, PART_INDICATOR | STATE_DISABLED);
  set_text(text);
}

// The mark sits at the top of the content, so with text of several lines it stays beside the first
// one.
QRect Checkbox::indicator_rect() const {
  const QFontMetrics fm(style_font());
  const int s = fm.height();
  const QRect c = content_rect();
  return QRect(c.left(), c.top(), s, s);
}

QSize Checkbox::self_size(int content_width) const {
  const QFontMetrics fm(style_font());
  const int s = fm.height();
  // The text gets what the mark and the gap leave: with a font height of 20, a width of 100 leaves
  // 70. A negative width means no limit and is passed on as -1.
  const QSize text = Box::self_size(content_width >= 0 ? std::max(0, content_width - s - CHECKBOX_GAP) : -1);
  return QSize(s + (text.width() > 0 ? CHECKBOX_GAP + text.width() : 0), std::max(s, text.height()));
}

void Checkbox::draw_content(QPainter& painter) {
  const uint8_t opa = effective_opa();
  const QRect ind = indicator_rect();
  draw_part(painter, QRectF(ind), PART_INDICATOR, opa);
  if (checked() && tick_) {
    // The tick, drawn in the text colour over the filled mark.
    QPainterPath tick;
    tick.moveTo(ind.left() + ind.width() * 0.24, ind.top() + ind.height() * 0.52);
    tick.lineTo(ind.left() + ind.width() * 0.43, ind.top() + ind.height() * 0.70);
    tick.lineTo(ind.left() + ind.width() * 0.77, ind.top() + ind.height() * 0.32);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(style_color(STYLE_TEXT_COLOR, STYLE_TEXT_OPA), std::max(2.0, ind.width() / 9.0));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
    painter.setRenderHint(QPainter::Antialiasing, false);
  }
  QRect text_area = content_rect();
  // QRect::right() is the last column inside the mark, hence the + 1: a mark of 20 starting at 0
  // ends at 19, and the text starts at 30.
  text_area.setLeft(ind.right() + 1 + CHECKBOX_GAP);
  if (!text().isEmpty()) draw_text(painter, text_area, text(), PART_MAIN, opa);
}
