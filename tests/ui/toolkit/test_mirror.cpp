// A window smaller than the screen shows it through the mirror: every change of the screen
// reaches the window's pixels (inside the part Qt would clip to the window and beyond it),
// and a screen where nothing changes costs no drawing.
#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <qpa/qplatformbackingstore.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

#include <QBackingStore>

#include "app/main_loop.h"
#include "app/startup.h"
#include "core/base/app_state.h"
#include "core/base/timer.h"
#include "support/shots.h"
#include "ui/toolkit/window.h"

namespace {

// A patch of colour that repaints itself when its colour changes.
class ColourPatch : public QWidget {
 public:
  ColourPatch(QWidget* parent, QRect at, QColor colour) : QWidget(parent), colour_(colour) {
    setGeometry(at);
    show();
  }
  void set_colour(QColor c) {
    colour_ = c;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), colour_);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, colour_.name());
  }

 private:
  QColor colour_;
};

// The paints the mirror receives.
struct MirrorPaints : QObject {
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      ++count;
      region += static_cast<QPaintEvent*>(e)->region();
    }
    return false;
  }
  int count = 0;
  QRegion region;
};

class MirrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_create(SCREEN_WIDTH, SCREEN_HEIGHT));
    QWindow* handle = window_main()->windowHandle();
    const QRect rect(handle->handle()->geometry().topLeft(), QSize(1000, 625));
    handle->handle()->setGeometry(rect);
    QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(handle, rect);
    ASSERT_TRUE(window_mirrored());
    for (QWidget* child : window_main()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child != window_screen()) mirror = child;
    ASSERT_NE(mirror, nullptr);
    mirror->installEventFilter(&paints);
  }
  void TearDown() override {
    window_destroy();
    timer_delete_all();
  }
  // A few passes of the program's loop: Qt's events, the timers, the window's repaint.
  void settle() {
    for (int i = 0; i < 3; ++i) main_loop_step();
  }
  // What the window shows (its buffer, as Qt last drew it) against a picture of the
  // screen drawn whole now.
  void expect_shown(const char* after) {
    settle();
    const QImage shown = window_main()->backingStore()->handle()->toImage().convertToFormat(QImage::Format_RGB32);
    const QImage whole = window_main()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), whole.size());
    int differ = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < whole.height(); ++y)
      for (int x = 0; x < whole.width(); ++x)
        if (shown.pixel(x, y) != whole.pixel(x, y) && differ++ == 0) first = QPoint(x, y);
    EXPECT_EQ(differ, 0) << "after " << after << ": first at " << first.x() << "," << first.y();
  }
  // `on_screen` (screen pixels) where the window shows it.
  static QRect shown_at(QRect on_screen) {
    const double s = 1000.0 / SCREEN_WIDTH;
    return QRectF(on_screen.x() * s, on_screen.y() * s, on_screen.width() * s, on_screen.height() * s)
        .toAlignedRect();
  }

  QWidget* mirror = nullptr;
  MirrorPaints paints;
};

TEST_F(MirrorTest, EveryChangeOfTheScreenReachesTheWindowAndAQuietScreenIsNotDrawn) {
  QWidget* screen = window_screen();
  // One patch inside the part of the screen that lies within the window's own rectangle,
  // one beyond it (Qt clips its own invalidation to the window there).
  auto* inside = new ColourPatch(screen, QRect(100, 100, 200, 100), Qt::darkBlue);
  auto* beyond = new ColourPatch(screen, QRect(1050, 680, 150, 80), Qt::darkGreen);
  expect_shown("the patches appear");

  paints.count = 0;
  paints.region = QRegion();
  for (int i = 0; i < 10; ++i) settle();
  EXPECT_EQ(paints.count, 0) << "nothing changed: nothing drawn";

  inside->set_colour(Qt::darkRed);
  settle();
  EXPECT_EQ(paints.count, 1);
  EXPECT_TRUE(shown_at(inside->geometry()).adjusted(-2, -2, 2, 2).contains(paints.region.boundingRect()))
      << "only the patch is drawn again";
  expect_shown("a repaint inside");
  beyond->set_colour(Qt::darkMagenta);
  expect_shown("a repaint beyond");
  auto* shown = new ColourPatch(screen, QRect(900, 600, 300, 150), Qt::darkCyan);
  expect_shown("a widget shown across the window's edge");
  beyond->move(1000, 500);
  expect_shown("a move beyond");
  beyond->resize(250, 200);
  expect_shown("a resize beyond");
  beyond->raise();
  expect_shown("a raise");
  save_shot(window_main(), "window_mirror");
  inside->hide();
  expect_shown("a hide inside");
  delete shown;
  expect_shown("a shown widget deleted");
  beyond->hide();
  expect_shown("a hide beyond");
}

}  // namespace
