#pragma once
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <cstdint>

#include "ui/toolkit/scroll.h"

class Box;
class QWidget;
struct Timer;

// The click family of one widget under the pointer:
//   pressed            the press;
//   pressing           every pointer move while pressed, and every PRESS_POLL_MS;
//   long_pressed       once, when the press has lasted more than LONG_PRESS_MS;
//   long_pressed_repeat then every LONG_PRESS_REPEAT_MS until the release;
//   released           the release (also after the press was lost to a scroll);
//   short_clicked      the release, unless a long press was reported;
//   clicked            the release;
//   press_lost         a scroll took the drag over (no click follows), or the widget was
//                      hidden while pressed.
// The press stays with the widget when the pointer slides off it. A drag of more than
// SCROLL_LIMIT px (scroll.h) hands the press over to the nearest box that can scroll that way.
// All timing runs on the timer service (tick_ms), never on Qt timers.

constexpr uint32_t LONG_PRESS_MS = 400;
constexpr uint32_t LONG_PRESS_REPEAT_MS = 100;
constexpr uint32_t PRESS_POLL_MS = 30;

enum PressCode : uint8_t {
  PRESS_PRESSED,
  PRESS_PRESSING,
  PRESS_PRESS_LOST,
  PRESS_RELEASED,
  PRESS_SHORT_CLICKED,
  PRESS_CLICKED,
  PRESS_LONG_PRESSED,
  PRESS_LONG_PRESSED_REPEAT,
  PRESS_CODE_COUNT,
};

using PressFn = void (*)(QWidget* widget, void* user);
// One handler per code, in the order of PressCode; empty entries are skipped.
struct PressHandlers {
  PressFn pressed;
  PressFn pressing;
  PressFn press_lost;
  PressFn released;
  PressFn short_clicked;
  PressFn clicked;
  PressFn long_pressed;
  PressFn long_pressed_repeat;
};

class Pressable : public QObject {
 public:
  // With `watch` the Pressable reads the widget's mouse events itself (any widget);
  // a Box feeds it from its own mouse handlers instead.
  Pressable(QWidget* widget, const PressHandlers* handlers, void* user, bool watch = true);
  ~Pressable() override;

  void press(QPoint global);
  void move(QPoint global);
  void release(QPoint global);
  // Ends the press without a click (press_lost).
  void lose();

  bool is_pressed() const { return pressed_; }
  bool was_scrolled() const { return scroll_box_ != nullptr; }
  bool long_press_sent() const { return long_sent_; }
  QPoint point() const { return point_; }          // last pointer position (global)
  QPoint press_point() const { return press_point_; }
  QWidget* widget() const { return widget_; }
  // Stops further scroll hand-over for this press (a widget dragging by itself).
  void keep_drag() { keep_drag_ = true; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static void on_timer(Timer* timer);
  void poll();
  void schedule();
  void stop_timer();
  bool fire(uint8_t code);  // false when the widget died in the handler
  bool move_on(QPoint global);  // false likewise

  QWidget* widget_;
  QPointer<QWidget> guard_;
  const PressHandlers* handlers_;
  void* user_;
  Timer* timer_ = nullptr;
  bool pressed_ = false;
  bool lost_ = false;
  bool long_sent_ = false;
  bool keep_drag_ = false;
  uint32_t press_tick_ = 0;
  uint32_t repeat_tick_ = 0;
  QPoint press_point_;
  QPoint point_;
  QPoint scroll_sum_;
  QPointer<Box> scroll_box_;
  uint8_t scroll_axis_ = 0;
  // Recent movement for a throw: point and tick of the move before the last.
  QPoint vel_point_;
  uint32_t vel_tick_ = 0;
  QPoint velocity_;  // px per SCROLL_THROW_STEP_MS
};
