// The program as a desktop program, against the stand-in: the window at another size and
// shape (the screen fitted between bars, clicks landing where things are drawn), its place
// restored at start, and the mixer used last marked, preselected and, when asked,
// connected at start. Pictures: window_resized.png, device_list_last.png.
#include <QElapsedTimer>
#include <QBackingStore>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <qpa/qplatformbackingstore.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

#include <cstdio>

#include "core/link/transport.h"
#include "core/model/strips.h"
#include "core/tools/device_choice.h"
#include "e2e/program/program_test.h"
#include "support/shots.h"
#include "ui/pages/mixing/home.h"
#include "ui/pages/mixing/input.h"
#include "ui/shell/device_list.h"
#include "ui/shell/page.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/window.h"

namespace {

using Sync = QWindowSystemInterface::SynchronousDelivery;

QRect native_geometry() { return window_main()->windowHandle()->handle()->geometry(); }

// The window system gives the window another size (in its own pixels), as a drag of its
// frame does.
void resize_native(QSize size) {
  QWindow* window = window_main()->windowHandle();
  const QRect rect(native_geometry().topLeft(), size);
  window->handle()->setGeometry(rect);
  QWindowSystemInterface::handleGeometryChange<Sync>(window, rect);
}

// A left click where the window system reports it: in the window's own pixels.
void click_native(QPointF at) {
  QWindow* window = window_main()->windowHandle();
  const QPointF global = at + QPointF(native_geometry().topLeft());
  QWindowSystemInterface::handleMouseEvent<Sync>(window, at, global, Qt::LeftButton, Qt::LeftButton,
                                                 QEvent::MouseButtonPress);
  QWindowSystemInterface::handleMouseEvent<Sync>(window, at, global, Qt::NoButton, Qt::LeftButton,
                                                 QEvent::MouseButtonRelease);
}

uint16_t rgb565(QRgb c) { return uint16_t(((qRed(c) >> 3) << 11) | ((qGreen(c) >> 2) << 5) | (qBlue(c) >> 3)); }

class DeskE2eTest : public ProgramTest {
 protected:
  // The device list once its first scan listed the stand-in.
  DeviceListDialog* listed() {
    DeviceListDialog* d = nullptr;
    EXPECT_TRUE(session.wait_until(
        [&] {
          d = device_list_dialog();
          return d && obj_child_count(d->list) > 0;
        },
        3000));
    return d;
  }
};

TEST_F(DeskE2eTest, AWideWindowFitsTheScreenBetweenBarsAndAClickLandsOnWhatIsDrawnThere) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(connect_live());
  ASSERT_EQ(window_scale(), 1.0);

  QElapsedTimer took;
  took.start();
  resize_native(QSize(1600, 700));
  std::printf("resize to 1600 x 700 took %lld ms\n", static_cast<long long>(took.elapsed()));
  session.step();
  lay_out();
  EXPECT_DOUBLE_EQ(window_scale(), 0.875);
  EXPECT_EQ(native_geometry().size(), QSize(1600, 700)) << "the window keeps the size it was given";
  EXPECT_TRUE(window_mirrored()) << "smaller than the screen: drawn scaled down";
  EXPECT_EQ(session.screen()->size(), QSize(1280, 800)) << "the layout stays the logical one";

  session.run_for(300);
  session.step();
  // What the window shows (Qt's buffer, drawn part by part as the screen changed) is the
  // screen drawn whole.
  const QImage shown = window_main()->backingStore()->handle()->toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown, window_main()->grab().toImage().convertToFormat(QImage::Format_RGB32));
  took.restart();
  for (int i = 0; i < 10; ++i) window_main()->grab();
  std::printf("one picture of the scaled-down screen took %.1f ms\n", took.elapsed() / 10.0);
  const QImage picture = window_main()->grab().toImage();
  EXPECT_EQ(picture.size(), QSize(1600, 700)) << "drawn at the window's pixels, not stretched";
  ASSERT_TRUE(picture.save(QString(TAVRO8_SHOTS_DIR) + "/window_resized.png"));
  for (QPoint bar : {QPoint(5, 350), QPoint(238, 10), QPoint(1361, 690), QPoint(1594, 350)})
    EXPECT_EQ(rgb565(picture.pixel(bar)), 0) << "bar at " << bar.x() << "," << bar.y();
  // The top bar's background begins right at the left edge of the screen.
  EXPECT_EQ(rgb565(picture.pixel(241, 20)), 0x4208);

  // The name box of input 5 where the window system sees it: (screen + offset) x 0.875.
  const HomeStrip* strip = home_strip(KIND_INPUT, 4);
  ASSERT_NE(strip, nullptr);
  const Letterbox box = screen_letterbox(1600, 700, 1280, 800);
  const QPoint centre = ProgramSession::centre(strip->name);
  click_native(QPointF((centre.x() + box.x) * box.scale, (centre.y() + box.y) * box.scale));
  ASSERT_TRUE(session.wait_until([] { return page_current_id() == PAGE_INPUT; }, 2000));
  EXPECT_EQ(input_channel(), 4);

  // Back to the screen's own shape: no bars, the scale of the window.
  resize_native(QSize(1920, 1200));
  session.step();
  EXPECT_DOUBLE_EQ(window_scale(), 1.5);
  EXPECT_FALSE(window_mirrored());
  EXPECT_EQ(window_main()->size(), QSize(1280, 800));
  EXPECT_EQ(window_screen_offset(), QPoint(0, 0));
  // Wider again, and larger than the screen: Qt's own scale, bars at the sides.
  took.restart();
  resize_native(QSize(2400, 1200));
  std::printf("resize to 2400 x 1200 took %lld ms\n", static_cast<long long>(took.elapsed()));
  session.step();
  EXPECT_DOUBLE_EQ(window_scale(), 1.5);
  EXPECT_EQ(window_main()->size(), QSize(1600, 800));
  EXPECT_EQ(window_screen_offset(), QPoint(160, 0));
  lay_out();
  const QPoint back = ProgramSession::centre(home_strip(KIND_INPUT, 4)->name);
  page_open(PAGE_HOME, 0);
  session.step();
  lay_out();
  click_native(QPointF((back.x() + 160) * 1.5, back.y() * 1.5));
  ASSERT_TRUE(session.wait_until([] { return page_current_id() == PAGE_INPUT; }, 2000));
}

TEST_F(DeskE2eTest, TheWindowOpensWhereItWasLeftUnlessAScaleIsGiven) {
  ProgramOptions options;
  options.settings = {{"window", "GEOMETRY", "40,30,1600,700"}, {"window", "STATE", "normal"}};
  options.env = {{"TAVRO8_SCALE", ""}};
  ASSERT_NO_FATAL_FAILURE(start(options));
  EXPECT_EQ(native_geometry().size(), QSize(1600, 700));
  EXPECT_DOUBLE_EQ(window_scale(), 0.875);
  EXPECT_TRUE(window_mirrored());
  EXPECT_FALSE(window_full_screen());
  session.stop();

  options.env = {{"TAVRO8_SCALE", "1"}};
  options.settings = {{"window", "GEOMETRY", "40,30,1600,700"}, {"window", "STATE", "full"}};
  ASSERT_NO_FATAL_FAILURE(start(options));
  EXPECT_TRUE(window_full_screen()) << "the state is restored";
  window_set_full_screen(false);
  session.step();
  EXPECT_EQ(native_geometry().size(), QSize(1280, 800)) << "TAVRO8_SCALE sets the size";
}

TEST_F(DeskE2eTest, TheMixerUsedLastIsMarkedAndPreselectedAndRememberedWhenChosen) {
  ASSERT_NO_FATAL_FAILURE(start());
  EXPECT_EQ(device_choice_last().address, 0u);
  ASSERT_NO_FATAL_FAILURE(connect_by_clicks());
  const LastMixer last = device_choice_last();
  EXPECT_EQ(last.address, STAND_IN);
  EXPECT_STREQ(last.name, "TAVRO8");
  ASSERT_NO_FATAL_FAILURE(wait_live());

  // The next time the list opens the entry is marked and checked: "Connect" takes it.
  device_list_open();
  DeviceListDialog* d = listed();
  ASSERT_TRUE(d);
  Box* entry = box_cast(obj_child(d->list, 0));
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->checked());
  ASSERT_EQ(obj_child_count(entry), 3);
  EXPECT_EQ(box_cast(obj_child(entry, 2))->text(), "上次使用");
  session.run_for(60);
  EXPECT_TRUE(session.shot("device_list_last"));
  session.click(d->connect);
  EXPECT_FALSE(device_list_is_open());
  EXPECT_EQ(device_address.load(), STAND_IN);
}

TEST_F(DeskE2eTest, ReconnectAtStartTakesTheMixerUsedLastWhenFoundElseTheListStays) {
  ProgramOptions options;
  options.settings = {{"mixer", "ADDRESS", "127.0.0.2"}, {"mixer", "NAME", "TAVRO8"}};
  options.env = {{"TAVRO8_RECONNECT", "1"}};
  ASSERT_NO_FATAL_FAILURE(start(options));
  ASSERT_TRUE(session.wait_until([] { return device_address.load() == STAND_IN; }, 3000))
      << "connected to the mixer used last";
  EXPECT_FALSE(device_list_is_open());
  ASSERT_NO_FATAL_FAILURE(wait_live());
  session.stop();

  // Another mixer answers at that address now: the list stays open, nothing is chosen.
  options.settings = {{"mixer", "ADDRESS", "127.0.0.2"}, {"mixer", "NAME", "Stage left"}};
  ASSERT_NO_FATAL_FAILURE(start(options));
  DeviceListDialog* d = listed();
  ASSERT_TRUE(d);
  session.run_for(300);
  EXPECT_TRUE(device_list_is_open());
  EXPECT_EQ(device_address.load(), 0u);
  EXPECT_FALSE(box_cast(obj_child(d->list, 0))->checked());
  session.stop();

  // The system page's option does the same, and TAVRO8_RECONNECT=0 overrules it.
  options.settings = {{"mixer", "ADDRESS", "127.0.0.2"}, {"mixer", "NAME", "TAVRO8"}, {"mixer", "RECONNECT", "1"}};
  options.env = {{"TAVRO8_RECONNECT", "0"}};
  ASSERT_NO_FATAL_FAILURE(start(options));
  ASSERT_TRUE(listed());
  session.run_for(300);
  EXPECT_TRUE(device_list_is_open());
  EXPECT_EQ(device_address.load(), 0u);
  session.stop();
  options.env = {};
  ASSERT_NO_FATAL_FAILURE(start(options));
  EXPECT_TRUE(session.wait_until([] { return device_address.load() == STAND_IN; }, 3000));
}

}  // namespace
