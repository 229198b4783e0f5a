#include "ui/toolkit/pressable.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

#include "core/base/clock.h"
#include "core/base/timer.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/scroll.h"

Pressable::Pressable(QWidget* widget, const PressHandlers* handlers, void* user, bool watch)
    : widget_(widget), guard_(widget), handlers_(handlers), user_(user) {
  if (watch) {
    setParent(widget);  // dies with the widget it watches
    widget->installEventFilter(this);
  }
}

Pressable::~Pressable() {
  stop_timer();
  // The widget went away in the middle of a drag-scroll. The scrolling box may be going
  // away with it (an ancestor being deleted), so its scroll is ended on the next timer
  // pass, if it still exists then.
  if (pressed_ && scroll_box_) {
    auto* later = new QPointer<Box>(scroll_box_);
    async_call(
        [](void* user) {
          auto* box = static_cast<QPointer<Box>*>(user);
          if (*box) scroll_drag_end(*box, 0, QPoint());
          delete box;
        },
        later);
  }
}

bool Pressable::fire(uint8_t code) {
  const PressFn fns[PRESS_CODE_COUNT] = {
      handlers_->pressed,       handlers_->pressing, handlers_->press_lost,   handlers_->released,
      handlers_->short_clicked, handlers_->clicked,  handlers_->long_pressed, handlers_->long_pressed_repeat,
  };
  if (code >= PRESS_CODE_COUNT || !fns[code]) return true;
  QPointer<QWidget> alive(widget_);
  fns[code](widget_, user_);
  // The handler may have deleted the widget, and with it this object.
  return !alive.isNull();
}

void Pressable::stop_timer() {
  if (timer_) timer_del(timer_);
  timer_ = nullptr;
}

// The next poll comes after PRESS_POLL_MS, or earlier when the long press or its next
// repeat falls due sooner.
void Pressable::schedule() {
  uint32_t next = PRESS_POLL_MS;
  if (!long_sent_) {
    const uint32_t elapsed = tick_elapsed(press_tick_);
    next = std::min(next, elapsed >= LONG_PRESS_MS ? 1u : LONG_PRESS_MS - elapsed);
  } else {
    const uint32_t elapsed = tick_elapsed(repeat_tick_);
    next = std::min(next, elapsed >= LONG_PRESS_REPEAT_MS ? 1u : LONG_PRESS_REPEAT_MS - elapsed);
  }
  if (!timer_) timer_ = timer_create(on_timer, next, this);
  else timer_set_period(timer_, next);
}

void Pressable::on_timer(Timer* timer) { static_cast<Pressable*>(timer_get_user_data(timer))->poll(); }

void Pressable::poll() {
  if (!pressed_ || lost_ || scroll_box_) {
    stop_timer();
    return;
  }
  if (!fire(PRESS_PRESSING)) return;
  if (!pressed_ || lost_) return;
  if (!long_sent_) {
    if (tick_elapsed(press_tick_) >= LONG_PRESS_MS) {
      long_sent_ = true;
      repeat_tick_ = tick_ms();
      if (!fire(PRESS_LONG_PRESSED)) return;
    }
  } else if (tick_elapsed(repeat_tick_) >= LONG_PRESS_REPEAT_MS) {
    repeat_tick_ = tick_ms();
    if (!fire(PRESS_LONG_PRESSED_REPEAT)) return;
  }
  if (pressed_ && !lost_) schedule();
}

void Pressable::press(QPoint global) {
  pressed_ = true;
  lost_ = false;
  long_sent_ = false;
  keep_drag_ = false;
  scroll_box_ = nullptr;
  scroll_sum_ = QPoint();
  press_tick_ = tick_ms();
  press_point_ = point_ = vel_point_ = global;
  vel_tick_ = press_tick_;
  velocity_ = QPoint();
  // A press holds content that is still moving under it.
  for (QWidget* p = widget_; p; p = p->parentWidget()) {
    if (Box* b = box_cast(p); b && b->scroll.active) scroll_stop(b);
  }
  schedule();
  fire(PRESS_PRESSED);
}

void Pressable::move(QPoint global) { move_on(global); }

bool Pressable::move_on(QPoint global) {
  if (!pressed_) return true;
  const QPoint delta = global - point_;
  point_ = global;
  // Speed over the last stretch of at least 10 ms, for the throw at the release.
  const uint32_t dt = tick_elapsed(vel_tick_);
  if (dt >= 10) {
    const QPoint d = global - vel_point_;
    velocity_ = QPoint(d.x() * static_cast<int>(SCROLL_THROW_STEP_MS) / static_cast<int>(dt),
                       d.y() * static_cast<int>(SCROLL_THROW_STEP_MS) / static_cast<int>(dt));
    vel_point_ = global;
    vel_tick_ = tick_ms();
  }
  if (scroll_box_) {
    scroll_drag(scroll_box_, scroll_axis_, delta);
    return true;
  }
  if (lost_) return true;
  if (!keep_drag_) {
    scroll_sum_ += delta;
    uint8_t axis = 0;
    if (Box* target = scroll_find(widget_, scroll_sum_, &axis)) {
      scroll_box_ = target;
      scroll_axis_ = axis;
      QPointer<Box> box(target);
      lost_ = true;
      stop_timer();
      if (!fire(PRESS_PRESS_LOST)) return false;
      if (!box) return true;
      scroll_drag_begin(box);
      scroll_drag(box, axis, delta);
      return true;
    }
  }
  return fire(PRESS_PRESSING);
}

void Pressable::release(QPoint global) {
  if (!pressed_) return;
  if (global != point_ && !move_on(global)) return;
  if (!pressed_) return;
  pressed_ = false;
  stop_timer();
  if (scroll_box_) {
    // Only a movement that is still going on throws the content.
    const QPoint v = tick_elapsed(vel_tick_) <= 2 * PRESS_POLL_MS ? velocity_ : QPoint();
    scroll_drag_end(scroll_box_, scroll_axis_, v);
    fire(PRESS_RELEASED);
    return;
  }
  if (lost_) return;
  if (!fire(PRESS_RELEASED)) return;
  if (!long_sent_ && !fire(PRESS_SHORT_CLICKED)) return;
  fire(PRESS_CLICKED);
}

void Pressable::lose() {
  if (!pressed_ || lost_) return;
  lost_ = true;
  stop_timer();
  fire(PRESS_PRESS_LOST);
}

bool Pressable::eventFilter(QObject* watched, QEvent* event) {
  if (watched != widget_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* m = static_cast<QMouseEvent*>(event);
      if (m->button() != Qt::LeftButton) return false;
      press(m->globalPosition().toPoint());
      return false;
    }
    case QEvent::MouseMove:
      if (pressed_) move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
      return false;
    case QEvent::MouseButtonRelease: {
      auto* m = static_cast<QMouseEvent*>(event);
      if (m->button() != Qt::LeftButton || !pressed_) return false;
      release(m->globalPosition().toPoint());
      return false;
    }
    case QEvent::Hide:
      lose();
      return false;
    default:
      return false;
  }
}
