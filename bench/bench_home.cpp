// The overview pages at work: one 20-ms meter tick (every bar of the shown page follows
// new meter words) and the repaint of the screen it causes, on the main screen with the
// top bar as the program shows it.
#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include "assets/volume/volume.h"
#include "core/base/clock.h"
#include "core/base/timer.h"
#include "core/link/connection.h"
#include "core/model/defaults.h"
#include "core/model/param_store.h"
#include "core/text/translate.h"
#include "ui/pages/mixing/home.h"
#include "ui/pages/mixing/home_layer.h"
#include "ui/shell/main_screen.h"
#include "ui/shell/page.h"
#include "ui/shell/ui_handlers_install.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/overlay.h"

namespace {

uint32_t g_now = 1000;
uint32_t bench_clock() { return g_now; }

struct HomeScreen {
  QWidget& screen = *new QWidget;
  HomeScreen(PageId page, int32_t argument) {
    static bool resources = false;
    if (!resources) {
      res_mount_builtin();
      create_standard_fonts();
      QApplication::setFont(*font_20);
      tr_init(tr_builtin_packs);
      tr_select("zh-cn");
      resources = true;
    }
    clock_set_source(bench_clock);
    defaults_init();
    param_store_load(defaults_table());
    screen.resize(1280, 800);
    overlay_create(&screen);
    page_registry_clear();
    page_register(&home_page);
    page_register(&home_layer_page);
    ui_handlers_install();
    main_screen_create(&screen, true);
    page_open(page, argument);
    screen.show();
    obj_update_layout(&screen);
    QApplication::processEvents();
    link_online = dump_complete = true;
  }
  ~HomeScreen() {
    link_online = dump_complete = false;
    overlay_destroy();
    delete &screen;  // the pages delete their own timers
    timer_delete_all();
    page_registry_clear();
    clock_set_source(nullptr);
  }
  // New meter words (loud, then silent: every bar moves), then one drawing tick.
  void tick(int i) {
    const uint16_t word = (i & 1) ? 0x0E0E : 0x8080;
    for (int id = 2; id <= 53; ++id) param_store[id] = word;
    g_now += 20;
    timer_handler();
  }
};

// Arguments: the page (0 overview, 1 fader layer 0, 2 fader layer 1). The repaint is
// Qt's: only what the tick made dirty (the bars) is painted into the window.
void BM_MeterTickAndRepaint(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  HomeScreen s(which == 0 ? PAGE_HOME : PAGE_HOME_LAYER, which == 2 ? 1 : 0);
  int i = 0;
  for (auto _ : state) {
    s.tick(i++);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_MeterTickAndRepaint)->Arg(0)->Arg(1)->Arg(2)->ArgName("page")->Unit(benchmark::kMillisecond);

// The tick alone: reading the words and setting the bars, without painting.
void BM_MeterTick(benchmark::State& state) {
  HomeScreen s(PAGE_HOME, 0);
  int i = 0;
  for (auto _ : state) s.tick(i++);
}
BENCHMARK(BM_MeterTick)->Unit(benchmark::kMicrosecond);

}  // namespace
