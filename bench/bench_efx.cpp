// The effects page: opening it for an engine (activation with its 45 reads and
// notifications, both popups relabelled, through to the painted frame) and choosing an
// effect type in the popup (three writes, the page following, the repaint).
#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include "assets/volume/volume.h"
#include "core/base/clock.h"
#include "core/base/timer.h"
#include "core/link/connection.h"
#include "core/model/defaults.h"
#include "core/model/param_ids.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/text/translate.h"
#include "ui/pages/mixing/efx.h"
#include "ui/pages/mixing/home.h"
#include "ui/pages/mixing/home_layer.h"
#include "ui/shell/main_screen.h"
#include "ui/shell/page.h"
#include "ui/shell/ui_handlers_install.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/overlay.h"
#include "ui/toolkit/window.h"
#include "ui/widgets/selection_group.h"

namespace {

uint32_t g_now = 1000;
uint32_t bench_clock() { return g_now; }

struct EfxScreen {
  EfxScreen() {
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
    window_create(1280, 800);  // the popups live on the program's screen
    window_main()->show();
    overlay_create(window_screen());
    page_registry_clear();
    page_register(&home_page);
    page_register(&home_layer_page);
    page_register(&efx_page);
    ui_handlers_install();
    main_screen_create(window_screen(), true);
    page_open(PAGE_EFX, 0);  // built once, as the program keeps it
    settle();
    link_online = dump_complete = true;
  }
  ~EfxScreen() {
    link_online = dump_complete = false;
    page_registry_clear();
    overlay_destroy();
    window_destroy();
    timer_delete_all();
    param_cancel_all();
    clock_set_source(nullptr);
  }
  void settle() {
    obj_update_layout(window_screen());
    QApplication::processEvents();
  }
};

// From the fader layer to the page of an engine (alternating), up to the painted frame.
void BM_EfxPageOpen(benchmark::State& state) {
  EfxScreen s;
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    page_open(PAGE_HOME_LAYER, -1);
    s.settle();
    param_cancel_all();
    state.ResumeTiming();
    page_open(PAGE_EFX, i++ & 1);
    s.settle();
  }
}
BENCHMARK(BM_EfxPageOpen)->Unit(benchmark::kMillisecond);

// A user effect's type chosen in the popup and confirmed, up to the painted frame.
void BM_EfxTypeChoice(benchmark::State& state) {
  EfxScreen s;
  param_apply(PARAM_EFFECT_NUMBER_1, 20);
  page_open(PAGE_EFX, 0);
  s.settle();
  const EfxPopup& types = efx_parts()->types;
  int i = 0;
  for (auto _ : state) {
    obj_set_hidden(types.overlay, false);
    selection_group_select(types.group, types.cells[i++ & 15]);
    types.confirm->send_event(EVENT_CLICKED);
    s.settle();
    state.PauseTiming();
    param_cancel_all();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EfxTypeChoice)->Unit(benchmark::kMillisecond);

}  // namespace
