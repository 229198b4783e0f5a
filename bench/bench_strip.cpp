// Channel strips on screen: a full repaint of a 1280 x 800 screen of 18 strips styled as
// the fader layer styles them, and one meter update (the 20-ms meter timer does this for
// every bar it moves).
#include <QApplication>
#include <QImage>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "assets/volume/volume.h"
#include "core/resources/res_path.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/widgets/channel_strip.h"

namespace {

// The program's volume and fonts, as at start-up, so that knobs and text are the real ones.
void resources_once() {
  static bool done = false;
  if (done) return;
  res_mount_builtin();
  create_standard_fonts();
  QApplication::setFont(*font_20);
  done = true;
}

struct Screen {
  QWidget root;
  Box* layer = nullptr;
  std::vector<ChannelStrip*> strips;
};

// 18 strips in one row: ten inputs (two of them stereo), five outputs, two effects, the
// main output. `fit`: all 18 squeezed onto the screen (about 70 px each); otherwise they
// keep the fader layer's 142-px minimum and the row scrolls (nine on screen).
void build(Screen* s, bool fit) {
  resources_once();
  s->root.resize(1280, 800);
  s->layer = new Box(&s->root);
  obj_set_size(s->layer, 1280, 800);
  s->layer->set_bg_color(0x0000);
  s->layer->set_bg_opa(OPA_COVER);
  s->layer->set_flex_flow(FLEX_FLOW_ROW);
  s->layer->set_flex_align(FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER);
  s->layer->set_pad_column(1);
  const char* knobs[] = {"grey", "blue", "gold", "red"};
  for (int i = 0; i < 18; ++i) {
    const int kind = i < 10 ? 0 : i < 15 ? 1 : i < 17 ? 2 : 3;
    const bool stereo = i == 8 || i == 9 || i == 14 || i == 17;
    ChannelStrip* c = channel_strip_create(s->layer);
    if (!fit) {
      obj_set_min_width(c, 142);
      obj_set_max_width(c, 180);
    } else {
      obj_set_width(c, 10);
    }
    obj_set_flex_grow(c, 1);
    c->set_bg_color(0x3186);
    c->set_text_color(0xFFFF);
    c->set_border_width(0);
    c->top_label->set_text_font(*font_16);
    fader_set_fill_color(c->fader, 0xF568);
    fader_set_knob_image(c->fader, res_path((std::string("res/assets/slider/normal/img_slider_") + knobs[kind] + ".png").c_str()));
    channel_strip_set_meter_mode(c, stereo ? 1 : 0);
    channel_strip_set_meter_range(c, -1, 0, 120);
    channel_strip_set_meter(c, -1, 40 + 4 * i);
    channel_strip_set_level(c, -600 + 35 * i);
    channel_strip_set_top_text(c, "CH");
    channel_strip_set_name(c, "Name");
    if (kind > 0 || stereo) channel_strip_hide_phantom(c);
    if (kind > 0) channel_strip_hide_pan(c);
    if (kind == 2) {
      channel_strip_show_tag(c);
      channel_strip_set_tag_text(c, "Hall");
    }
    s->strips.push_back(c);
  }
  s->root.show();
  obj_update_layout(&s->root);
  QApplication::processEvents();  // the window is exposed: repaints reach its backing store
}

// Arguments: all 18 on screen (1) or the scrolled row (0); into an RGB565 frame like the
// device's display (1) or the 32-bit frame of a desktop window (0).
void BM_StripScreenRepaint(benchmark::State& state) {
  Screen s;
  build(&s, state.range(0) != 0);
  QImage target(1280, 800, state.range(1) ? QImage::Format_RGB16 : QImage::Format_ARGB32_Premultiplied);
  int i = 0;
  for (auto _ : state) {
    // A level change on every strip, so that nothing can be reused from the last frame.
    for (ChannelStrip* c : s.strips) fader_set_value(c->fader, -600 + (i++ % 700));
    s.root.render(&target);
  }
  state.counters["strips_drawn"] = static_cast<double>(state.range(0) ? 18 : 9);
}
BENCHMARK(BM_StripScreenRepaint)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"all_on_screen", "rgb565"})
    ->Unit(benchmark::kMillisecond);

// One bar moves and is repainted on the shown screen, as the meter timer's update does:
// the new value, then Qt's repaint of that meter through the window's backing store.
void BM_MeterUpdate(benchmark::State& state) {
  Screen s;
  build(&s, false);
  LevelMeter* m = s.strips[3]->meters[0];
  int v = 0;
  for (auto _ : state) {
    meter_set_value(m, v);
    v = (v + 37) % 121;
    m->repaint();
  }
  state.counters["meter_h"] = m->height();
}
BENCHMARK(BM_MeterUpdate)->Unit(benchmark::kMicrosecond);

// The meter's own drawing alone: the two row copies into an RGB565 frame.
void BM_MeterDraw(benchmark::State& state) {
  Screen s;
  build(&s, false);
  LevelMeter* m = s.strips[3]->meters[0];
  QImage frame(m->size(), QImage::Format_RGB16);
  int v = 0;
  for (auto _ : state) {
    meter_set_value(m, v);
    v = (v + 37) % 121;
    m->render(&frame);
  }
}
BENCHMARK(BM_MeterDraw)->Unit(benchmark::kMicrosecond);

// What a size change costs a meter: both pictures rendered again.
void BM_MeterRebuild(benchmark::State& state) {
  Screen s;
  build(&s, false);
  LevelMeter* m = s.strips[3]->meters[0];
  for (auto _ : state) meter_rebuild_images(m);
}
BENCHMARK(BM_MeterRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
