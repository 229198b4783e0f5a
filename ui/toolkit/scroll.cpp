/*
 * Keeps a box's scroll offset within the limits of its content and shifts the children to match.
 * Jumps, animations, drags and throws meet in scroll_set, which moves the children, refreshes the
 * bars and sends EVENT_SCROLL; it does not clamp, so offsets are limited before they reach it. The
 * state lives in box->scroll, where `active` spans one scroll from its begin event to its end
 * event. A drag runs scroll_drag_begin, scroll_drag, scroll_drag_end, and the last either finishes
 * or starts the throw timer.
 */
#include "ui/toolkit/scroll.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "core/base/timer.h"
#include "core/view/anim.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/theme.h"

namespace {

// Speed of an animated scroll: half a screen width per second, within 200..400 ms.
constexpr int32_t SCROLL_ANIM_PX_PER_S = 640;
constexpr int SCROLLBAR_MIN_LENGTH = 16;

struct Range {
  int32_t min;
  int32_t max;
};

// The scroll offsets that keep content in view: from the first child's start (or 0) to
// where the last child's end meets the content box's end.
Range range_x(const Box* box) {
  const QRect b = box->scroll.bounds;
  const int32_t cw = box->content_rect().width();
  const int32_t lo = std::min(0, b.isNull() ? 0 : b.left());
  // Content 500 wide from 0 in a 200 wide box gives 0..300; content that fits gives hi == lo, so
  // nothing scrolls.
  const int32_t hi = b.isNull() ? lo : std::max(lo, b.left() + b.width() - cw);
  return Range{lo, hi};
}

Range range_y(const Box* box) {
  const QRect b = box->scroll.bounds;
  const int32_t ch = box->content_rect().height();
  const int32_t lo = std::min(0, b.isNull() ? 0 : b.top());
  const int32_t hi = b.isNull() ? lo : std::max(lo, b.top() + b.height() - ch);
  return Range{lo, hi};
}

// A bar is a child widget of the box it describes. The internal mark makes scroll_set leave it in
// place while the content moves, and mouse transparency lets presses reach what lies beneath.
class ScrollBarMark : public QWidget {
 public:
  ScrollBarMark(Box* box, bool horizontal) : QWidget(box), box_(box), horizontal_(horizontal) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    obj_mark_internal(this);
  }

  void place() {
    const QRect r = box_->rect();
    if (horizontal_) setGeometry(r.left(), r.bottom() + 1 - SCROLLBAR_INSET - SCROLLBAR_WIDTH, r.width(), SCROLLBAR_WIDTH);
    else setGeometry(r.right() + 1 - SCROLLBAR_INSET - SCROLLBAR_WIDTH, r.top(), SCROLLBAR_WIDTH, r.height());
    if (parentWidget()->children().last() != this) raise();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Range range = horizontal_ ? range_x(box_) : range_y(box_);
    const int32_t view = horizontal_ ? box_->content_rect().width() : box_->content_rect().height();
    const int32_t pos = horizontal_ ? box_->scroll.x : box_->scroll.y;
    const int32_t span = range.max - range.min;
    const int track = (horizontal_ ? width() : height()) - 2 * SCROLLBAR_INSET;
    if (track <= 0) return;
    // The thumb takes the share of the track that the view takes of the content: track 194, view
    // 200 and span 300 give 194 * 200 / 500 = 77. The 64-bit product keeps long content from
    // overflowing.
    int length = span > 0 ? static_cast<int>(static_cast<int64_t>(track) * view / (view + span)) : track;
    // A short track lowers the minimum too, as std::clamp needs its low bound not above the high
    // one.
    length = std::clamp(length, std::min(SCROLLBAR_MIN_LENGTH, track), track);
    // The offset maps onto the free part of the track: with those numbers, offset 150 of 0..300
    // gives 3 + 117 * 150 / 300 = 61. A span of 0 must not reach the division.
    const int at = SCROLLBAR_INSET + (span > 0 ? static_cast<int>(static_cast<int64_t>(track - length) *
                                                                 (pos - range.min) / span)
                                               : 0);
    const QRectF thumb = horizontal_ ? QRectF(at, 0, length, SCROLLBAR_WIDTH) : QRectF(0, at, SCROLLBAR_WIDTH, length);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const uint8_t opa = box_->scroll.active ? OPA_80 : OPA_40;
    p.setPen(Qt::NoPen);
    p.setBrush(color_from_565(THEME_TEXT_DIM, opa_mix(opa, box_->effective_opa())));
    p.drawRoundedRect(thumb, SCROLLBAR_WIDTH / 2.0, SCROLLBAR_WIDTH / 2.0);
  }

 private:
  Box* box_;
  bool horizontal_;
};

void bar_update(Box* box, bool horizontal) {
  // A reference, so that a bar made below is stored in the box and reused by later calls.
  QWidget*& bar = horizontal ? box->scroll.bar_h : box->scroll.bar_v;
  const Range r = horizontal ? range_x(box) : range_y(box);
  const bool overflow = r.max > r.min;
  const uint8_t dirs = horizontal ? DIR_HOR : DIR_VER;
  bool show = false;
  // Only a box that scrolls shows where it is.
  if (box->has_flag(FLAG_SCROLLABLE)) switch (box->scroll.bar_mode) {
    case SCROLLBAR_MODE_ON: show = (box->scroll.dir & dirs) != 0; break;
    case SCROLLBAR_MODE_AUTO: show = overflow && (box->scroll.dir & dirs); break;
    case SCROLLBAR_MODE_ACTIVE: show = overflow && box->scroll.active && (box->scroll.dir & dirs); break;
    default: break;
  }
  if (!show) {
    if (bar) bar->hide();
    return;
  }
  if (!bar) bar = new ScrollBarMark(box, horizontal);
  static_cast<ScrollBarMark*>(bar)->place();
  bar->show();
}

void bars_update(Box* box) {
  bar_update(box, true);
  bar_update(box, false);
}

// Moves the content to the offsets (x, y); children follow at once.
void scroll_set(Box* box, int32_t x, int32_t y) {
  const int32_t dx = x - box->scroll.x;
  const int32_t dy = y - box->scroll.y;
  if (!dx && !dy) return;
  box->scroll.x = x;
  box->scroll.y = y;
  for (QObject* o : box->children()) {
    if (!o->isWidgetType()) continue;
    QWidget* c = static_cast<QWidget*>(o);
    if (c->isWindow() || obj_is_internal(c)) continue;
    const ObjProps* p = obj_props_find(c);
    if (p && p->floating) continue;
    c->move(c->pos() - QPoint(dx, dy));
  }
  // Done after the loop, since a bar may be added or raised here, which changes the child list
  // being walked.
  bars_update(box);
  box->send_event(EVENT_SCROLL);
}

// The `active` guard sends EVENT_SCROLL_END once per scroll. The flag is cleared before
// bars_update, which reads it to decide whether an ACTIVE bar shows.
void scroll_finish(Box* box) {
  if (!box->scroll.active) return;
  box->scroll.active = false;
  bars_update(box);
  box->send_event(EVENT_SCROLL_END);
}

// Passes the other axis's current offset through, so both axes can animate at once. The function
// is also the key given to anim_del and anim_running.
void anim_exec_x(void* var, int32_t v) {
  Box* b = static_cast<Box*>(var);
  scroll_set(b, v, b->scroll.y);
}

void anim_exec_y(void* var, int32_t v) {
  Box* b = static_cast<Box*>(var);
  scroll_set(b, b->scroll.x, v);
}

// The axes can take different times; the one that finishes last ends the scroll.
void anim_ready(void* var) {
  Box* b = static_cast<Box*>(var);
  if (!anim_running(b, anim_exec_x) && !anim_running(b, anim_exec_y)) scroll_finish(b);
}

// 160 px takes 160 * 1000 / 640 = 250 ms; 100 px (156 ms) is raised to 200 and 320 px (500 ms) cut
// to 400.
uint32_t anim_time(int32_t distance) {
  const uint32_t t = static_cast<uint32_t>(std::abs(distance)) * 1000u / SCROLL_ANIM_PX_PER_S;
  return std::clamp(t, SCROLL_ANIM_MIN_MS, SCROLL_ANIM_MAX_MS);
}

// One tick of a throw: slows the speed, then moves by what is left. A speed of 20 goes 18, 16, 14,
// 12, 10, 9 and so on; 1 becomes 90 / 100 = 0, which ends it.
void throw_step(Timer* timer) {
  Box* box = static_cast<Box*>(timer_get_user_data(timer));
  QPoint& v = box->scroll.throw_v;
  // Integer steps toward zero (QPoint's own division rounds, which would never stop).
  v = QPoint(v.x() * (100 - SCROLL_THROW_PERCENT) / 100, v.y() * (100 - SCROLL_THROW_PERCENT) / 100);
  const int32_t old_x = box->scroll.x;
  const int32_t old_y = box->scroll.y;
  const Range rx = range_x(box);
  const Range ry = range_y(box);
  scroll_set(box, std::clamp(old_x - v.x(), rx.min, std::max(rx.min, rx.max)),
             std::clamp(old_y - v.y(), ry.min, std::max(ry.min, ry.max)));
  // Slowed down to nothing, or stopped at an end.
  if (v.isNull() || (box->scroll.x == old_x && box->scroll.y == old_y)) {
    timer_del(box->scroll.throw_timer);
    // Must be cleared along with the timer, since scroll_drag_end makes a new one only when this
    // is null.
    box->scroll.throw_timer = nullptr;
    box->scroll.throw_v = QPoint();
    scroll_finish(box);
  }
}

}  // namespace

void scroll_set_dir(Box* box, uint8_t dir) {
  box->scroll.dir = dir;
  bars_update(box);
}

void scroll_set_bar_mode(Box* box, uint8_t mode) {
  box->scroll.bar_mode = mode;
  bars_update(box);
}

int32_t scroll_x(const Box* box) { return box->scroll.x; }
int32_t scroll_y(const Box* box) { return box->scroll.y; }

// Offset 100 in 500 px of content starting at 0, with a 200 px view, leaves 100 on the left and
// 500 - 200 - 100 = 200 on the right.
int32_t scroll_left(const Box* box) {
  const QRect b = box->scroll.bounds;
  return box->scroll.x - (b.isNull() ? 0 : b.left());
}

int32_t scroll_right(const Box* box) {
  const QRect b = box->scroll.bounds;
  if (b.isNull()) return -box->scroll.x;
  return b.left() + b.width() - box->content_rect().width() - box->scroll.x;
}

int32_t scroll_top(const Box* box) {
  const QRect b = box->scroll.bounds;
  return box->scroll.y - (b.isNull() ? 0 : b.top());
}

int32_t scroll_bottom(const Box* box) {
  const QRect b = box->scroll.bounds;
  if (b.isNull()) return -box->scroll.y;
  return b.top() + b.height() - box->content_rect().height() - box->scroll.y;
}

void scroll_stop(Box* box) {
  // The single | evaluates both sides; || would skip the second anim_del when the first returns
  // true.
  const bool had = anim_del(box, anim_exec_x) | anim_del(box, anim_exec_y);
  if (box->scroll.throw_timer) {
    timer_del(box->scroll.throw_timer);
    box->scroll.throw_timer = nullptr;
    box->scroll.throw_v = QPoint();
  }
  (void)had;
  scroll_finish(box);
}

// Limits the target, then drops running animations so they cannot pull the content away from it.
// Without `anim` the content jumps, and no begin or end event is sent from here.
void scroll_to(Box* box, int32_t x, int32_t y, bool anim) {
  const Range rx = range_x(box);
  const Range ry = range_y(box);
  x = std::clamp(x, rx.min, std::max(rx.min, rx.max));
  y = std::clamp(y, ry.min, std::max(ry.min, ry.max));
  anim_del(box, anim_exec_x);
  anim_del(box, anim_exec_y);
  if (!anim) {
    scroll_set(box, x, y);
    return;
  }
  if (x == box->scroll.x && y == box->scroll.y) return;
  // Retargeting a scroll that is already active continues it, without a second begin event.
  if (!box->scroll.active) {
    box->scroll.active = true;
    box->send_event(EVENT_SCROLL_BEGIN);
  }
  if (x != box->scroll.x) {
    Anim* a = anim_start(box, anim_exec_x, box->scroll.x, x, anim_time(x - box->scroll.x), ANIM_PATH_EASE_OUT);
    anim_set_ready_cb(a, anim_ready);
  }
  if (y != box->scroll.y) {
    Anim* a = anim_start(box, anim_exec_y, box->scroll.y, y, anim_time(y - box->scroll.y), ANIM_PATH_EASE_OUT);
    anim_set_ready_cb(a, anim_ready);
  }
  bars_update(box);
}

void scroll_by(Box* box, int32_t dx, int32_t dy, bool anim) {
  scroll_to(box, box->scroll.x - dx, box->scroll.y - dy, anim);
}

void scroll_to_view(QWidget* child, bool anim) {
  Box* box = box_cast(child->parentWidget());
  if (!box) return;
  obj_update_layout(box);
  const QRect cr = box->content_rect();
  const QRect g = obj_geometry(child);
  int32_t dx = 0;
  int32_t dy = 0;
  // A child wider than the view is aligned by its left edge. Otherwise the edge that sticks out
  // decides: a right edge at 239 in a box ending at 199 gives dx = -40, which raises the offset by
  // 40.
  if (g.width() > cr.width() || g.left() < cr.left()) dx = cr.left() - g.left();
  else if (g.right() > cr.right()) dx = cr.right() - g.right();
  if (g.height() > cr.height() || g.top() < cr.top()) dy = cr.top() - g.top();
  else if (g.bottom() > cr.bottom()) dy = cr.bottom() - g.bottom();
  if (dx || dy) scroll_by(box, dx, dy, anim);
}

// Walks up to the first box that can still move the way of the drag; equal distances count as
// vertical. A sum of (12, 5) is horizontal and needs DIR_LEFT and something hidden on the left.
// `axis` is written only on success.
Box* scroll_find(QWidget* from, QPoint sum, uint8_t* axis) {
  const bool hor = std::abs(sum.x()) > std::abs(sum.y());
  for (QWidget* w = from; w && !w->isWindow(); w = w->parentWidget()) {
    Box* b = box_cast(w);
    if (!b) continue;  // plain containers pass the drag on
    const bool chain = b->has_flag(hor ? FLAG_SCROLL_CHAIN_HOR : FLAG_SCROLL_CHAIN_VER);
    if (b->has_flag(FLAG_SCROLLABLE)) {
      const uint8_t dir = b->scroll.dir;
      bool found = false;
      if (hor) {
        found = (sum.x() >= SCROLL_LIMIT && (dir & DIR_LEFT) && scroll_left(b) > 0) ||
                (sum.x() <= -SCROLL_LIMIT && (dir & DIR_RIGHT) && scroll_right(b) > 0);
      } else {
        found = (sum.y() >= SCROLL_LIMIT && (dir & DIR_TOP) && scroll_top(b) > 0) ||
                (sum.y() <= -SCROLL_LIMIT && (dir & DIR_BOTTOM) && scroll_bottom(b) > 0);
      }
      if (found) {
        *axis = hor ? DIR_HOR : DIR_VER;
        return b;
      }
    }
    // A box that cannot take the drag ends the search unless its chain flag passes it on.
    if (!chain) break;
  }
  return nullptr;
}

// Stopping first gives an earlier throw or animation its end event before this scroll's begin
// event.
void scroll_drag_begin(Box* box) {
  scroll_stop(box);
  box->scroll.active = true;
  bars_update(box);
  box->send_event(EVENT_SCROLL_BEGIN);
}

// `delta` is the movement since the last call, as it is applied to the current offset; movement
// past an end is dropped.
void scroll_drag(Box* box, uint8_t axis, QPoint delta) {
  const Range rx = range_x(box);
  const Range ry = range_y(box);
  int32_t x = box->scroll.x;
  int32_t y = box->scroll.y;
  if (axis == DIR_HOR) x = std::clamp(x - delta.x(), rx.min, std::max(rx.min, rx.max));
  else y = std::clamp(y - delta.y(), ry.min, std::max(ry.min, ry.max));
  scroll_set(box, x, y);
}

// Keeps only the speed along the axis: (5, 12) on DIR_VER becomes (0, 12). During a throw `active`
// stays set, and the end event comes from throw_step.
void scroll_drag_end(Box* box, uint8_t axis, QPoint velocity) {
  const QPoint v = axis == DIR_HOR ? QPoint(velocity.x(), 0) : QPoint(0, velocity.y());
  if (v.isNull() || !box->has_flag(FLAG_SCROLL_MOMENTUM)) {
    scroll_finish(box);
    return;
  }
  box->scroll.throw_v = v;
  if (!box->scroll.throw_timer) box->scroll.throw_timer = timer_create(throw_step, SCROLL_THROW_STEP_MS, box);
}

// The bounds go in first because the ranges come from them. Content shrinking from 500 to 250 in a
// 200 px view brings offset 300 back to 50.
void scroll_layout_done(Box* box, const QRect& bounds) {
  box->scroll.bounds = bounds;
  // A smaller content or a larger box may leave the offset beyond the end.
  const Range rx = range_x(box);
  const Range ry = range_y(box);
  const int32_t x = std::clamp(box->scroll.x, rx.min, std::max(rx.min, rx.max));
  const int32_t y = std::clamp(box->scroll.y, ry.min, std::max(ry.min, ry.max));
  if (x != box->scroll.x || y != box->scroll.y) scroll_set(box, x, y);
  bars_update(box);
}
