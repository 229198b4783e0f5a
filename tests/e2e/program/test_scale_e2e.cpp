// The whole program drawn larger (TAVRO8_SCALE=1.5): the screen keeps its 1280 x 800
// logical layout, the picture has 1.5 times the pixels, and a click delivered in the
// window system's own (scaled) pixels lands on the strip drawn there. Picture:
// home_scale_1_5.png.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

#include "core/model/strips.h"
#include "e2e/program/program_test.h"
#include "ui/pages/mixing/home.h"
#include "ui/pages/mixing/input.h"
#include "ui/shell/page.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/text_box.h"
#include "ui/toolkit/window.h"

namespace {

constexpr double SCALE = 1.5;

// A left click as the window system reports one: at a point in the window's device
// pixels, which Qt maps back to the screen's logical coordinates.
void click_native(QPointF at) {
  QWindow* window = window_main()->windowHandle();
  const QPointF global = at + QPointF(window->handle()->geometry().topLeft());
  using Sync = QWindowSystemInterface::SynchronousDelivery;
  QWindowSystemInterface::handleMouseEvent<Sync>(window, at, global, Qt::LeftButton, Qt::LeftButton,
                                                 QEvent::MouseButtonPress);
  QWindowSystemInterface::handleMouseEvent<Sync>(window, at, global, Qt::NoButton, Qt::LeftButton,
                                                 QEvent::MouseButtonRelease);
}

class ScaleE2eTest : public ProgramTest {};

TEST_F(ScaleE2eTest, OverviewAtOneAndAHalfIsSharpAndAClickHitsTheStripDrawnThere) {
  ProgramOptions options;
  options.env = {{"TAVRO8_SCALE", "1.5"}};
  ASSERT_NO_FATAL_FAILURE(start(options));
  ASSERT_NO_FATAL_FAILURE(connect_live());
  ASSERT_EQ(page_current_id(), PAGE_HOME);
  EXPECT_EQ(window_scale(), SCALE);
  EXPECT_EQ(session.screen()->size(), QSize(1280, 800));  // the layout is the logical one
  EXPECT_EQ(window_main()->windowHandle()->handle()->geometry().size(), QSize(1920, 1200));

  session.run_for(600);  // the meters rise
  ASSERT_TRUE(session.shot("home_scale_1_5"));
  const QImage shot(QString(TAVRO8_SHOTS_DIR) + "/home_scale_1_5.png");
  EXPECT_EQ(shot.size(), QSize(1920, 1200));

  // The text box takes logical coordinates too: it is drawn over the scaled rectangle.
  const QRect box(400, 300, 240, 48);
  text_box_show(box.x(), box.y(), box.width(), box.height(), "");
  lay_out();
  const QImage with_box = session.screen()->grab().toImage();
  const QRgb base = text_box_widget()->palette().base().color().rgb();
  const QPoint inside = QPoint(box.x() + 24, box.center().y()) * SCALE;  // clear of the centred cursor
  const QPoint outside_right(int((box.right() + 12) * SCALE), inside.y());
  const QPoint outside_below(inside.x(), int((box.bottom() + 12) * SCALE));
  EXPECT_EQ(with_box.pixel(inside), base);
  EXPECT_NE(with_box.pixel(outside_right), base);
  EXPECT_NE(with_box.pixel(outside_below), base);
  text_box_hide();

  // The name box of input 5, where it is drawn in the scaled window.
  const HomeStrip* strip = home_strip(KIND_INPUT, 4);
  ASSERT_NE(strip, nullptr);
  lay_out();
  const QPoint centre = ProgramSession::centre(strip->name);
  click_native(QPointF(centre) * SCALE);
  ASSERT_TRUE(session.wait_until([] { return page_current_id() == PAGE_INPUT; }, 2000));
  EXPECT_EQ(input_channel(), 4);
}

}  // namespace
