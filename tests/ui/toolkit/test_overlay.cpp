#include <QLineEdit>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/ui_screen.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/overlay.h"

namespace {

std::vector<std::string> g_clicks;

void on_click(Event* e) { g_clicks.push_back(static_cast<const char*>(e->user_data)); }

class OverlayTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    page = new Box(screen);
    obj_set_size(page, pct(100), pct(100));
    page->add_event_cb(on_click, EVENT_CLICKED, (void*)"page");
    ASSERT_TRUE(overlay_create(screen));
    layout();
    g_clicks.clear();
  }
  // The screen's widget children from the top down.
  std::vector<QWidget*> top_down() {
    std::vector<QWidget*> out;
    const QObjectList& kids = screen->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if ((*it)->isWidgetType()) out.push_back(static_cast<QWidget*>(*it));
    return out;
  }
  Box* page = nullptr;
};

TEST_F(OverlayTest, LayersStayAboveWhateverComesLater) {
  EXPECT_EQ(obj_geometry(overlay_top_layer()), QRect(0, 0, 1280, 800));
  Box* later = new Box(screen);  // a page area built after the layers
  obj_set_size(later, pct(100), pct(100));
  QWidget* plain = new QWidget(screen);
  plain->show();
  std::vector<QWidget*> order = top_down();
  EXPECT_EQ(order[0], overlay_sys_layer());
  EXPECT_EQ(order[1], overlay_top_layer());
  page->raise();  // a busy overlay moving itself to the front
  order = top_down();
  EXPECT_EQ(order[0], overlay_sys_layer());
  EXPECT_EQ(order[1], overlay_top_layer());
  EXPECT_EQ(order[2], page);
  // The native text box stays above everything.
  QLineEdit* edit = new QLineEdit(screen);
  overlay_keep_above(edit);
  edit->show();
  edit->raise();
  later->raise();
  order = top_down();
  EXPECT_EQ(order[0], edit);
  EXPECT_EQ(order[1], overlay_sys_layer());
  screen->resize(1024, 768);
  layout();
  EXPECT_EQ(obj_geometry(overlay_sys_layer()).size(), QSize(1024, 768));
}

TEST_F(OverlayTest, PressesPassWhereNothingTakesThem) {
  Box* top = overlay_top_layer();
  // A popup on the top layer takes its own clicks; around it the page gets them.
  Box* popup = new Box(top);
  obj_set_size(popup, 200, 100);
  obj_center(popup);
  popup->add_event_cb(on_click, EVENT_CLICKED, (void*)"popup");
  // A full-screen, non-clickable holder on the system layer with a small button in it.
  Box* holder = new Box(overlay_sys_layer());
  obj_set_size(holder, pct(100), pct(100));
  holder->set_clickable(false);
  Box* corner = new Box(holder);
  obj_set_size(corner, 50, 50);
  corner->add_event_cb(on_click, EVENT_CLICKED, (void*)"corner");
  layout();
  click(QPoint(640, 400));
  click(QPoint(100, 400));
  click(QPoint(25, 25));
  EXPECT_EQ(g_clicks, (std::vector<std::string>{"popup", "page", "corner"}));
  // A clickable full-screen layer child blocks everything below it (a blocking toast).
  holder->set_clickable(true);
  g_clicks.clear();
  click(QPoint(640, 400));
  click(QPoint(100, 400));
  EXPECT_TRUE(g_clicks.empty());
  // Drags through a pass-through layer still reach the page (its press, move and release).
  holder->set_clickable(false);
  static int pressing = 0;
  page->add_event_cb([](Event*) { ++pressing; }, EVENT_PRESSING, nullptr);
  drag(QPoint(300, 300), QPoint(40, 0), 4);
  EXPECT_GE(pressing, 4);
  EXPECT_EQ(g_clicks, (std::vector<std::string>{"page"}));
}

// Counts the paint events each widget gets.
struct PaintCount : QObject {
  std::map<const QObject*, int> paints;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints[watched];
    return false;
  }
};

void paint_now() { QCoreApplication::processEvents(); }

TEST_F(OverlayTest, EmptyLayersAreNotPaintedWithWhatChangesBeneathThem) {
  Box* bar = new Box(page);
  obj_set_size(bar, 6, 200);
  bar->set_bg_opa(OPA_COVER);
  ASSERT_TRUE(overlay_top_layer() && overlay_sys_layer());
  layout();
  paint_now();
  PaintCount count;
  qApp->installEventFilter(&count);
  bar->update(QRect(0, 100, 6, 10));
  paint_now();
  EXPECT_EQ(count.paints[bar], 1);
  EXPECT_EQ(count.paints[overlay_top_layer()], 0);
  EXPECT_EQ(count.paints[overlay_sys_layer()], 0);

  // Something on a layer shows it, and the layer then takes part as before.
  Box* popup = new Box(overlay_top_layer());
  obj_set_size(popup, 200, 100);
  obj_center(popup);
  layout();
  EXPECT_TRUE(overlay_top_layer()->isVisible());
  EXPECT_EQ(obj_geometry(overlay_top_layer()), QRect(0, 0, 1280, 800));
  EXPECT_EQ(obj_geometry(popup), QRect(540, 350, 200, 100));
  count.paints.clear();
  paint_now();
  EXPECT_EQ(count.paints[popup], 1);
  EXPECT_EQ(count.paints[overlay_sys_layer()], 0);
  // Hidden again when the last thing on it is hidden or goes.
  popup->hide();
  EXPECT_FALSE(overlay_top_layer()->isVisible());
  popup->show();
  EXPECT_TRUE(overlay_top_layer()->isVisible());
  delete popup;
  EXPECT_FALSE(overlay_top_layer()->isVisible());
  qApp->removeEventFilter(&count);
}

}  // namespace
