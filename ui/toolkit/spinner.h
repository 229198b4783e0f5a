#pragma once
#include "ui/toolkit/box.h"

// A busy indicator: an arc (PART_INDICATOR's arc colour and width) running clockwise round
// a dim ring (the main part's arc style). Its leading end moves evenly, one turn per
// period, while its trailing end eases in and out, so the arc of `arc_deg` degrees
// stretches and shrinks as it turns. Driven by the animation service (tick_ms), so tests
// can step it.
class Spinner : public Box {
 public:
  explicit Spinner(QWidget* parent = nullptr, uint32_t period_ms = 1000, int32_t arc_deg = 60);
  ~Spinner() override;
  // Current arc in degrees, clockwise from 12 o'clock.
  int32_t arc_start() const { return start_deg_; }
  int32_t arc_end() const { return end_deg_; }

 protected:
  void draw_content(QPainter& painter) override;

 private:
  static void exec_start(void* var, int32_t value);
  static void exec_end(void* var, int32_t value);
  int32_t arc_deg_;
  int32_t start_deg_ = 0;
  int32_t end_deg_ = 0;
};
