/*
 * Keeps a box's flags and states and carries out what follows when they change: a press ends, text
 * sizes go stale, and the box and its shadow are repainted. Qt's resize, move, show and hide
 * handlers feed the same shadow update, since the parent widget paints that shadow. Events start
 * at one box, pass its class_event and then its handlers, and may climb to parent boxes. Handlers
 * may delete boxes on the way, so send_event reports whether its box survived.
 */
#include "ui/toolkit/box.h"

#include "core/base/timer.h"
#include "core/view/anim.h"

// A box's life, flags, states and events. Its style, content and drawing have files of
// their own; its layout and press handling live in the layers above (see box.h).

BoxParts box_parts = {};

namespace {

uint8_t g_next_event_id = EVENT_CUSTOM_FIRST;

}  // namespace

uint8_t event_register_id() { return g_next_event_id++; }

Box::~Box() {
  // Sent first, while the members are still whole. Inside a destructor the virtual class_event
  // resolves to Box's own version, so a subclass override does not see this event.
  send_event(EVENT_DELETE);
  anim_del(this, nullptr);
  if (scroll.throw_timer) timer_del(scroll.throw_timer);
  scroll.throw_timer = nullptr;
}

// ---- flags and states ----

void Box::add_flag(uint32_t flags) { flags_ |= flags; }

void Box::clear_flag(uint32_t flags) {
  flags_ &= ~flags;
  if (flags & FLAG_CLICKABLE) input_lost();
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
  if ((state_ & STATE_DISABLED) && !(old_state & STATE_DISABLED)) input_lost();
  // Fonts can differ between states, so the measured text sizes are dropped, but only when the box
  // has font values of its own.
  if (!style_.fonts.empty()) invalidate_text_metrics();
  sync_layout_inset();
  parent_shadow_update(geometry());
  update();
  style_hook();
}

// A press on the box ends; the press layer does it (box_input.cpp).
void Box::input_lost() {
  // pressable_ stays null until the first press, so before that there is nothing to end.
  if (pressable_ && box_parts.input_lost) box_parts.input_lost(this);
}

// ---- geometry events ----

void Box::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  parent_shadow_update(geometry());
  // Comes last because a handler may delete the box.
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
  input_lost();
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
    // stop_bubbling holds the event back from the parent box, not from this box's remaining
    // handlers.
    if (e.stop_bubbling || !current->has_flag(FLAG_EVENT_BUBBLE) || code == EVENT_DELETE) break;
    Box* next = nullptr;
    // Plain widgets between two boxes are stepped over.
    for (QWidget* p = current->parentWidget(); p && !next; p = p->parentWidget()) next = box_cast(p);
    current = next;
  }
  return guard;
}
