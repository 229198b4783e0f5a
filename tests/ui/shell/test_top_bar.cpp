// The main screen: top bar, page switching by the bar, mini faders, link icon, toast,
// busy overlay and the routing of the core's notifications. Pictures: topbar.png,
// topbar_offline.png, toast.png, busy.png.
#include <QImage>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/base/ui_handlers.h"
#include "core/model/step_tables.h"
#include "core/text/translate.h"
#include "support/shots.h"
#include "support/ui_screen.h"
#include "ui/shell/busy_overlay.h"
#include "ui/shell/main_screen.h"
#include "ui/shell/page.h"
#include "ui/shell/toast.h"
#include "ui/shell/top_bar.h"
#include "ui/shell/ui_handlers_install.h"
#include "ui/toolkit/bar.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/widgets/selection_group.h"

namespace {

struct Activation {
  PageId id;
  int32_t argument;
};
std::vector<Activation> g_activations;
std::vector<std::string> g_notes;
int g_device_list_opens = 0;
std::vector<std::string> g_page_clicks;

// A stand-in page: the page background the mixing pages use, clicks noted.
void note_page_click(Event* e) { g_page_clicks.push_back(std::to_string(reinterpret_cast<intptr_t>(e->user_data))); }
void standin_create(Box* page, PageId id) {
  page->set_bg_color(0x2966);
  page->set_bg_opa(OPA_COVER);
  page->add_event_cb(note_page_click, EVENT_CLICKED, reinterpret_cast<void*>(static_cast<intptr_t>(id)));
}
int32_t standin_activate(Box* page, int32_t argument) {
  (void)page;
  PageId id = PAGE_NONE;
  for (PageId i = 0; i < PAGE_COUNT; ++i)
    if (page_container_page(main_pages(), i) == page) id = i;
  g_activations.push_back({id, argument});
  return 0;
}
void standin_param(Box* page, ParamId id, uint16_t value, uint8_t flag) {
  (void)page;
  g_notes.push_back("param " + std::to_string(page_current_id()) + " " + std::to_string(id) + " " +
                    std::to_string(value) + " " + std::to_string(flag));
}
void standin_strip(Box*, int strip, const char* text) {
  g_notes.push_back("strip " + std::to_string(page_current_id()) + " " + std::to_string(strip) + " " + text);
}
void standin_mode(Box*, int mode, const char* text) {
  g_notes.push_back("mode " + std::to_string(page_current_id()) + " " + std::to_string(mode) + " " + text);
}

#define STANDIN(id, name) \
  PageDescriptor{id, name, standin_create, nullptr, nullptr, standin_activate, nullptr, nullptr, standin_param, \
                 standin_strip, standin_mode}
const PageDescriptor HOME = STANDIN(0, "home");
const PageDescriptor HOME_LAYER = STANDIN(1, "home_layer");
const PageDescriptor SETTING = STANDIN(7, "setting");
// Page 6 ("player") stays unregistered: the media button opens nothing.

void count_device_list() { ++g_device_list_opens; }

class MainScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(overlay_create(screen));
    page_registry_clear();
    page_register(&HOME);
    page_register(&HOME_LAYER);
    page_register(&SETTING);
    g_activations.clear();
    g_notes.clear();
    g_page_clicks.clear();
    g_device_list_opens = 0;
    top_bar_device_list_open = count_device_list;
    ui_handlers = UiHandlers{};
  }
  void TearDown() override {
    toast_hide();
    ui_handlers = UiHandlers{};
    top_bar_device_list_open = nullptr;
    page_registry_clear();
    ScreenTest::TearDown();
    EXPECT_EQ(top_bar(), nullptr);
    EXPECT_EQ(main_pages(), nullptr);
  }
  Box* build(bool with_top_bar = true) {
    root = main_screen_create(screen, with_top_bar);
    layout();
    return root;
  }
  Box* button(int b) { return top_bar_button(top_bar(), b); }
  std::vector<int> checked() {
    std::vector<int> out;
    for (int b = 0; b < TOP_BAR_BUTTON_COUNT; ++b)
      if (button(b)->checked()) out.push_back(b);
    return out;
  }
  // Pixels of the widget's picture that are exactly `color`.
  int count565(QWidget* w, uint16_t color) {
    const QImage img = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (color_to_565(img.pixel(x, y)) == color) ++n;
    return n;
  }
  Box* root = nullptr;
};

TEST_F(MainScreenTest, LayoutOfTheMainScreen) {
  build();
  EXPECT_EQ(obj_geometry(root), QRect(0, 0, 1280, 800));
  Box* bar = top_bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(obj_child(root, 0), bar);
  EXPECT_EQ(obj_geometry(bar), QRect(0, 0, 1280, 64));
  EXPECT_EQ(obj_geometry(main_pages()), QRect(0, 64, 1280, 736));
  // Home opened first, filling the page area.
  ASSERT_EQ(g_activations.size(), 1u);
  EXPECT_EQ(g_activations[0].id, 0);
  EXPECT_EQ(page_current_id(), 0);
  EXPECT_EQ(obj_geometry(page_container_page(main_pages(), 0)), QRect(0, 0, 1280, 736));
  // Left to right from the 4-px left padding, 4 px apart, 2 px from top and bottom.
  EXPECT_EQ(obj_geometry(button(TOP_BAR_HOME)), QRect(4, 2, 112, 60));
  EXPECT_EQ(obj_geometry(button(TOP_BAR_LAYER)), QRect(120, 2, 120, 60));
  EXPECT_EQ(obj_geometry(button(TOP_BAR_AUX)), QRect(244, 2, 120, 60));
  EXPECT_EQ(obj_geometry(button(TOP_BAR_MEDIA)), QRect(373, 2, 112, 60));
  EXPECT_EQ(obj_geometry(button(TOP_BAR_SETTINGS)), QRect(489, 2, 112, 60));
  // The link icon ends at the right padding.
  EXPECT_EQ(obj_coords(top_bar_link_icon(bar)).right(), 1277);
  EXPECT_FALSE(top_bar_online(bar));
  // Mini faders: 4 px wide, full height of their row, all at the bottom.
  for (int i = 0; i < TOP_BAR_LAYER_BARS; ++i) {
    Bar* b = top_bar_mini_bar(bar, TOP_BAR_LAYER, i);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(obj_geometry(b).width(), 4);
    EXPECT_EQ(b->max_value(), step_index(14, 10.0));
    EXPECT_EQ(b->value(), 0);
  }
  EXPECT_EQ(top_bar_mini_bar(bar, TOP_BAR_LAYER, 13), nullptr);
  EXPECT_NE(top_bar_mini_bar(bar, TOP_BAR_AUX, 4), nullptr);
  EXPECT_EQ(top_bar_mini_bar(bar, TOP_BAR_AUX, 5), nullptr);
  // The busy overlay waits hidden over the whole screen.
  ASSERT_NE(busy_overlay(), nullptr);
  EXPECT_TRUE(busy_overlay()->isHidden());
  EXPECT_FALSE(busy_overlay_visible());
  EXPECT_EQ(busy_overlay()->parentWidget(), screen);
}

TEST_F(MainScreenTest, WithoutTopBarThePagesFillTheScreen) {
  build(false);
  EXPECT_EQ(top_bar(), nullptr);
  EXPECT_EQ(obj_geometry(main_pages()), QRect(0, 0, 1280, 800));
  EXPECT_EQ(page_current_id(), 0);
  // The bar's operations and the core's entries ignore the missing bar.
  ui_handlers_install();
  ui_handlers.top_bar_set_online(true);
  ui_handlers.top_bar_show_fader(1, 0, 0.0);
  top_bar_set_online(nullptr, true);
  top_bar_show_fader(nullptr, 1, 0, 0.0);
  top_bar_relabel();
  EXPECT_EQ(top_bar_mini_bar(nullptr, TOP_BAR_LAYER, 0), nullptr);
}

TEST_F(MainScreenTest, TopBarClicksOpenPagesAndCheckOnlyTheClickedButton) {
  build();
  g_activations.clear();
  EXPECT_TRUE(checked().empty());
  struct Case {
    int button;
    PageId page;        // the page then current
    int32_t argument;   // its activation argument, or -99 when nothing was activated
  };
  const Case cases[] = {
      {TOP_BAR_LAYER, 1, 0},     {TOP_BAR_AUX, 1, 1},       {TOP_BAR_SETTINGS, 7, 0},
      {TOP_BAR_HOME, 0, 0},      {TOP_BAR_MEDIA, 0, -99},  // page 6 is not registered
      {TOP_BAR_SETTINGS, 7, 0},  {TOP_BAR_SETTINGS, 7, 0},  // the checked one again
  };
  for (const Case& c : cases) {
    g_activations.clear();
    click(centre(button(c.button)));
    EXPECT_EQ(page_current_id(), c.page) << c.button;
    if (c.argument == -99) {
      EXPECT_TRUE(g_activations.empty()) << c.button;
    } else {
      ASSERT_EQ(g_activations.size(), 1u) << c.button;
      EXPECT_EQ(g_activations[0].id, c.page);
      EXPECT_EQ(g_activations[0].argument, c.argument);
    }
    EXPECT_EQ(checked(), std::vector<int>{c.button}) << c.button;
  }
  // A click on a mini fader is a click on its button.
  click(obj_coords(top_bar_mini_bar(top_bar(), TOP_BAR_AUX, 2)).center());
  EXPECT_EQ(checked(), std::vector<int>{TOP_BAR_AUX});
  EXPECT_EQ(page_current_id(), 1);

  // Pages opened otherwise leave the bar alone.
  page_open(PAGE_HOME, 0);
  EXPECT_EQ(page_current_id(), 0);
  EXPECT_EQ(checked(), std::vector<int>{TOP_BAR_AUX});
  // The link icon: the fader layer, then the device list; no button changes.
  g_activations.clear();
  click(centre(top_bar_link_icon(top_bar())));
  EXPECT_EQ(page_current_id(), 1);
  ASSERT_EQ(g_activations.size(), 1u);
  EXPECT_EQ(g_activations[0].argument, 0);
  EXPECT_EQ(g_device_list_opens, 1);
  EXPECT_EQ(checked(), std::vector<int>{TOP_BAR_AUX});
  // Without a device list the icon still opens the page.
  top_bar_device_list_open = nullptr;
  page_open(PAGE_HOME, 0);
  click(centre(top_bar_link_icon(top_bar())));
  EXPECT_EQ(page_current_id(), 1);
  EXPECT_EQ(g_device_list_opens, 1);
  // The group belongs to the bar.
  EXPECT_EQ(selection_group_selected(top_bar_group(top_bar())), button(TOP_BAR_AUX));
}

TEST_F(MainScreenTest, MiniFaderMapping) {
  build();
  Box* bar = top_bar();
  const int top = step_index(14, 10.0);
  struct Case {
    int kind;
    int channel;
    int button;  // -1: no mini fader
    int index;
  };
  const Case cases[] = {
      {1, 0, TOP_BAR_LAYER, 0},  {1, 7, TOP_BAR_LAYER, 7},  {1, 8, TOP_BAR_LAYER, 8},
      {1, 24, TOP_BAR_LAYER, 9}, {1, 9, -1, 0},             {1, 23, -1, 0},
      {1, 25, -1, 0},            {1, -1, -1, 0},            {2, 0, TOP_BAR_LAYER, 10},
      {2, 1, TOP_BAR_LAYER, 11}, {2, 2, -1, 0},             {3, 0, TOP_BAR_AUX, 0},
      {3, 4, TOP_BAR_AUX, 4},    {3, 5, -1, 0},             {3, 7, -1, 0},
      {3, 8, TOP_BAR_LAYER, 12}, {3, 9, -1, 0},             {4, 0, -1, 0},
      {0, 0, -1, 0},             {5, 1, -1, 0},
  };
  auto reset = [&] {
    for (int i = 0; i < TOP_BAR_LAYER_BARS; ++i) top_bar_mini_bar(bar, TOP_BAR_LAYER, i)->set_value(0);
    for (int i = 0; i < TOP_BAR_AUX_BARS; ++i) top_bar_mini_bar(bar, TOP_BAR_AUX, i)->set_value(0);
  };
  for (const Case& c : cases) {
    reset();
    top_bar_show_fader(bar, c.kind, c.channel, 10.0);
    for (int b : {TOP_BAR_LAYER, TOP_BAR_AUX}) {
      const int n = b == TOP_BAR_LAYER ? TOP_BAR_LAYER_BARS : TOP_BAR_AUX_BARS;
      for (int i = 0; i < n; ++i) {
        const bool target = b == c.button && i == c.index;
        EXPECT_EQ(top_bar_mini_bar(bar, b, i)->value(), target ? top : 0)
            << "kind " << c.kind << " channel " << c.channel << " -> bar " << b << "/" << i;
      }
    }
  }
  // The position is the fader step of the display value.
  for (double db : {-80.0, -30.0, -10.0, 0.0, 5.5}) {
    top_bar_show_fader(bar, 1, 24, db);
    EXPECT_EQ(top_bar_mini_bar(bar, TOP_BAR_LAYER, 9)->value(), step_index(14, db)) << db;
  }
}

TEST_F(MainScreenTest, LinkIconShowsTheLinkState) {
  build();
  Box* bar = top_bar();
  Box* icon = top_bar_link_icon(bar);
  EXPECT_GT(count565(icon, COLOR_RED), 20);
  EXPECT_EQ(count565(icon, COLOR_GREEN), 0);
  top_bar_set_online(bar, true);
  EXPECT_TRUE(top_bar_online(bar));
  EXPECT_GT(count565(icon, COLOR_GREEN), 20);
  EXPECT_EQ(count565(icon, COLOR_RED), 0);
  // The two states are two different pictures, not one recoloured.
  const QImage online = icon->grab().toImage();
  top_bar_set_online(bar, false);
  EXPECT_GT(count565(icon, COLOR_RED), 20);
  const QImage offline = icon->grab().toImage();
  int shape_diff = 0;
  for (int y = 0; y < online.height(); ++y)
    for (int x = 0; x < online.width(); ++x)
      if ((color_to_565(online.pixel(x, y)) == COLOR_GREEN) != (color_to_565(offline.pixel(x, y)) == COLOR_RED))
        ++shape_diff;
  EXPECT_GT(shape_diff, 0);
}

TEST_F(MainScreenTest, ToastTimingUnderTheFakeClock) {
  build();
  const int timers = timer_count();
  Box* layer = toast_show("first", COLOR_GREEN, 1000, font_get(24), false);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(timer_count(), timers + 1);
  EXPECT_FALSE(layer->isHidden());
  EXPECT_EQ(toast_label()->text(), QString("first"));
  step(500);
  // A second toast replaces the text and restarts the time; still one timer.
  EXPECT_EQ(toast_show("second", COLOR_RED, 1000, nullptr, false), layer);
  EXPECT_EQ(timer_count(), timers + 1);
  EXPECT_EQ(toast_label()->text(), QString("second"));
  EXPECT_EQ(toast_label()->style_prop(STYLE_TEXT_COLOR), COLOR_RED);
  step(990);  // 1490 ms after the first call
  EXPECT_FALSE(layer->isHidden());
  step(110);  // the first 100 ms check past 1000 ms after the second call
  EXPECT_TRUE(layer->isHidden());
  EXPECT_EQ(timer_count(), timers);
  // The font of the first toast stays.
  EXPECT_EQ(toast_label()->style_font().pixelSize(), 24);

  // toast_hide: at once, timer gone.
  toast_show("third", COLOR_YELLOW, 5000, nullptr, false);
  step(200);
  toast_hide();
  EXPECT_TRUE(layer->isHidden());
  EXPECT_EQ(timer_count(), timers);
  // The message box sits in the middle of the screen: dark, with a white 1-px border.
  toast_show("fourth", COLOR_YELLOW, 1000, nullptr, false);
  layout();
  const QRect box = obj_coords(toast_label());
  EXPECT_NEAR(box.center().x(), 640, 1);
  EXPECT_NEAR(box.center().y(), 400, 1);
  EXPECT_EQ(pixel565(QPoint(box.center().x(), box.top())), COLOR_WHITE);  // its 1-px border
  EXPECT_EQ(pixel565(QPoint(box.left() + 20, box.center().y())), 0x4208);
}

TEST_F(MainScreenTest, BlockingToastSwallowsPresses) {
  build();
  const QPoint on_label(640, 400);
  const QPoint aside(200, 600);
  for (bool block : {false, true}) {
    g_page_clicks.clear();
    toast_show("message", COLOR_GREEN, 2000, nullptr, block);
    layout();
    click(on_label);
    click(aside);
    EXPECT_EQ(g_page_clicks.size(), block ? 0u : 2u) << block;
  }
  // Once hidden, a blocking toast lets presses through again.
  step(2100);
  g_page_clicks.clear();
  click(aside);
  EXPECT_EQ(g_page_clicks.size(), 1u);
}

TEST_F(MainScreenTest, BusyOverlayCoversThePage) {
  build();
  busy_overlay_show("saving", COLOR_WHITE);
  layout();
  EXPECT_TRUE(busy_overlay_visible());
  EXPECT_EQ(obj_geometry(busy_overlay()), QRect(0, 0, 1280, 800));
  EXPECT_EQ(busy_overlay_label()->text(), QString("saving"));
  // In front of the page area, behind the overlay layers (toasts stay above it).
  const QObjectList& kids = screen->children();
  EXPECT_LT(kids.indexOf(root), kids.indexOf(busy_overlay()));
  EXPECT_LT(kids.indexOf(busy_overlay()), kids.indexOf(overlay_top_layer()));
  g_page_clicks.clear();
  click(QPoint(300, 500));
  click(centre(button(TOP_BAR_SETTINGS)));
  EXPECT_TRUE(g_page_clicks.empty());
  EXPECT_TRUE(checked().empty());
  busy_overlay_set_text("failed");
  busy_overlay_show("failed", COLOR_RED);
  EXPECT_EQ(busy_overlay_label()->style_prop(STYLE_TEXT_COLOR), COLOR_RED);
  busy_overlay_hide();
  EXPECT_FALSE(busy_overlay_visible());
  click(QPoint(300, 500));
  EXPECT_EQ(g_page_clicks.size(), 1u);
}

TEST_F(MainScreenTest, CoreNotificationsReachTheActivePage) {
  build();
  ui_handlers_install();
  ui_handlers.param_changed(100, 1234, 1);
  ui_handlers.strip_name_changed(3, "Kick");
  page_open(PAGE_SETTING, 0);
  ui_handlers.param_changed(101, 7, 0);
  ui_handlers.mode_name_changed(2, "Live");
  EXPECT_EQ(g_notes, (std::vector<std::string>{"param 0 100 1234 1", "strip 0 3 Kick", "param 7 101 7 0",
                                               "mode 7 2 Live"}));
  ui_handlers.top_bar_set_online(true);
  EXPECT_TRUE(top_bar_online(top_bar()));
  ui_handlers.top_bar_show_fader(3, 8, 10.0);
  EXPECT_EQ(top_bar_mini_bar(top_bar(), TOP_BAR_LAYER, 12)->value(), step_index(14, 10.0));
  ui_handlers.toast("saved", COLOR_GREEN, 1000, 32);
  EXPECT_EQ(toast_label()->text(), QString("saved"));
  EXPECT_EQ(toast_label()->style_font().pixelSize(), 32);
  EXPECT_TRUE(toast_label()->parentWidget()->isVisible());
  // Entries the screen does not fill are left alone.
  EXPECT_EQ(ui_handlers.loading_overlay_show, nullptr);
}

// ---- pictures ----

void set_faders(Box* bar) {
  const double layer_db[TOP_BAR_LAYER_BARS] = {0.0, -3.0, -6.5, -12.0, 2.0, -20.0, -9.0, -45.0,
                                               -4.0, -15.0, -10.0, -30.0, 0.0};
  const double aux_db[TOP_BAR_AUX_BARS] = {-5.0, -10.0, 0.0, -60.0, -18.0};
  for (int i = 0; i < 10; ++i) top_bar_show_fader(bar, 1, i < 9 ? i : 24, layer_db[i]);
  top_bar_show_fader(bar, 2, 0, layer_db[10]);
  top_bar_show_fader(bar, 2, 1, layer_db[11]);
  top_bar_show_fader(bar, 3, 8, layer_db[12]);
  for (int i = 0; i < TOP_BAR_AUX_BARS; ++i) top_bar_show_fader(bar, 3, i, aux_db[i]);
}

TEST_F(MainScreenTest, Pictures) {
  tr_init(tr_builtin_packs);  // English
  build();
  Box* bar = top_bar();
  set_faders(bar);
  top_bar_set_online(bar, true);
  click(centre(button(TOP_BAR_LAYER)));
  layout();
  EXPECT_TRUE(save_shot(screen, "topbar"));

  // Offline, in Chinese, home checked.
  tr_select("zh-cn");
  top_bar_relabel();
  EXPECT_EQ(static_cast<Box*>(obj_child(button(TOP_BAR_HOME), 0))->text(), QString::fromUtf8("主页"));
  top_bar_set_online(bar, false);
  click(centre(button(TOP_BAR_HOME)));
  layout();
  EXPECT_TRUE(save_shot(screen, "topbar_offline"));

  // A toast over the home page, in the font most callers pass.
  tr_select("en");
  top_bar_relabel();
  EXPECT_EQ(static_cast<Box*>(obj_child(button(TOP_BAR_HOME), 0))->text(), QString("HOME"));
  top_bar_set_online(bar, true);
  toast_show(tr("调用成功!"), COLOR_GREEN, 1000, font_24, false);
  layout();
  EXPECT_TRUE(save_shot(screen, "toast"));
  toast_hide();

  // The busy overlay while a mode is recalled.
  char text[64];
  std::snprintf(text, sizeof text, tr("调用模式%d..."), 3);
  busy_overlay_show(text, COLOR_WHITE);
  step(250);  // the spinner part-way round
  layout();
  EXPECT_TRUE(save_shot(screen, "busy"));
  busy_overlay_hide();
  tr_select("zh-cn");
}

}  // namespace
