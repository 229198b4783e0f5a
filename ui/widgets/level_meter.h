#pragma once
#include <QImage>
#include <cstdint>

#include "ui/toolkit/box.h"

// A vertical three-zone level bar (green, yellow, red from the bottom) whose lit height
// follows a value. Its unlit and lit pictures are rendered once per size into two RGB565
// images; drawing a value only copies rows of them, and a new value repaints only the
// rows it changed.

struct MeterState {
  QImage unlit;  // w x h, all black; null until the size and range allow pictures
  QImage lit;    // red rows at the top, then yellow, then green
  int32_t min = 0;
  int32_t max = 120;
  int32_t value = 0;
  int32_t yellow = 70;  // thresholds, in the units of the range
  int32_t red = 110;
};

class LevelMeter : public Box {
 public:
  explicit LevelMeter(QWidget* parent = nullptr);
  MeterState meter;

 protected:
  void draw_main(QPainter& painter) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The rows (of the pictures) that the paint under way covers; all of them outside one.
  int paint_top_ = 0;
  int paint_bottom_ = INT32_MAX;
};

// 8 x 100, no padding, transparent, no border, square, not scrollable; range 0..120,
// value 0, thresholds 70 and 110.
LevelMeter* meter_create(QWidget* parent);
// Ignored unless min < max. Clamps the value and sets the thresholds to 7/12 and 11/12
// of the range; the pictures follow at the next size change.
void meter_set_range(LevelMeter* meter, int32_t min, int32_t max);
// Clamped into the range; redraws.
void meter_set_value(LevelMeter* meter, int32_t value);
int32_t meter_value(const LevelMeter* meter);
// Renders the two pictures for the meter's current size (frees them when the size or
// range gives an empty zone).
void meter_rebuild_images(LevelMeter* meter);
