/*
 * Paints a record player in three layers and moves it with one timer and one animation. Starting
 * playback runs the tonearm swing, whose ready callback resumes the paused timer; each tick then
 * advances the disc angle. Both paths only store an angle and request a repaint, and draw_content
 * turns the angles into the picture. The images are shared by all discs through file-level
 * pointers.
 */
#include "ui/pages/media/spinning_disc.h"

#include <QPainter>
#include <QTransform>

#include "core/base/timer.h"
#include "core/view/anim.h"
#include "ui/toolkit/images.h"

namespace {

constexpr uint32_t ROTATE_MS = 80;
constexpr int32_t ROTATE_STEP = 20;  // tenths of a degree per tick: one turn in 14.4 s
// 340 degrees looks the same as -20, and 360 is the arm image unturned. With 0 as the end value,
// the linear swing would sweep back through 340 degrees instead of forward through 20.
constexpr int32_t ARM_UP = 3400;
constexpr int32_t ARM_DOWN = 3600;
constexpr uint32_t ARM_MS = 500;
constexpr QPointF ARM_PIVOT(89, 12);

// Decoded once, on the first disc, and kept for the program's life.
const QImage* g_body = nullptr;
const QImage* g_mask = nullptr;
const QImage* g_arm = nullptr;

void load_images() {
  // g_body doubles as the "already loaded" flag. A failed load points it at the empty image, so it
  // is not retried and the drawing code can dereference it; the disc then measures 48 x 16.
  if (g_body) return;
  g_body = image_preload("res/media/img_disc_body.png");
  g_mask = image_preload("res/media/img_disc_mask.png");
  g_arm = image_preload("res/media/img_disc_tonearm.png");
  static const QImage empty;
  if (!g_body) g_body = &empty;
  if (!g_mask) g_mask = &empty;
  if (!g_arm) g_arm = &empty;
}

}  // namespace

SpinningDisc::SpinningDisc(QWidget* parent) : Box(parent) {
  load_images();
  set_size(g_body->width() + 48, g_body->height() + 16);
  set_bg_opa(0);
  set_border_width(0);
  rotate_timer_ = timer_create(on_rotate, ROTATE_MS, this);
  timer_pause(rotate_timer_);
}

SpinningDisc::~SpinningDisc() {
  // The animation and the timer both hold a raw pointer to this disc, so neither may outlive it.
  anim_del(this, nullptr);
  if (rotate_timer_) timer_del(rotate_timer_);
}

bool SpinningDisc::turning() const { return !timer_is_paused(rotate_timer_); }

void SpinningDisc::on_rotate(Timer* timer) {
  auto* disc = static_cast<SpinningDisc*>(timer_get_user_data(timer));
  disc->rotation_ = (disc->rotation_ + ROTATE_STEP) % 3600;
  // A full turn lands on 1, not 0: 3580 + 20 wraps to 0 and becomes 1, and later turns run 21, 41
  // ... 3581, 1. So 0 occurs only before the first tick.
  if (disc->rotation_ == 0) disc->rotation_ = 1;
  disc->update();
}

void SpinningDisc::set_tonearm(void* disc, int32_t value) {
  auto* d = static_cast<SpinningDisc*>(disc);
  d->tonearm_ = value;
  d->update();
}

void SpinningDisc::tonearm_down(void* disc) { timer_resume(static_cast<SpinningDisc*>(disc)->rotate_timer_); }

void SpinningDisc::set_playing(bool playing) {
  if (playing == playing_) return;
  playing_ = playing;
  // Removes a swing still under way, so that stopping during the swing-in does not let
  // tonearm_down start the disc afterwards.
  anim_del(this, set_tonearm);
  if (playing) {
    Anim* a = anim_start(this, set_tonearm, ARM_UP, ARM_DOWN, ARM_MS, ANIM_PATH_LINEAR);
    anim_set_ready_cb(a, tonearm_down);
  } else {
    timer_pause(rotate_timer_);
    anim_start(this, set_tonearm, ARM_DOWN, ARM_UP, ARM_MS, ANIM_PATH_LINEAR);
  }
}

void SpinningDisc::draw_content(QPainter& p) {
  const QRect area = this->area();
  const QPointF centre = QRectF(area).center();
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QPointF body_top_left(centre.x() - g_body->width() / 2.0, centre.y() - g_body->height() / 2.0);
  // 1. The body, turned about its own centre.
  p.save();
  p.translate(centre);
  p.rotate(rotation_ / 10.0);
  p.drawImage(QPointF(-g_body->width() / 2.0, -g_body->height() / 2.0), *g_body);
  p.restore();
  // 2. The mask, not turned.
  p.drawImage(QPointF(centre.x() - g_mask->width() / 2.0, centre.y() - g_mask->height() / 2.0), *g_mask);
  // 3. The tonearm, turned about its pivot; the whole widget is its clip, so the turned
  //    arm is never cut at its own bounding box.
  const QPointF arm_at(body_top_left.x() + g_body->width() / 2.0 + 42, body_top_left.y() + 2);
  p.translate(arm_at + ARM_PIVOT);
  p.rotate(tonearm_ / 10.0);
  // The origin now lies on the pivot, so drawing at -ARM_PIVOT puts that image point there, and it
  // stays fixed at every angle.
  p.drawImage(-ARM_PIVOT, *g_arm);
  p.restore();
}
