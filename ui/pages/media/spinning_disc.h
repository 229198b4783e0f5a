#pragma once
#include <cstdint>

#include "ui/toolkit/box.h"

struct Timer;

// The turning record of the USB panel, a decoration (a click on it does nothing): the
// disc body turned by the rotation angle, the mask over it, and the tonearm swung onto
// the record while playing. Angles are in tenths of a degree. Its size is the body
// image's plus 48 x 16.
class SpinningDisc : public Box {
 public:
  explicit SpinningDisc(QWidget* parent = nullptr);
  ~SpinningDisc() override;

  // Playing: the tonearm swings in (500 ms) and then the disc turns; stopped: the disc
  // halts at once where it is and the tonearm swings back.
  void set_playing(bool playing);
  bool playing() const { return playing_; }
  int32_t rotation() const { return rotation_; }
  int32_t tonearm() const { return tonearm_; }
  bool turning() const;

 protected:
  void draw_content(QPainter& painter) override;

 private:
  static void on_rotate(Timer* timer);
  static void set_tonearm(void* disc, int32_t value);
  static void tonearm_down(void* disc);
  int32_t rotation_ = 0;
  int32_t tonearm_ = 3400;
  Timer* rotate_timer_ = nullptr;
  bool playing_ = false;
};
