#pragma once
#include <QCoreApplication>
#include <QEvent>
#include <QPalette>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "core/base/timer.h"
#include "core/view/anim.h"
#include "support/fake_clock.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/overlay.h"

// A 1280 x 800 screen on the offscreen platform under a fake clock, with pointer input
// that goes through the window like real input (hit testing, mouse grab, propagation).
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(timer_count(), 0) << "a test before this one left timers behind";
    screen = new QWidget;
    screen->resize(1280, 800);
    QPalette pal = screen->palette();
    pal.setColor(QPalette::Window, QColor(0x10, 0x10, 0x12));
    screen->setPalette(pal);
    screen->setAutoFillBackground(true);
    screen->show();
  }
  void TearDown() override {
    overlay_destroy();
    delete screen;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    anim_delete_all();
    timer_delete_all();
  }

  void layout() { obj_update_layout(screen); }
  // Moves the fake clock in slices, running the timers after each.
  void step(uint32_t ms, uint32_t slice = 5) {
    while (ms > 0) {
      const uint32_t d = ms < slice ? ms : slice;
      clock.advance(d);
      timer_handler();
      ms -= d;
    }
  }

  // The screen's window (the screen itself, or the program's window it sits in at (0, 0)).
  QWindow* win() { return screen->window()->windowHandle(); }
  void press(QPoint p) { QTest::mousePress(win(), Qt::LeftButton, Qt::NoModifier, p); }
  void move(QPoint p) { QTest::mouseMove(win(), p); }
  void release(QPoint p) { QTest::mouseRelease(win(), Qt::LeftButton, Qt::NoModifier, p); }
  void click(QPoint p) {
    press(p);
    release(p);
  }
  // Centre of a widget in screen coordinates.
  static QPoint centre(const QWidget* w) { return obj_coords(w).center(); }
  // Drags from `from` by `by` in `steps` even moves, `ms_per_step` apart.
  void drag(QPoint from, QPoint by, int steps, uint32_t ms_per_step = 10, bool let_go = true) {
    press(from);
    for (int i = 1; i <= steps; ++i) {
      step(ms_per_step);
      move(from + by * i / steps);
    }
    if (let_go) release(from + by);
  }
  QRgb pixel(QPoint p) { return screen->grab(QRect(p, QSize(1, 1))).toImage().pixel(0, 0); }
  uint16_t pixel565(QPoint p) { return color_to_565(pixel(p)); }

  FakeClock clock{10000};
  QWidget* screen = nullptr;
};
