// The input channel page: opening it for a channel (activation with its 58 reads and
// notifications, through to the painted frame) and one step of an EQ point drag (the
// writes of the band's slots, the response recomputation and the repaint).
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <benchmark/benchmark.h>

#include "assets/volume/volume.h"
#include "core/base/clock.h"
#include "core/base/timer.h"
#include "core/link/connection.h"
#include "core/model/defaults.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/text/translate.h"
#include "core/view/eq_response.h"
#include "ui/pages/mixing/charts.h"
#include "ui/pages/mixing/home.h"
#include "ui/pages/mixing/home_layer.h"
#include "ui/pages/mixing/input.h"
#include "ui/shell/main_screen.h"
#include "ui/shell/page.h"
#include "ui/shell/ui_handlers_install.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/overlay.h"
#include "ui/widgets/eq_graph.h"

namespace {

uint32_t g_now = 1000;
uint32_t bench_clock() { return g_now; }

struct InputScreen {
  QWidget& screen = *new QWidget;
  InputScreen() {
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
    page_register(&input_page);
    page_register(&charts_page);
    ui_handlers_install();
    main_screen_create(&screen, true);
    screen.show();
    page_open(PAGE_INPUT, 0);  // built once, as the program keeps it
    settle();
    link_online = dump_complete = true;
  }
  ~InputScreen() {
    link_online = dump_complete = false;
    overlay_destroy();
    delete &screen;
    timer_delete_all();
    page_registry_clear();
    param_cancel_all();
    clock_set_source(nullptr);
  }
  void settle() {
    obj_update_layout(&screen);
    QApplication::processEvents();
  }
};

// From the fader layer to the page of a channel (alternating mono and stereo-left), up to
// the painted frame; the way back is not timed.
void BM_InputPageOpen(benchmark::State& state) {
  InputScreen s;
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    page_open(PAGE_HOME_LAYER, -1);
    s.settle();
    param_cancel_all();
    state.ResumeTiming();
    page_open(PAGE_INPUT, (i++ & 1) ? 8 : 2);
    s.settle();
  }
}
BENCHMARK(BM_InputPageOpen)->Unit(benchmark::kMillisecond);

void mouse(QWidget* w, QEvent::Type type, QPoint at) {
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// One pointer move of a band point: the page writes frequency and gain, the graph
// recomputes on its timer, the screen repaints.
void BM_EqDragStep(benchmark::State& state) {
  InputScreen s;
  page_open(PAGE_INPUT, 2);
  s.settle();
  EqGraph* g = input_parts()->graph;
  EqPoint* band = eq_graph_band(g, 1);
  int cx = 0, cy = 0;
  eq_point_centre(*band, g->layout, g->g_min, g->g_max, &cx, &cy);
  mouse(g, QEvent::MouseButtonPress, QPoint(cx, cy));
  int i = 0;
  for (auto _ : state) {
    const int dx = (i & 7) * 6, dy = ((i >> 3) & 3) * 8;
    ++i;
    mouse(g, QEvent::MouseMove, QPoint(cx + dx, cy - dy));
    g_now += 100;
    timer_handler();
    QApplication::processEvents();
  }
  mouse(g, QEvent::MouseButtonRelease, QPoint(cx, cy));
  param_cancel_all();
}
BENCHMARK(BM_EqDragStep)->Unit(benchmark::kMillisecond);

}  // namespace
