#pragma once
#include "ui/toolkit/box.h"

// An on/off switch: a round track (main part), lit by PART_INDICATOR when checked, and a
// round knob (PART_KNOB, inset by the knob padding) that slides across in 100 ms when
// the switch is toggled by a press. It toggles on release and sends EVENT_VALUE_CHANGED.
class Switch : public Box {
 public:
  explicit Switch(QWidget* parent = nullptr);
  ~Switch() override;
  QRect knob_rect() const;

 protected:
  void class_event(Event* event) override;
  void draw_content(QPainter& painter) override;

 private:
  static void anim_exec(void* var, int32_t value);
  int32_t knob_pos_ = -1;  // 0..1000 while sliding, -1 at rest
};

constexpr uint32_t SWITCH_ANIM_MS = 100;
