/*
 * Draws an on/off switch and animates its knob. A value change starts an animation that feeds
 * knob_pos_ through anim_exec; each step repaints, and both knob_rect and draw_content work from
 * that position. When the slide ends, knob_pos_ returns to -1 and the checked state alone decides
 * where the knob sits.
 */
#include "ui/toolkit/switch.h"

#include <QPainter>

#include "core/view/anim.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/theme.h"

Switch::Switch(QWidget* parent) : Box(parent) {
  add_flag(FLAG_CHECKABLE);
  clear_flag(FLAG_SCROLLABLE | FLAG_SCROLL_CHAIN);
  obj_set_size(this, 56, 30);
  set_bg_color(THEME_TRACK);
  set_bg_opa(OPA_COVER);
  set_radius(RADIUS_CIRCLE);
  set_border_width(1);
  set_border_color(THEME_BORDER);
  set_border_opa(OPA_50);
  set_bg_color(THEME_ACCENT, PART_INDICATOR | STATE_CHECKED);
  set_bg_opa(OPA_COVER, PART_INDICATOR | STATE_CHECKED);
  set_radius(RADIUS_CIRCLE, PART_INDICATOR);
  set_bg_color(THEME_KNOB, PART_KNOB);
  set_bg_opa(OPA_COVER, PART_KNOB);
  set_radius(RADIUS_CIRCLE, PART_KNOB);
  set_pad_all(3, PART_KNOB);
  set_bg_opa(OPA_50, STATE_DISABLED);
}

// The animation holds this object as a raw pointer, so it must not outlive it.
Switch::~Switch() { anim_del(this, nullptr); }

void Switch::anim_exec(void* var, int32_t value) {
  Switch* s = static_cast<Switch*>(var);
  // Clamped to 0..1000, so a running slide can never store -1, which means at rest.
  s->knob_pos_ = value >= 1000 || value <= 0 ? (value >= 1000 ? 1000 : 0) : value;
  s->update();
}

QRect Switch::knob_rect() const {
  const QRect a = area();
  const int pl = style_prop(STYLE_PAD_LEFT, PART_KNOB);
  const int pt = style_prop(STYLE_PAD_TOP, PART_KNOB);
  const int pr = style_prop(STYLE_PAD_RIGHT, PART_KNOB);
  const int pb = style_prop(STYLE_PAD_BOTTOM, PART_KNOB);
  // The knob is as high as the padding leaves: an area of 56 x 30 with padding 3 gives a diameter
  // of 24 and a travel of 26, so position 500 shifts it by 13.
  const int d = a.height() - pt - pb;
  const int travel = a.width() - pl - pr - d;
  const int pos = knob_pos_ >= 0 ? knob_pos_ : (checked() ? 1000 : 0);
  return QRect(a.left() + pl + travel * pos / 1000, a.top() + pt, d, d);
}

void Switch::class_event(Event* event) {
  if (event->code != EVENT_VALUE_CHANGED) return;
  anim_del(this, anim_exec);
  // checked() already holds the new state, so the slide starts at the opposite end.
  Anim* a = anim_start(this, anim_exec, checked() ? 0 : 1000, checked() ? 1000 : 0, SWITCH_ANIM_MS,
                       ANIM_PATH_EASE_OUT);
  anim_set_ready_cb(a, [](void* var) {
    Switch* s = static_cast<Switch*>(var);
    s->knob_pos_ = -1;
    s->update();
  });
}

void Switch::draw_content(QPainter& painter) {
  const uint8_t opa = effective_opa();
  // The lit track fades in as the knob travels.
  const int pos = knob_pos_ >= 0 ? knob_pos_ : (checked() ? 1000 : 0);
  if (pos > 0) {
    const bool was_checked = checked();
    // The box is already unchecked here, while the accent is styled for the checked indicator
    // only, so the fading track is painted by hand.
    if (!was_checked) {
      // Sliding off: draw the checked colour fading out.
      const uint16_t c = static_cast<uint16_t>(THEME_ACCENT);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      painter.setBrush(color_from_565(c, opa_mix(static_cast<uint32_t>(pos) * 255 / 1000, opa)));
      const QRectF a(area());
      painter.drawRoundedRect(a, a.height() / 2, a.height() / 2);
    } else {
      draw_part(painter, QRectF(area()), PART_INDICATOR, opa_mix(static_cast<uint32_t>(pos) * 255 / 1000, opa));
    }
  }
  draw_part(painter, QRectF(knob_rect()), PART_KNOB, opa);
  Box::draw_content(painter);
}
