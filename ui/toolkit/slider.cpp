/*
 * Lets the user set a bar's value by pressing or dragging. Press events reach class_event, which
 * calls follow_pointer to turn the pointer position into value_; knob_rect then derives the knob
 * from value_ at the next drawing. The room needed outside the widget depends on size and knob
 * style, so ext_refresh runs after either changes.
 */
#include "ui/toolkit/slider.h"

#include <QPainter>
#include <algorithm>

#include "ui/toolkit/color.h"
#include "ui/toolkit/pressable.h"
#include "ui/toolkit/theme.h"

Slider::Slider(QWidget* parent) : Bar(parent) {
  add_flag(FLAG_CLICKABLE);
  // scroll_find stops at a box without the chain flags, so a drag here cannot scroll a parent.
  clear_flag(FLAG_SCROLLABLE | FLAG_SCROLL_CHAIN);
  set_bg_color(THEME_KNOB, PART_KNOB);
  set_bg_opa(OPA_COVER, PART_KNOB);
  set_radius(RADIUS_CIRCLE, PART_KNOB);
  set_pad_all(4, PART_KNOB);
  set_shadow_width(8, PART_KNOB);
  set_shadow_color(COLOR_BLACK, PART_KNOB);
  set_shadow_opa(OPA_50, PART_KNOB);
  set_bg_color(COLOR_WHITE, PART_KNOB | STATE_PRESSED);
  ext_refresh();
}

QRect Slider::knob_rect() const {
  const QRect t = track_rect();
  const QRect a = area();
  const int thick = horizontal() ? a.height() : a.width();
  const int pl = style_prop(STYLE_PAD_LEFT, PART_KNOB);
  const int pr = style_prop(STYLE_PAD_RIGHT, PART_KNOB);
  const int pt = style_prop(STYLE_PAD_TOP, PART_KNOB);
  const int pb = style_prop(STYLE_PAD_BOTTOM, PART_KNOB);
  const int w = thick + pl + pr;
  const int h = thick + pt + pb;
  if (horizontal()) {
    // The knob is centred on the value's pixel. A 10 px thick area with padding 4 gives an 18 px
    // knob, starting 9 px before that pixel.
    const int cx = t.left() + value_pixel(value_);
    return QRect(cx - w / 2, a.top() - pt, w, h);
  }
  // Measured up from the bottom edge, so larger values sit higher.
  const int cy = t.bottom() + 1 - value_pixel(value_);
  return QRect(a.left() - pl, cy - h / 2, w, h);
}

// The knob reaches half its size past the track ends and its padding past the sides.
void Slider::ext_refresh() {
  const QRect a = area();
  const int thick = std::min(a.width(), a.height());
  int pad = 0;
  for (uint16_t p : {STYLE_PAD_LEFT, STYLE_PAD_RIGHT, STYLE_PAD_TOP, STYLE_PAD_BOTTOM})
    pad = std::max(pad, static_cast<int>(style_prop(p, PART_KNOB)));
  const int shadow = style_prop(STYLE_SHADOW_WIDTH, PART_KNOB) / 2 + std::max(0, style_prop(STYLE_SHADOW_SPREAD, PART_KNOB));
  // For thickness 10, padding 4, shadow width 8 and no spread: 5 + 4 + 4 + 1 = 14.
  set_ext_draw_size((thick + 1) / 2 + pad + shadow + 1);
}

void Slider::resizeEvent(QResizeEvent* event) {
  Bar::resizeEvent(event);
  ext_refresh();
}

void Slider::style_hook() { ext_refresh(); }

void Slider::follow_pointer() {
  if (!pressable()) return;  // an event sent by the program, not by a press
  const QPoint local = mapFromGlobal(pressable()->point());
  const int32_t v = pixel_value(local);
  if (v == value_) return;
  // Stored before the event goes out, so a handler reads the new value.
  value_ = v;
  update();
  send_event(EVENT_VALUE_CHANGED);
}

void Slider::class_event(Event* event) {
  switch (event->code) {
    case EVENT_PRESSED:
      dragging_ = true;
      follow_pointer();
      break;
    case EVENT_PRESSING:
      if (dragging_) follow_pointer();
      break;
    case EVENT_RELEASED:
    case EVENT_PRESS_LOST:
      dragging_ = false;
      update();
      break;
    default:
      break;
  }
}

void Slider::draw_content(QPainter& painter) {
  // The bar goes first so that the knob lies on top of it.
  Bar::draw_content(painter);
  draw_part(painter, QRectF(knob_rect()), PART_KNOB, effective_opa());
}
