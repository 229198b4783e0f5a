#include "ui/toolkit/box.h"

#include <QApplication>
#include <QMouseEvent>

#include "ui/toolkit/obj.h"
#include "ui/toolkit/pressable.h"

// A box under the pointer: its Pressable turns presses into the click family, with the
// box's own state changes first; presses on a box that takes no input go on to what lies
// below it.

namespace {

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
      if (box->checkable() && box->pressable() && !box->pressable()->was_scrolled()) {
        box->set_checked(!box->checked());
        if (!box->send_event(EVENT_VALUE_CHANGED)) return;
      }
      break;
    default: break;
  }
  box->send_event(to_event[code]);
}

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

// The box stopped taking presses (BoxParts).
void press_input_lost(Box* box) {
  Pressable* p = box->pressable();
  if (p->is_pressed()) p->lose();
}

}  // namespace

Pressable* Box::pressable() const { return static_cast<Pressable*>(pressable_.get()); }

bool Box::forward_mouse(QMouseEvent* event) {
  // Re-entry (the target ignored the event and it climbed back here) ends the hand-on.
  static int depth = 0;
  if (depth > 0) {
    event->ignore();
    return false;
  }
  const QPoint global = event->globalPosition().toPoint();
  const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
  // Within the program's screen when on it: drawn scaled into a smaller window, the screen
  // reaches beyond the window's own rectangle.
  if (press) forward_target_ = obj_hit_test(obj_hit_root(this), global, this);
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
  if (!pressable_) {
    box_parts.input_lost = press_input_lost;
    pressable_ = std::make_unique<Pressable>(this, &kBoxPress, nullptr, false);
  }
  event->accept();
  pressable()->press(event->globalPosition().toPoint());
}

void Box::mouseMoveEvent(QMouseEvent* event) {
  if (forward_target_) {
    forward_mouse(event);
    return;
  }
  if (pressable_ && pressable()->is_pressed()) {
    event->accept();
    pressable()->move(event->globalPosition().toPoint());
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
  if (pressable_ && pressable()->is_pressed()) {
    event->accept();
    pressable()->release(event->globalPosition().toPoint());
    return;
  }
  event->ignore();
}
