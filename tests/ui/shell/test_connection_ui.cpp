// The screens of the device connection without a network: the device list dialog with
// entries given to it, the loading overlay driven by the link watchdog, and the warning
// after an incompatible identity.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/link/protocol.h"
#include "core/text/translate.h"
#include "support/connection_screen.h"
#include "support/shots.h"
#include "ui/shell/incompatible_overlay.h"
#include "ui/shell/loading_overlay.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/spinner.h"

namespace {

DeviceEntry device(uint32_t address, const char* name) {
  DeviceEntry e;
  e.address = address;
  std::snprintf(e.name, sizeof e.name, "%s", name);
  return e;
}

struct Toast {
  std::string text;
  uint16_t color;
  uint32_t ms;
  int font_px;
};
std::vector<Toast> g_toasts;
void record_toast(const char* text, uint16_t color, uint32_t ms, int font_px) {
  g_toasts.push_back({text, color, ms, font_px});
}

// Entries for the dialog tests: a named device, a nameless one, one at address 0 and one
// with the longest name.
const std::vector<DeviceEntry> SOME_DEVICES = {
    device(0x7F000002, "Stage left"),
    device(0xC0A80117, ""),
    device(0, "Zero"),
    device(0x0A000001, "Front of house rack, far side.."),
};

using DeviceListTest = ConnectionScreenTest;

TEST_F(DeviceListTest, OpeningDropsTheDeviceAndBuildsTheDialogOnce) {
  device_address = 0x7F000002;
  link_online = true;
  param_request(100);
  queue_add(&write_queue, 200);
  EXPECT_TRUE(ui_handlers.device_list_is_open);
  EXPECT_FALSE(ui_handlers.device_list_is_open());
  device_list_open();
  EXPECT_EQ(device_address.load(), 0u);
  EXPECT_FALSE(link_online);
  EXPECT_FALSE(queue_has(read_queue, 100));
  EXPECT_FALSE(queue_has(write_queue, 200));
  ASSERT_TRUE(ui_handlers.device_list_is_open());
  DeviceListDialog* d = device_list_dialog();
  layout();

  // A full-screen dimmed overlay; the panel 35 % wide, centred, its content 16 px in.
  EXPECT_EQ(obj_geometry(d->overlay), QRect(0, 0, 1280, 800));
  EXPECT_EQ(d->overlay->style_prop(STYLE_BG_OPA), 204);
  Box* panel = box_cast(d->list->parentWidget());
  const QRect p = obj_coords(panel);
  EXPECT_EQ(p.width(), 448);
  EXPECT_EQ(p.left(), (1280 - 448) / 2);
  EXPECT_NEAR(p.center().y(), 400, 1);
  const QRect content = p.adjusted(16, 16, -16, -16);
  // Header: title at the left, "Refresh" at the right; list full width, 200 high;
  // "Connect" and "Demo" with equal space around each.
  Label* title = dynamic_cast<Label*>(obj_child(obj_child(panel, 0), 0));
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "Device List:");
  EXPECT_EQ(obj_coords(title).left(), content.left());
  const QRect refresh = obj_coords(d->refresh);
  EXPECT_EQ(refresh.right(), content.right());
  EXPECT_GE(refresh.width(), 64);
  EXPECT_GE(refresh.height(), 32);
  EXPECT_EQ(d->refresh->text(), "Refresh");
  const QRect list = obj_coords(d->list);
  EXPECT_EQ(list.left(), content.left());
  EXPECT_EQ(list.width(), content.width());
  EXPECT_EQ(list.height(), 200);
  EXPECT_EQ(list.top(), refresh.bottom() + 1 + 8);
  const QRect connect = obj_coords(d->connect);
  const QRect demo = obj_coords(d->demo);
  EXPECT_EQ(d->connect->text(), "Connect");
  EXPECT_EQ(d->demo->text(), "Demo");
  EXPECT_EQ(connect.size(), QSize(80, 40));
  EXPECT_EQ(demo.size(), QSize(80, 40));
  EXPECT_EQ(connect.top(), list.bottom() + 1 + 8);
  EXPECT_EQ(p.bottom(), connect.bottom() + 16);
  const int left_gap = connect.left() - content.left();
  const int middle_gap = demo.left() - connect.right() - 1;
  EXPECT_NEAR(middle_gap, 2 * left_gap, 1);
  EXPECT_NEAR(content.right() - demo.right(), left_gap, 1);
  EXPECT_EQ(d->connect->style_font().pixelSize(), 16);
  // Black panel with a green glow around it.
  EXPECT_EQ(pixel565(content.center()), COLOR_BLACK);
  const uint16_t glow = pixel565(QPoint(p.center().x(), p.top() - 4));
  EXPECT_GT((glow >> 5) & 0x3F, 8) << std::hex << glow;
  EXPECT_EQ(glow & 0xF81F, 0) << std::hex << glow;

  // Opening again brings the same dialog to the front.
  Box* later = new Box(screen);
  obj_set_size(later, pct(100), pct(100));
  EXPECT_LT(obj_index(d->overlay), obj_index(later));
  device_list_open();
  EXPECT_EQ(device_list_dialog(), d);
  EXPECT_GT(obj_index(d->overlay), obj_index(later));
  layout();
  int overlays = 0;
  for (QObject* o : screen->children())
    if (o->isWidgetType() && static_cast<QWidget*>(o)->geometry() == screen->rect()) ++overlays;
  EXPECT_EQ(overlays, 4);  // the dialog, `later` and the two layers
}

TEST_F(DeviceListTest, EntriesShowNameAndAddressAndOneIsCheckedAtATime) {
  device_list_open();
  DeviceListDialog* d = device_list_dialog();
  device_list_set_entries(d, SOME_DEVICES);
  layout();
  std::vector<Box*> rows = entries(d);
  ASSERT_EQ(rows.size(), 4u);
  struct Expect {
    const char* name;
    const char* address;
    uint16_t address_color;
  } expect[] = {
      {"Stage left", "(127.0.0.2)", 0x8410},
      {"", "192.168.1.23", COLOR_WHITE},
      {"Zero", "", 0x8410},
      {"Front of house rack, far side..", "(10.0.0.1)", 0x8410},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entry_text(rows[i], 0), QString::fromUtf8(expect[i].name));
    EXPECT_EQ(entry_text(rows[i], 1), QString::fromUtf8(expect[i].address));
    EXPECT_EQ(entry_label(rows[i], 1)->style_prop(STYLE_TEXT_COLOR), expect[i].address_color);
    EXPECT_EQ(entry_label(rows[i], 0)->style_prop(STYLE_TEXT_COLOR), COLOR_WHITE);
    // Everything inside the list, the address after the name.
    const QRect row = obj_coords(rows[i]);
    EXPECT_LE(row.right(), obj_coords(d->list).right());
    EXPECT_LE(obj_coords(entry_label(rows[i], 0)).right(), obj_coords(entry_label(rows[i], 1)).left());
    EXPECT_LE(obj_coords(entry_label(rows[i], 1)).right(), row.right());
  }
  EXPECT_EQ(entry_label(rows[0], 1)->style_font().pixelSize(), 16);

  auto checked = [&] {
    std::string s;
    for (Box* r : entries(d)) s += r->checked() ? 'x' : '.';
    return s;
  };
  EXPECT_EQ(checked(), "....");
  EXPECT_EQ(pixel565(obj_coords(rows[0]).topLeft() + QPoint(4, 4)), 0x3186);
  click(centre(rows[0]));
  EXPECT_EQ(checked(), "x...");
  EXPECT_EQ(pixel565(obj_coords(rows[0]).topLeft() + QPoint(4, 4)), 0x0580);
  click(centre(rows[3]));
  EXPECT_EQ(checked(), "...x");
  click(centre(rows[3]));  // a second click keeps it
  EXPECT_EQ(checked(), "...x");
  uint32_t address = 0;
  ASSERT_TRUE(device_list_checked_address(d, &address));
  EXPECT_EQ(address, 0x0A000001u);

  // New entries replace the old ones.
  device_list_set_entries(d, {SOME_DEVICES[1]});
  EXPECT_EQ(entries(d).size(), 1u);
  EXPECT_EQ(checked(), ".");
  EXPECT_FALSE(device_list_checked_address(d, &address));
}

TEST_F(DeviceListTest, ConnectTakesTheCheckedDeviceAndClosesTheDialog) {
  device_list_open();
  DeviceListDialog* d = device_list_dialog();
  device_list_set_entries(d, SOME_DEVICES);
  layout();
  QPointer<Box> overlay = d->overlay;
  click(centre(entries(d)[1]));
  click(centre(d->connect));
  EXPECT_FALSE(device_list_is_open());
  EXPECT_TRUE(overlay.isNull());
  EXPECT_EQ(device_address.load(), 0xC0A80117u);
  // Everything is read anew.
  EXPECT_TRUE(read_finish_armed);
  EXPECT_TRUE(queue_has(read_queue, 0));
  EXPECT_TRUE(queue_has(read_queue, PARAM_COUNT - 1));
  step(200);  // the dialog's first scan went with it
  EXPECT_EQ(timer_count(), 0);
}

TEST_F(DeviceListTest, WithoutAChoiceConnectDoesNothingAndDemoCloses) {
  device_list_open();
  DeviceListDialog* d = device_list_dialog();
  device_list_set_entries(d, SOME_DEVICES);
  layout();
  QPointer<Box> overlay = d->overlay;
  // While the dialog is open the watchdog leaves the range 2269..2280 alone.
  link_watchdog();
  EXPECT_FALSE(queue_has(read_queue, 2269));
  EXPECT_TRUE(queue_has(read_queue, PARAM_KEEPALIVE));
  param_cancel_all();

  click(centre(d->connect));
  EXPECT_TRUE(device_list_is_open());
  EXPECT_EQ(device_address.load(), 0u);
  EXPECT_FALSE(read_queue.not_empty);
  EXPECT_FALSE(read_finish_armed);

  click(centre(d->demo));
  EXPECT_FALSE(device_list_is_open());
  EXPECT_TRUE(overlay.isNull());
  EXPECT_EQ(device_address.load(), 0u);
  EXPECT_FALSE(read_queue.not_empty);
  link_watchdog();
  EXPECT_TRUE(queue_has(read_queue, 2269));
  EXPECT_TRUE(queue_has(read_queue, 2280));
}

TEST_F(DeviceListTest, ClosingBeforeTheFirstScanCancelsIt) {
  device_list_open();
  EXPECT_EQ(timer_count(), 1);
  step(50);
  layout();
  click(centre(device_list_dialog()->demo));
  EXPECT_EQ(timer_count(), 0);
  step(200);  // no scan of a freed dialog
  EXPECT_FALSE(device_list_is_open());
  // Closed by anything else (the screen going away) it is forgotten too.
  device_list_open();
  delete device_list_dialog()->overlay;
  EXPECT_FALSE(device_list_is_open());
  EXPECT_EQ(timer_count(), 0);
}

using LoadingOverlayTest = ConnectionScreenTest;

TEST_F(LoadingOverlayTest, WatchdogShowsAndHidesItAndTimesItOut) {
  tr_init(tr_builtin_packs);
  tr_select("zh-cn");
  EXPECT_EQ(loading_overlay(), nullptr);
  loading_overlay_begin();
  Box* overlay = loading_overlay();
  ASSERT_TRUE(overlay);
  layout();
  EXPECT_EQ(overlay->parentWidget(), screen);
  EXPECT_EQ(obj_geometry(overlay), QRect(0, 0, 1280, 800));
  EXPECT_EQ(overlay->style_prop(STYLE_BG_OPA), 178);
  EXPECT_TRUE(overlay->accepts_input());  // nothing below takes presses meanwhile
  Spinner* spinner = dynamic_cast<Spinner*>(obj_child(overlay, 0));
  Label* label = dynamic_cast<Label*>(obj_child(overlay, 1));
  ASSERT_TRUE(spinner && label);
  EXPECT_EQ(label->text(), QString::fromUtf8("加载中..."));
  EXPECT_EQ(label->style_prop(STYLE_TEXT_COLOR), PALETTE_ORANGE);
  EXPECT_EQ(label->style_font().pixelSize(), 24);
  const QRect s = obj_coords(spinner);
  const QRect l = obj_coords(label);
  EXPECT_NEAR(s.center().x(), 640, 1);
  EXPECT_NEAR(l.center().x(), 640, 1);
  EXPECT_NEAR((s.top() + l.bottom()) / 2, 400, 1);
  EXPECT_LT(s.bottom(), l.top());
  // It turns.
  const int32_t start = spinner->arc_end();
  step(250);
  EXPECT_NE(spinner->arc_end(), start);
  EXPECT_TRUE(save_shot(screen, "loading"));

  // The link coming up again keeps one overlay and restarts its time.
  loading_overlay_begin();
  EXPECT_EQ(loading_overlay(), overlay);
  step(9000);
  EXPECT_EQ(loading_overlay(), overlay);
  loading_overlay_end();  // the full read finished
  EXPECT_EQ(loading_overlay(), nullptr);
  EXPECT_FALSE(loading_overlay_active());

  // Not finished within 10 s: gone, with a message.
  g_toasts.clear();
  ui_handlers.toast = record_toast;
  loading_overlay_begin();
  step(9990);
  EXPECT_TRUE(loading_overlay());
  step(20);
  EXPECT_EQ(loading_overlay(), nullptr);
  ASSERT_EQ(g_toasts.size(), 1u);
  EXPECT_EQ(g_toasts[0].text, "加载失败！");
  EXPECT_EQ(g_toasts[0].color, 0xF800);
  EXPECT_EQ(g_toasts[0].ms, 2000u);
  EXPECT_EQ(g_toasts[0].font_px, 32);
}

using IncompatibleTest = ConnectionScreenTest;

TEST_F(IncompatibleTest, AnotherDeviceTypeShowsThePermanentWarningAboveEverything) {
  tr_init(tr_builtin_packs);
  static int page_clicks = 0;
  page_clicks = 0;
  Box* page = new Box(screen);
  obj_set_size(page, pct(100), pct(100));
  page->add_event_cb([](Event*) { ++page_clicks; }, EVENT_CLICKED, nullptr);
  device_list_open();  // even the dialog lies beneath it
  device_address = 0x7F000002;
  link_open_ops(TRANSPORT_NONE, nullptr);

  for (const char* language : {"en", "zh-cn"}) {
    tr_select(language);
    delete incompatible_overlay();  // (tests only: it is never removed)
    version_check(DEVICE_CODE, DEVICE_TYPE, 0);
    EXPECT_EQ(incompatible_overlay(), nullptr);
    version_check(0xE002, 0x21, 0);
    Box* warning = incompatible_overlay();
    ASSERT_TRUE(warning);
    EXPECT_EQ(link_transport(), TRANSPORT_DISABLED);
    EXPECT_EQ(device_address.load(), 0u);
    version_check(0xE002, 0x21, 0);  // a second reply adds nothing
    EXPECT_EQ(incompatible_overlay(), warning);
    EXPECT_EQ(obj_child_count(overlay_sys_layer()), 1);
    layout();
    EXPECT_EQ(warning->parentWidget(), overlay_sys_layer());
    EXPECT_EQ(obj_coords(warning), QRect(0, 0, 1280, 800));
    EXPECT_EQ(warning->style_prop(STYLE_BG_OPA), 204);
    Label* message = dynamic_cast<Label*>(obj_child(warning, 0));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), QString::fromUtf8(tr("您的设备连接出现了问题.\n可能是浏览器使用了过期的缓存数据造成的.\n"
                                                    "你可以通过清除浏览器缓存然后重新连接设备来解决此问题.")));
    EXPECT_EQ(message->text().count('\n'), 2);
    EXPECT_EQ(message->style_font().pixelSize(), 24);
    EXPECT_EQ(message->style_prop(STYLE_BORDER_COLOR), 0x630C);
    // Centred, the text 32 px inside its black box, and the box on the screen.
    const QRect m = obj_coords(message);
    EXPECT_NEAR(m.center().x(), 640, 1);
    EXPECT_NEAR(m.center().y(), 400, 1);
    EXPECT_GT(m.left(), 0);
    EXPECT_EQ(pixel565(QPoint(m.center().x(), m.top())), 0x630C);
    EXPECT_EQ(pixel565(m.topLeft() + QPoint(16, 16)), COLOR_BLACK);
    // Nothing beneath takes a press any more: neither the dialog nor the page.
    click(centre(device_list_dialog()->demo));
    click(QPoint(20, 20));
    EXPECT_TRUE(device_list_is_open());
    EXPECT_EQ(page_clicks, 0);
    EXPECT_TRUE(save_shot(screen, std::strcmp(language, "en") == 0 ? "incompatible_en" : "incompatible"));
    link_open_ops(TRANSPORT_NONE, nullptr);  // as before any link was opened
    device_address = 0x7F000002;
  }
}

}  // namespace
