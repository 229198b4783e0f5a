#pragma once
#include "ui/toolkit/box.h"

enum BarMode : uint8_t {
  BAR_MODE_NORMAL,       // lit from the minimum to the value
  BAR_MODE_SYMMETRICAL,  // lit from 0 to the value when the range spans 0
  BAR_MODE_RANGE,        // lit from the start value to the value
};

// A level bar: the main part is the track, PART_INDICATOR the lit stretch. Horizontal
// when at least as wide as high (the minimum on the left), else vertical (the minimum at
// the bottom). The indicator runs inside the main part's padding.
class Bar : public Box {
 public:
  explicit Bar(QWidget* parent = nullptr);
  // Ignored unless min < max; the values are clamped into the new range.
  void set_range(int32_t min, int32_t max);
  void set_value(int32_t value);  // clamped; sends no event
  void set_start_value(int32_t value);
  void set_mode(uint8_t mode);
  int32_t value() const { return value_; }
  int32_t start_value() const { return start_; }
  int32_t min_value() const { return min_; }
  int32_t max_value() const { return max_; }
  uint8_t mode() const { return mode_; }
  bool horizontal() const { return area().width() >= area().height(); }

 protected:
  void draw_content(QPainter& painter) override;
  QRect track_rect() const;  // where the indicator can run
  // Pixel along the track of a value (from the track start), and back.
  int32_t value_pixel(int32_t value) const;
  int32_t pixel_value(QPoint local) const;
  QRect indicator_rect() const;

  int32_t min_ = 0;
  int32_t max_ = 100;
  int32_t value_ = 0;
  int32_t start_ = 0;
  uint8_t mode_ = BAR_MODE_NORMAL;
};
