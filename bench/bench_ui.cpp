// Layout hot path: one flex pass over a row of 40 children, as the fader layer lays out
// its strips on every resize and scroll-end. The arithmetic alone, and the whole
// FlexLayout pass over real widgets (sizes resolved, geometry applied).
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "core/view/flex.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/flex_layout.h"
#include "ui/toolkit/label.h"

namespace {

void BM_FlexPlaceRow40(benchmark::State& state) {
  FlexContainer c;
  c.flow = FLEX_FLOW_ROW;
  c.main_place = FLEX_ALIGN_SPACE_EVENLY;
  c.cross_place = FLEX_ALIGN_CENTER;
  c.track_place = FLEX_ALIGN_CENTER;
  c.column_gap = 1;
  c.content_w = 1280;
  c.content_h = 736;
  std::vector<FlexItem> items(40);
  for (int i = 0; i < 40; ++i) {
    items[i].w = 142;
    items[i].h = 700 + i % 3;
    items[i].grow = i % 4 == 0 ? 1 : 0;
    items[i].min_main = 142;
    items[i].max_main = 180;
  }
  std::vector<FlexRect> out(40);
  for (auto _ : state) {
    flex_place(c, items.data(), 40, out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_FlexPlaceRow40);

// A row of 40 boxes: fixed, % and growing sizes, each holding a content-sized label.
// Argument 1: the row changes width before each pass, so every child moves or resizes
// (Qt's move/resize events and the children's own passes included); 0: a pass that
// finds everything in place (sizes resolved, nothing applied).
void BM_FlexLayoutPassRow40(benchmark::State& state) {
  const bool resize = state.range(0) != 0;
  Box row;
  row.resize(1280, 736);
  row.set_pad_all(4);
  row.set_pad_column(1);
  row.set_flex_flow(FLEX_FLOW_ROW);
  row.set_flex_align(FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER);
  for (int i = 0; i < 40; ++i) {
    Box* strip = new Box(&row);
    obj_set_size(strip, i % 3 == 0 ? SIZE_CONTENT : 142, pct(100));
    if (i % 4 == 0) obj_set_flex_grow(strip, 1);
    obj_set_min_width(strip, 142);
    obj_set_max_width(strip, 180);
    strip->set_flex_flow(FLEX_FLOW_COLUMN);
    new Label(strip, "CH 12");
  }
  row.show();
  FlexLayout* layout = row.flex_layout();
  layout->setGeometry(row.rect());
  for (auto _ : state) {
    // The resize itself runs the pass (the layout follows its widget's size).
    if (resize) row.resize(row.width() == 1280 ? 1279 : 1280, 736);
    else layout->setGeometry(row.rect());
  }
}
BENCHMARK(BM_FlexLayoutPassRow40)->Arg(0)->Arg(1);

}  // namespace
