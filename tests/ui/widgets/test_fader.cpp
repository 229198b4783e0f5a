// Fader and level meter: drags under real pointer input, drawing read back from the
// screen, and the pictures build/shots/fader.png and build/shots/meter.png.
#include <QPaintEngine>
#include <QPainter>
#include <gtest/gtest.h>

#include <vector>

#include "core/resources/res_path.h"
#include "core/view/meter_math.h"
#include "support/shots.h"
#include "support/ui_screen.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/scroll.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/level_meter.h"

namespace {

std::vector<int32_t> g_values;
void record_value(Event* e) { g_values.push_back(fader_value(static_cast<Fader*>(e->current_target))); }

class FaderTest : public ScreenTest {
 protected:
  // A fader as the fader-layer strips show it: 110 x 600, transparent, white scale.
  Fader* strip_fader(QWidget* parent, int x, int y, int w = 110, int h = 600) {
    Fader* f = fader_create(parent);
    obj_set_size(f, w, h);
    obj_set_pos(f, x, y);
    f->set_bg_opa(OPA_TRANSP);
    f->set_border_width(0);
    f->set_radius(0);
    f->set_text_color(COLOR_WHITE);
    fader_set_fill_color(f, 0xF568);
    return f;
  }
  // The knob centre in screen coordinates.
  QPoint knob_centre(const Fader* f) { return obj_coords(f).topLeft() + fader_knob_rect(f).center(); }
  void SetUp() override {
    ScreenTest::SetUp();
    g_values.clear();
  }
};

TEST_F(FaderTest, CreatesWithTheBaseStyleAndTheNeutralKnob) {
  Fader* f = fader_create(screen);
  layout();
  EXPECT_EQ(obj_geometry(f).size(), QSize(130, 130));
  EXPECT_EQ(f->value, 0);
  EXPECT_EQ(f->law, fader_law);
  EXPECT_EQ(f->law_count, 61);
  EXPECT_EQ(f->fill_color, 0x57EF);
  EXPECT_EQ(f->knob_path, res_path("res/common/img_slider_normal.png"));
  EXPECT_EQ(f->knob_w, 44);
  EXPECT_EQ(f->knob_h, 26);
  EXPECT_EQ(f->style_prop(STYLE_RADIUS), 8);
  EXPECT_EQ(f->style_prop(STYLE_PAD_TOP), 16);
  EXPECT_EQ(f->style_prop(STYLE_PAD_ROW), 10);
  EXPECT_EQ(f->style_prop(STYLE_PAD_COLUMN), 2);
  EXPECT_EQ(f->style_prop(STYLE_BORDER_WIDTH), 2);
  EXPECT_EQ(f->style_prop(STYLE_BORDER_COLOR), 0xE71C);
  EXPECT_EQ(f->style_prop(STYLE_BORDER_POST), 1);
  EXPECT_EQ(f->style_prop(STYLE_TEXT_COLOR), 0x2104);
  EXPECT_EQ(f->style_prop(STYLE_LINE_COLOR), 0x9CF3);
  EXPECT_EQ(fader_travel_top(f), 16 + 13);
  EXPECT_EQ(fader_travel_bottom(f), 130 - 16 - 13);
  // The geometry follows every size change.
  obj_set_size(f, 100, 400);
  layout();
  EXPECT_EQ(fader_travel_bottom(f), 400 - 16 - 13);
  EXPECT_EQ(f->geo.track_y2, 400 - 16 - 1);
  // A smaller knob changes the travel and the tick gap.
  fader_set_knob_image(f, res_path("res/assets/slider/small/img_slider_red.png"));
  EXPECT_EQ(f->knob_w, 30);
  EXPECT_EQ(f->knob_h, 18);
  EXPECT_EQ(f->geo.tick_gap, 8);
  EXPECT_EQ(fader_travel_top(f), 16 + 9);
}

TEST_F(FaderTest, DragRunsFromTopToBottomAndKeepsTheGrabOffset) {
  Fader* f = strip_fader(screen, 100, 100);
  f->add_event_cb(record_value, EVENT_VALUE_CHANGED, nullptr);
  layout();
  const int top = fader_travel_top(f);
  const int bottom = fader_travel_bottom(f);
  ASSERT_EQ(fader_knob_y(f), fader_position_y(800, top, bottom));  // 0 dB

  // Taken 8 px below its centre: a press alone changes nothing.
  const QPoint grab = knob_centre(f) + QPoint(3, 8);
  press(grab);
  EXPECT_TRUE(f->dragging);
  EXPECT_FALSE(f->has_flag(FLAG_SCROLLABLE));
  EXPECT_FALSE(f->has_flag(FLAG_SCROLL_CHAIN_HOR));
  EXPECT_FALSE(f->has_flag(FLAG_SCROLL_CHAIN_VER));
  EXPECT_EQ(f->value, 0);
  EXPECT_TRUE(g_values.empty());

  // 100 px up: the knob centre moves 100 px up with it, wherever it was taken.
  const int knob_y0 = fader_knob_y(f);
  move(grab + QPoint(0, -100));
  ASSERT_EQ(g_values.size(), 1u);
  const int32_t expected = fader_value_at(fader_drag_position(knob_y0 - 100, top, bottom), fader_law, 61);
  EXPECT_EQ(f->value, expected);
  EXPECT_NEAR(fader_knob_y(f), knob_y0 - 100, 1);
  // Sideways moves do not change the level (and report nothing).
  move(grab + QPoint(40, -100));
  EXPECT_EQ(g_values.size(), 1u);

  // Past the top: +10 dB; past the bottom: minus infinity.
  move(QPoint(grab.x(), 0));
  EXPECT_EQ(f->value, 100);
  move(QPoint(grab.x(), 799));
  EXPECT_EQ(f->value, -1200);
  const size_t reports = g_values.size();
  move(QPoint(grab.x(), 790));  // still beyond the bottom: no change, no report
  EXPECT_EQ(g_values.size(), reports);
  EXPECT_EQ(g_values.back(), -1200);

  release(QPoint(grab.x(), 790));
  EXPECT_FALSE(f->dragging);
  EXPECT_TRUE(f->has_flag(FLAG_SCROLLABLE | FLAG_SCROLL_CHAIN));
  // After the release the pointer no longer moves it.
  move(QPoint(grab.x(), 300));
  EXPECT_EQ(f->value, -1200);
}

TEST_F(FaderTest, OnlyTheKnobStartsADragAndOnlyTheKnobHoldsThePage) {
  // A pager-like row that scrolls sideways, holding the fader among wide cells.
  Box* row = new Box(screen);
  obj_set_size(row, 600, 700);
  row->set_flex_flow(FLEX_FLOW_ROW);
  Fader* f = strip_fader(row, 0, 0);
  for (int i = 0; i < 4; ++i) obj_set_size(new Box(row), 300, 100);
  f->add_event_cb(record_value, EVENT_VALUE_CHANGED, nullptr);
  layout();
  ASSERT_GT(scroll_right(row), 0);

  // Beside the knob: nothing of the fader's own, and a sideways drag scrolls the row.
  const QPoint off = obj_coords(f).topLeft() + QPoint(5, fader_knob_y(f) + 150);
  drag(off, QPoint(-120, 0), 12);
  EXPECT_FALSE(f->dragging);
  EXPECT_EQ(f->value, 0);
  EXPECT_GT(scroll_x(row), 0);
  step(3000);
  scroll_to(row, 0, 0, false);
  layout();

  // On the knob: the same sideways drag holds the row still.
  drag(knob_centre(f), QPoint(-120, 0), 12, 10, false);
  EXPECT_TRUE(f->dragging);
  EXPECT_EQ(scroll_x(row), 0);
  EXPECT_EQ(f->value, 0);
  release(knob_centre(f) + QPoint(-120, 0));
  EXPECT_TRUE(g_values.empty());
}

TEST_F(FaderTest, SetValueStoresAsGivenWithoutReporting) {
  Fader* f = strip_fader(screen, 0, 0);
  f->add_event_cb(record_value, EVENT_VALUE_CHANGED, nullptr);
  layout();
  fader_set_value(f, 5000);
  EXPECT_EQ(fader_value(f), 5000);
  EXPECT_EQ(fader_knob_y(f), fader_position_y(1000, fader_travel_top(f), fader_travel_bottom(f)));
  fader_set_value(f, -3000);
  EXPECT_EQ(fader_value(f), -3000);
  EXPECT_EQ(fader_knob_y(f), fader_travel_bottom(f));
  EXPECT_TRUE(g_values.empty());
}

TEST_F(FaderTest, DrawsTrackScaleLitPartAndKnob) {
  Fader* f = strip_fader(screen, 200, 100);
  fader_set_value(f, 0);
  layout();
  const QImage img = f->grab().toImage();
  const FaderGeometry& g = f->geo;
  const int top = g.travel_top, bottom = g.travel_bottom;
  const int track_mid = (g.track_x1 + g.track_x2) / 2;
  auto at = [&](int x, int y) { return color_to_565(img.pixel(x, y)); };
  // Above the knob: the dark track; below it: the lit part in the fill colour.
  EXPECT_EQ(at(track_mid, fader_position_y(950, top, bottom)), 0x2104);
  EXPECT_EQ(at(track_mid, fader_position_y(300, top, bottom)), 0xF568);
  EXPECT_EQ(at(track_mid, g.track_y2 - 3), 0xF568);
  // A white tick left and right of the track at the -30 mark; the glow stays clear of it.
  const int y30 = fader_position_y(fader_position(-300, fader_law, 61), top, bottom);
  EXPECT_EQ(at(g.track_x1 - g.tick_gap - g.tick_len, y30), 0xFFFF);
  EXPECT_EQ(at(g.track_x1 - g.tick_gap, y30), 0xFFFF);
  EXPECT_EQ(at(g.track_x2 + g.tick_gap + 1 + g.tick_len, y30), 0xFFFF);
  EXPECT_NE(at(g.track_x1 - g.tick_gap - g.tick_len - 1, y30), 0xFFFF);
  // The glow: beside the lit part the screen takes on the fill colour, fading out.
  const QRgb beside = img.pixel(g.track_x1 - 3, fader_position_y(300, top, bottom));
  const QRgb further = img.pixel(g.track_x1 - 6, fader_position_y(300, top, bottom));
  const QRgb clear = img.pixel(g.track_x1 - 14, fader_position_y(300, top, bottom));
  EXPECT_GT(qRed(beside), qRed(further));
  EXPECT_GT(qRed(further), qRed(clear) + 16);
  EXPECT_EQ(color_to_565(clear), color_to_565(img.pixel(2, fader_position_y(300, top, bottom))));
  // The knob image sits centred on the track at the level's row.
  const QRect knob = fader_knob_rect(f);
  EXPECT_EQ(knob.size(), QSize(44, 26));
  EXPECT_EQ(knob.top() + 13, fader_knob_y(f));
  EXPECT_EQ(knob.left(), (g.track_x1 + g.track_x2 + 1) / 2 - 22);
}

TEST_F(FaderTest, AnUnreadableKnobIsAGreenStandInThatStillDrags) {
  Fader* f = strip_fader(screen, 100, 100);
  fader_set_knob_image(f, res_path("res/common/no_such_knob.png"));
  layout();
  EXPECT_EQ(f->knob_w, 0);
  EXPECT_EQ(f->knob_h, 0);
  EXPECT_EQ(f->knob_path, "0:res/common/no_such_knob.png");
  const QRect knob = fader_knob_rect(f);
  EXPECT_GT(knob.width(), 0);
  const QImage img = f->grab().toImage();
  EXPECT_EQ(color_to_565(img.pixel(knob.center())), 0x4D6A);
  const QPoint c = knob_centre(f);
  drag(c, QPoint(0, -700), 10);
  EXPECT_EQ(f->value, 100);
}

// ---- level meter ----

using MeterTest = ScreenTest;

TEST_F(MeterTest, CreatesEmptyAndClampsItsValue) {
  LevelMeter* m = meter_create(screen);
  layout();
  EXPECT_EQ(obj_geometry(m).size(), QSize(8, 100));
  EXPECT_FALSE(m->has_flag(FLAG_SCROLLABLE));
  EXPECT_EQ(m->style_prop(STYLE_BG_OPA), 0);
  EXPECT_EQ(m->meter.min, 0);
  EXPECT_EQ(m->meter.max, 120);
  EXPECT_EQ(m->meter.yellow, 70);
  EXPECT_EQ(m->meter.red, 110);
  EXPECT_EQ(meter_value(m), 0);
  meter_set_value(m, 500);
  EXPECT_EQ(meter_value(m), 120);
  meter_set_value(m, -1);
  EXPECT_EQ(meter_value(m), 0);
  // A range with min >= max is ignored; a new range clamps the value and moves the thresholds.
  meter_set_value(m, 90);
  meter_set_range(m, 50, 50);
  EXPECT_EQ(m->meter.max, 120);
  meter_set_range(m, 0, 60);
  EXPECT_EQ(meter_value(m), 60);
  EXPECT_EQ(m->meter.yellow, 35);
  EXPECT_EQ(m->meter.red, 55);
}

TEST_F(MeterTest, PicturesFollowTheSizeAndValuesCopyTheirRows) {
  LevelMeter* m = meter_create(screen);
  obj_set_size(m, 10, 120);
  obj_set_pos(m, 50, 50);
  layout();
  ASSERT_FALSE(m->meter.lit.isNull());
  EXPECT_EQ(m->meter.lit.format(), QImage::Format_RGB16);
  EXPECT_EQ(m->meter.unlit.format(), QImage::Format_RGB16);
  EXPECT_EQ(m->meter.lit.size(), QSize(10, 120));
  // 10 red rows, 40 yellow, 70 green, from the top.
  EXPECT_EQ(color_to_565(m->meter.lit.pixel(5, 0)), COLOR_RED);
  EXPECT_EQ(color_to_565(m->meter.lit.pixel(5, 9)), COLOR_RED);
  EXPECT_EQ(color_to_565(m->meter.lit.pixel(5, 10)), COLOR_YELLOW);
  EXPECT_EQ(color_to_565(m->meter.lit.pixel(5, 49)), COLOR_YELLOW);
  EXPECT_EQ(color_to_565(m->meter.lit.pixel(5, 50)), COLOR_GREEN);
  EXPECT_EQ(color_to_565(m->meter.lit.pixel(5, 119)), COLOR_GREEN);
  EXPECT_EQ(color_to_565(m->meter.unlit.pixel(5, 60)), COLOR_BLACK);

  // Value 115: rows 0..4 dark, 5..9 red, then yellow and green, on the screen.
  meter_set_value(m, 115);
  QImage img = m->grab().toImage();
  EXPECT_EQ(color_to_565(img.pixel(3, 4)), COLOR_BLACK);
  EXPECT_EQ(color_to_565(img.pixel(3, 5)), COLOR_RED);
  EXPECT_EQ(color_to_565(img.pixel(3, 30)), COLOR_YELLOW);
  EXPECT_EQ(color_to_565(img.pixel(3, 100)), COLOR_GREEN);
  // Value 60 lights rows 60..119.
  meter_set_value(m, 60);
  img = m->grab().toImage();
  EXPECT_EQ(color_to_565(img.pixel(3, 59)), COLOR_BLACK);
  EXPECT_EQ(color_to_565(img.pixel(3, 60)), COLOR_GREEN);

  // A new range waits for the next size change; then the zones follow it.
  meter_set_range(m, 0, 240);
  EXPECT_EQ(color_to_565(m->meter.lit.pixel(5, 10)), COLOR_YELLOW);
  obj_set_size(m, 10, 240);
  layout();
  EXPECT_EQ(m->meter.lit.size(), QSize(10, 240));
  EXPECT_EQ(color_to_565(m->meter.lit.pixel(5, 19)), COLOR_RED);
  EXPECT_EQ(color_to_565(m->meter.lit.pixel(5, 20)), COLOR_YELLOW);
  EXPECT_EQ(color_to_565(m->meter.lit.pixel(5, 100)), COLOR_GREEN);
}

// Records the region of every paint event of the widget it watches.
class PaintRegions : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(event)->region());
    return false;
  }
  std::vector<QRegion> regions;
};

TEST_F(MeterTest, ANewValueRepaintsTheRowsItChangedAndNoMore) {
  LevelMeter* m = meter_create(screen);
  obj_set_size(m, 10, 120);
  obj_set_pos(m, 50, 50);
  meter_set_value(m, 60);
  layout();
  QCoreApplication::processEvents();
  PaintRegions paints;
  m->installEventFilter(&paints);
  auto paint_after = [&](int32_t value) {
    paints.regions.clear();
    meter_set_value(m, value);
    QCoreApplication::processEvents();
    QRegion all;
    for (const QRegion& r : paints.regions) all += r;
    return all;
  };
  // value: lit top, 120 rows over 0..120
  struct Case {
    int32_t value;
    QRect rows;  // repainted, in the meter's coordinates
  } cases[] = {
      {100, QRect(0, 20, 10, 40)},  // rising: rows 20..59 light up
      {95, QRect(0, 20, 10, 5)},    // falling by 5: rows 20..24 go dark
      {0, QRect(0, 25, 10, 95)},    // to the floor
      {120, QRect(0, 0, 10, 120)},  // to the top: the whole bar
  };
  for (const Case& c : cases) {
    EXPECT_EQ(paint_after(c.value), QRegion(c.rows)) << c.value;
    const bool lit = c.rows.top() >= 120 - c.value;
    EXPECT_EQ(color_to_565(screen->grab().toImage().pixel(53, 50 + c.rows.top())),
              lit ? color_to_565(m->meter.lit.pixel(3, c.rows.top())) : COLOR_BLACK)
        << c.value;
  }
  // A value on the same row as the last one changes no pixel: nothing is painted.
  meter_set_range(m, 0, 1200);
  paint_after(600);
  EXPECT_TRUE(paint_after(605).isEmpty());
  EXPECT_EQ(meter_value(m), 605);
  m->removeEventFilter(&paints);
}

// A paint device that draws nothing and keeps the source rectangle of every picture
// drawn on it.
class PictureRecorder : public QPaintDevice {
 public:
  explicit PictureRecorder(QSize size) : size_(size) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  std::vector<QRect> sources() const { return engine_.sources; }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return size_.width();
      case PdmHeight: return size_.height();
      case PdmDepth: return 32;
      case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  struct Engine : QPaintEngine {
    Engine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF& source, Qt::ImageConversionFlags) override {
      sources.push_back(source.toAlignedRect());
    }
    Type type() const override { return User; }
    std::vector<QRect> sources;
  };
  QSize size_;
  mutable Engine engine_;
};

TEST_F(MeterTest, APartialRepaintCopiesOnlyTheRowsAskedFor) {
  LevelMeter* m = meter_create(screen);
  obj_set_size(m, 10, 240);
  meter_set_value(m, 60);  // lit from row 120
  layout();
  struct Case {
    QRect asked;  // in the meter's coordinates
    std::vector<QRect> copied;
  } cases[] = {
      {QRect(0, 100, 10, 10), {QRect(0, 100, 10, 10)}},                         // unlit rows only
      {QRect(0, 115, 10, 10), {QRect(0, 115, 10, 5), QRect(0, 120, 10, 5)}},    // across the lit top
      {QRect(0, 230, 10, 10), {QRect(0, 230, 10, 10)}},                         // lit rows only
      {QRect(0, 0, 10, 240), {QRect(0, 0, 10, 64), QRect(0, 64, 10, 56), QRect(0, 120, 10, 64),
                              QRect(0, 184, 10, 56)}},                          // the whole bar, in bands
  };
  for (const Case& c : cases) {
    PictureRecorder recorder(m->size());
    m->render(&recorder, QPoint(), QRegion(c.asked));
    EXPECT_EQ(recorder.sources(), c.copied) << c.asked.y();
  }
}

TEST_F(MeterTest, WithoutUsableZonesItDrawsNothing) {
  Box* back = new Box(screen);
  obj_set_size(back, 100, 100);
  back->set_bg_color(0x3186);
  back->set_bg_opa(OPA_COVER);
  LevelMeter* m = meter_create(back);
  obj_set_size(m, 10, 1);  // one row: no green zone
  meter_set_value(m, 120);
  layout();
  EXPECT_TRUE(m->meter.lit.isNull());
  EXPECT_TRUE(m->meter.unlit.isNull());
  EXPECT_EQ(color_to_565(back->grab().toImage().pixel(3, 0)), 0x3186);
  // A usable size makes them.
  obj_set_size(m, 10, 60);
  layout();
  EXPECT_FALSE(m->meter.lit.isNull());
  EXPECT_EQ(color_to_565(back->grab().toImage().pixel(3, 0)), COLOR_RED);
}

// ---- pictures ----

TEST_F(FaderTest, ShotFaders) {
  Box* panel = new Box(screen);
  obj_set_size(panel, 1280, 800);
  panel->set_bg_color(0x18C3);
  panel->set_bg_opa(OPA_COVER);
  panel->set_pad_all(24);
  panel->set_pad_column(14);
  panel->set_flex_flow(FLEX_FLOW_ROW);
  panel->set_flex_align(FLEX_ALIGN_START, FLEX_ALIGN_END, FLEX_ALIGN_START);
  panel->clear_flag(FLAG_SCROLLABLE);

  // The widget's own look: base style, neutral knob, value 0.
  Fader* plain = fader_create(panel);
  obj_set_size(plain, 130, 752);

  struct Look {
    int32_t value;
    const char* knob;
    uint16_t back;
  } looks[] = {
      {-1200, "res/assets/slider/normal/img_slider_grey.png", 0x3186},
      {-300, "res/assets/slider/normal/img_slider_grey.png", 0x3186},
      {-50, "res/assets/slider/normal/img_slider_blue.png", 0x3186},
      {0, "res/assets/slider/normal/img_slider_gold.png", 0x3186},
      {50, "res/assets/slider/normal/img_slider_red.png", 0x3186},
      {100, "res/assets/slider/normal/img_slider_grey.png", 0x3186},
  };
  std::vector<Fader*> faders;
  for (const Look& l : looks) {
    Box* cell = new Box(panel);
    obj_set_size(cell, 120, 752);
    cell->set_bg_color(l.back);
    cell->set_bg_opa(OPA_COVER);
    cell->set_radius(6);
    cell->set_pad_all(4);
    cell->set_flex_flow(FLEX_FLOW_COLUMN);
    cell->set_flex_align(FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER);
    cell->clear_flag(FLAG_SCROLLABLE);
    Label* caption = new Label(cell, "");
    caption->set_text_color(COLOR_YELLOW);
    caption->set_text_font(*font_16);
    Fader* f = strip_fader(cell, 0, 0);
    obj_set_size(f, pct(100), 0);
    obj_set_flex_grow(f, 1);
    fader_set_knob_image(f, res_path(l.knob));
    fader_set_value(f, l.value);
    caption->set_text(l.value <= -1200 ? "-∞" : QString::asprintf("%.1f dB", l.value / 10.0));
    faders.push_back(f);
  }
  // The compact look of the overview: small knob, padding 4, font 14.
  Box* compact = new Box(panel);
  obj_set_size(compact, 70, 752);
  compact->set_bg_color(0x4AAD);
  compact->set_bg_opa(OPA_COVER);
  compact->set_pad_all(4);
  compact->clear_flag(FLAG_SCROLLABLE);
  Fader* small = strip_fader(compact, 0, 0);
  obj_set_size(small, pct(100), pct(100));
  small->set_pad_all(4);
  small->set_text_font(*font_14);
  fader_set_knob_image(small, res_path("res/assets/slider/small/img_slider_green.png"));
  fader_set_value(small, -100);
  layout();

  // One is being dragged: its knob glows in the fill colour.
  Fader* held = faders[3];
  const QPoint c = obj_coords(held).topLeft() + fader_knob_rect(held).center();
  press(c);
  move(c + QPoint(0, -40));
  ASSERT_TRUE(held->dragging);
  EXPECT_TRUE(save_shot(screen, "fader"));
  release(c + QPoint(0, -40));
}

TEST_F(MeterTest, ShotMeters) {
  Box* panel = new Box(screen);
  obj_set_size(panel, SIZE_CONTENT, 400);
  panel->set_bg_color(0x3186);
  panel->set_bg_opa(OPA_COVER);
  panel->set_pad_all(20);
  panel->set_pad_column(10);
  panel->set_flex_flow(FLEX_FLOW_ROW);
  panel->set_flex_align(FLEX_ALIGN_START, FLEX_ALIGN_END, FLEX_ALIGN_END);
  panel->clear_flag(FLAG_SCROLLABLE);
  // A run of levels over 0..120, in the widths the strips use, then a stereo pair and a
  // four-meter group.
  const int32_t values[] = {0, 10, 30, 50, 65, 70, 85, 100, 108, 112, 120};
  for (int32_t v : values) {
    LevelMeter* m = meter_create(panel);
    obj_set_size(m, v % 20 == 0 ? 12 : 8, 300);
    meter_set_value(m, v);
  }
  for (int32_t v : {90, 78}) {
    LevelMeter* m = meter_create(panel);
    obj_set_size(m, 16, 360);
    meter_set_value(m, v);
  }
  for (int32_t v : {40, 46, 118, 104}) {
    LevelMeter* m = meter_create(panel);
    obj_set_size(m, 6, 360);
    meter_set_value(m, v);
  }
  layout();
  EXPECT_TRUE(save_shot(panel, "meter"));
}

}  // namespace
