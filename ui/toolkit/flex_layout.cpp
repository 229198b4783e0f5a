/*
 * Sizes and places the child widgets of one parent, by flex or by align and offset. Each pass
 * reads the children afresh into slots and derives sizes from their props; children_extent then
 * only measures, while setGeometry moves the widgets. The two must agree on which children count,
 * or a content-sized box would not fit what is placed in it. Setters change the container values
 * and invalidate, leaving the work to the next pass. The QWidgetItem list serves Qt's own walks
 * over the layout and takes no part in placing.
 */
#include "ui/toolkit/flex_layout.h"

#include <QChildEvent>
#include <QEvent>
#include <QWidget>
#include <QWidgetItem>
#include <algorithm>

#include "ui/toolkit/box.h"
#include "ui/toolkit/scroll.h"

namespace {

// One child as a single pass sees it; props is null for a widget without geometry props, which is
// sized by its hint.
struct Slot {
  QWidget* w;
  const ObjProps* props;
  bool hidden;
  bool in_flex;
};

// A length in px, in % of `room` (0 while the room is unknown), or by content.
template <typename ContentFn>
int32_t length_resolve(int32_t length, int32_t room, ContentFn content) {
  if (length == SIZE_CONTENT) return content();
  if (coord_is_pct(length)) return room >= 0 ? room * coord_pct(length) / 100 : 0;
  return length;
}

// A limit of SIZE_CONTENT, or a percentage of an unknown room, must have no effect, so callers
// pass a neutral fallback: 0 for a minimum, COORD_MAX for a maximum.
int32_t limit_resolve(int32_t length, int32_t room, int32_t fallback) {
  if (length == SIZE_CONTENT) return fallback;
  if (coord_is_pct(length)) return room >= 0 ? room * coord_pct(length) / 100 : fallback;
  return length;
}

// Size of a child in a content box of cw x ch (< 0: unknown, % children count as 0).
QSize child_size(QWidget* w, const ObjProps* p, int32_t cw, int32_t ch) {
  if (!p) {
    const QSize hint = w->sizeHint();
    return QSize(std::max(0, hint.width()), std::max(0, hint.height()));
  }
  int32_t width = length_resolve(p->w, cw, [&] { return obj_content_size(w).width(); });
  // The minimum is applied last and so wins: width 120 with maximum 80 and minimum 100 is first
  // cut to 80, then raised to 100.
  width = std::max(limit_resolve(p->min_w, cw, 0), std::min(width, limit_resolve(p->max_w, cw, COORD_MAX)));
  // Height comes second because content height is measured at the final, limited width.
  int32_t height = length_resolve(p->h, ch, [&] { return obj_content_size(w, width).height(); });
  height = std::max(limit_resolve(p->min_h, ch, 0), std::min(height, limit_resolve(p->max_h, ch, COORD_MAX)));
  return QSize(width, height);
}

// Hidden children keep a slot, in child order; separate windows and internal widgets are left out.
// The slots hold raw pointers, so they are good for one pass only.
void entries_collect(const QWidget* parent, bool flex, std::vector<Slot>& out) {
  out.clear();
  for (QObject* o : parent->children()) {
    if (!o->isWidgetType()) continue;
    QWidget* w = static_cast<QWidget*>(o);
    if (w->isWindow() || obj_is_internal(w)) continue;
    const ObjProps* p = obj_props_find(w);
    const bool hidden = w->isHidden();
    const bool in_flex = flex && !hidden && !(p && (p->ignore_layout || p->floating));
    out.push_back(Slot{w, p, hidden, in_flex});
  }
}

// Is the main size of `box` along this axis set by its parent's flex grow?
bool grown_along(const Box* box, bool horizontal) {
  if (box->props().grow == 0 || box->props().floating || box->props().ignore_layout) return false;
  const FlexLayout* l = flex_layout_of(box->parentWidget());
  if (!l || !l->flex()) return false;
  const bool row = !(l->flow() & FLEX_COLUMN_BIT);
  return row == horizontal;
}

// Extent of a child placed by align + offset, for the content size: aligned to the left
// (top) it reaches x + w; otherwise only its size counts, and only without an offset.
void aligned_extent(const ObjProps* p, QSize s, int32_t* w, int32_t* h) {
  const uint8_t a = p->align;
  const bool left = a == ALIGN_DEFAULT || a == ALIGN_TOP_LEFT || a == ALIGN_LEFT_MID || a == ALIGN_BOTTOM_LEFT;
  const bool top = a == ALIGN_DEFAULT || a == ALIGN_TOP_LEFT || a == ALIGN_TOP_MID || a == ALIGN_TOP_RIGHT;
  // With x = 10 and width 50 a left-aligned child needs 60; a centred one with the same offset
  // adds nothing to the width.
  if (left) *w = std::max(*w, p->x + s.width());
  else if (p->x == 0) *w = std::max(*w, s.width());
  if (top) *h = std::max(*h, p->y + s.height());
  else if (p->y == 0) *h = std::max(*h, s.height());
}

}  // namespace

FlexLayout* flex_layout_of(const QWidget* w) { return w ? dynamic_cast<FlexLayout*>(w->layout()) : nullptr; }

// The parent must not be null: the event filter installed on it is how added and removed children
// are noticed.
FlexLayout::FlexLayout(QWidget* parent) : QLayout(parent) {
  setSizeConstraint(QLayout::SetNoConstraint);
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
  parent->installEventFilter(this);
}

FlexLayout::~FlexLayout() {
  for (QWidgetItem* item : items_) delete item;
}

// invalidate() posts a layout request instead of laying out at once, so several setters in a row
// can share one pass.
void FlexLayout::changed() { invalidate(); }

void FlexLayout::set_flex(bool on) {
  if (flex_ == on) return;
  flex_ = on;
  changed();
}

void FlexLayout::set_flow(uint8_t flow) {
  if (container_.flow == flow) return;
  container_.flow = flow;
  changed();
}

void FlexLayout::set_align(FlexAlign main_place, FlexAlign cross_place, FlexAlign track_place) {
  container_.main_place = main_place;
  container_.cross_place = cross_place;
  container_.track_place = track_place;
  changed();
}

void FlexLayout::set_main_place(FlexAlign place) {
  container_.main_place = place;
  changed();
}

void FlexLayout::set_cross_place(FlexAlign place) {
  container_.cross_place = place;
  changed();
}

void FlexLayout::set_track_place(FlexAlign place) {
  container_.track_place = place;
  changed();
}

void FlexLayout::set_gap(int32_t row_gap, int32_t column_gap) {
  if (container_.row_gap == row_gap && container_.column_gap == column_gap) return;
  container_.row_gap = row_gap;
  container_.column_gap = column_gap;
  changed();
}

void FlexLayout::set_row_gap(int32_t gap) { set_gap(gap, container_.column_gap); }
void FlexLayout::set_column_gap(int32_t gap) { set_gap(container_.row_gap, gap); }

void FlexLayout::set_inset(int left, int top, int right, int bottom) {
  if (contentsMargins() == QMargins(left, top, right, bottom)) return;
  setContentsMargins(left, top, right, bottom);
}

QRect FlexLayout::content_rect() const {
  const QWidget* pw = parentWidget();
  return pw ? pw->rect().marginsRemoved(contentsMargins()) : QRect();
}

// Moves nothing. flex_content_size gives the first extent, and children outside the flex can then
// only enlarge it. The result leaves out the margins, which sizeHint adds for a plain parent.
QSize FlexLayout::children_extent(int32_t cw, int32_t ch) const {
  const QWidget* pw = parentWidget();
  if (!pw) return QSize(0, 0);
  std::vector<Slot> entries;
  entries_collect(pw, flex_, entries);
  int32_t w = 0;
  int32_t h = 0;
  if (flex_) {
    std::vector<FlexItem> items;
    items.reserve(entries.size());
    for (const Slot& s : entries) {
      FlexItem it;
      it.skip = !s.in_flex;
      if (s.in_flex) {
        const QSize size = child_size(s.w, s.props, cw, ch);
        it.w = size.width();
        it.h = size.height();
        if (s.props) {
          it.grow = s.props->grow;
          const bool row = !(container_.flow & FLEX_COLUMN_BIT);
          it.min_main = limit_resolve(row ? s.props->min_w : s.props->min_h, row ? cw : ch, 0);
        }
      }
      items.push_back(it);
    }
    FlexContainer c = container_;
    // An unknown size goes in as 0 with its flag set, which keeps it apart from a content box that
    // really is 0 wide.
    c.content_w = std::max(0, cw);
    c.content_h = std::max(0, ch);
    c.w_content = cw < 0;
    c.h_content = ch < 0;
    flex_content_size(c, items.data(), static_cast<int>(items.size()), &w, &h);
  }
  for (const Slot& s : entries) {
    if (s.hidden || s.in_flex) continue;
    if (s.props) {
      if (s.props->floating) continue;
      aligned_extent(s.props, child_size(s.w, s.props, cw, ch), &w, &h);
    } else if (!flex_) {
      const QRect g = s.w->geometry().translated(-content_rect().topLeft());
      // QRect::right() is the last pixel inside: x 10 and width 50 give 59, hence the + 1 for 60.
      w = std::max(w, g.right() + 1);
      h = std::max(h, g.bottom() + 1);
    }
  }
  return QSize(w, h);
}

void FlexLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  QWidget* pw = parentWidget();
  if (!pw) return;
  Box* box = box_cast(pw);
  const QRect cr = rect.marginsRemoved(contentsMargins());
  // A parent smaller than its margins would give a negative size, which child_size reads as
  // unknown, dropping percentage limits.
  const int32_t cw = std::max(0, cr.width());
  const int32_t ch = std::max(0, cr.height());
  const int32_t sx = box ? box->scroll.x : 0;
  const int32_t sy = box ? box->scroll.y : 0;

  std::vector<Slot> entries;
  entries_collect(pw, flex_, entries);
  // Index i means the same child in entries, sizes, items and rects, which is why children outside
  // the flex still take a place.
  std::vector<QSize> sizes(entries.size());
  std::vector<FlexRect> rects(entries.size());

  if (flex_) {
    const bool row = !(container_.flow & FLEX_COLUMN_BIT);
    std::vector<FlexItem> items(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      const Slot& s = entries[i];
      FlexItem& it = items[i];
      it.skip = !s.in_flex;
      if (!s.in_flex) continue;
      sizes[i] = child_size(s.w, s.props, cw, ch);
      it.w = sizes[i].width();
      it.h = sizes[i].height();
      if (s.props) {
        it.grow = s.props->grow;
        // Growth can change the main size after child_size has limited it, so the limits travel
        // with the item.
        it.min_main = limit_resolve(row ? s.props->min_w : s.props->min_h, row ? cw : ch, 0);
        it.max_main = limit_resolve(row ? s.props->max_w : s.props->max_h, row ? cw : ch, COORD_MAX);
      }
    }
    FlexContainer c = container_;
    c.content_w = cw;
    c.content_h = ch;
    if (box) {
      // A content-sized box that its parent's flex stretches already has its size along that axis,
      // so it counts as fixed there.
      c.w_content = box->props().w == SIZE_CONTENT && !grown_along(box, true);
      c.h_content = box->props().h == SIZE_CONTENT && !grown_along(box, false);
    }
    flex_place(c, items.data(), static_cast<int>(items.size()), rects.data());
  }

  // Gathered in content coordinates as if nothing were scrolled, so scrolling does not alter the
  // bounds of the placed children.
  QRect bounds;
  bool has_bounds = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Slot& s = entries[i];
    if (s.hidden) continue;
    QRect g;
    bool scrolls = true;
    if (s.in_flex) {
      const FlexRect& r = rects[i];
      g = QRect(r.x, r.y, r.w, r.h);
    } else if (s.props) {
      const QSize size = child_size(s.w, s.props, cw, ch);
      int32_t x = 0;
      int32_t y = 0;
      align_place(s.props->align, 0, 0, cw, ch, size.width(), size.height(), s.props->x, s.props->y, &x, &y);
      g = QRect(x, y, size.width(), size.height());
      scrolls = !s.props->floating;
    } else {
      // A widget of the parent's own, placed by whoever made it: it only counts.
      g = s.w->geometry().translated(-cr.topLeft()).translated(sx, sy);
      bounds = has_bounds ? bounds.united(g) : g;
      has_bounds = true;
      continue;
    }
    if (scrolls) {
      bounds = has_bounds ? bounds.united(g) : g;
      has_bounds = true;
    }
    // With the content corner at y 12 and a scroll of 30, a child at y 100 lands at 82, a floating
    // one at 112.
    const QRect placed = g.translated(cr.topLeft()).translated(scrolls ? -sx : 0, scrolls ? -sy : 0);
    obj_set_geometry(s.w, placed);
  }
  if (box) scroll_layout_done(box, bounds);
}

// Const callers trigger the rebuild, hence the mutable members. It deletes the old items, so a
// pointer from itemAt does not outlive a change of children.
void FlexLayout::sync_items() const {
  if (!items_dirty_) return;
  for (QWidgetItem* item : items_) delete item;
  items_.clear();
  if (const QWidget* pw = parentWidget()) {
    for (QObject* o : pw->children()) {
      if (!o->isWidgetType()) continue;
      QWidget* w = static_cast<QWidget*>(o);
      if (w->isWindow() || obj_is_internal(w)) continue;
      items_.push_back(new QWidgetItem(w));
    }
  }
  items_dirty_ = false;
}

// Widgets join by being children; an item added through QLayout::addWidget only marks
// the list for rebuilding.
void FlexLayout::addItem(QLayoutItem* item) {
  // Ownership of the item passes to the layout, but the list is built from the parent's children,
  // so the item itself is not needed.
  delete item;
  items_dirty_ = true;
  invalidate();
}

QLayoutItem* FlexLayout::itemAt(int index) const {
  sync_items();
  return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index] : nullptr;
}

// The item leaves the list, so the destructor will not delete it; the caller must.
QLayoutItem* FlexLayout::takeAt(int index) {
  sync_items();
  if (index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
  QWidgetItem* item = items_[index];
  items_.erase(items_.begin() + index);
  items_dirty_ = true;  // the widget may still be a child; the next look rebuilds
  return item;
}

int FlexLayout::count() const {
  sync_items();
  return static_cast<int>(items_.size());
}

QSize FlexLayout::sizeHint() const {
  if (const Box* box = box_cast(parentWidget())) return box->content_size();
  const QMargins m = contentsMargins();
  return children_extent(-1, -1) + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlexLayout::minimumSize() const { return QSize(0, 0); }

bool FlexLayout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved)) {
    // A child may still be under construction when ChildAdded arrives, so it is only noted here
    // and wrapped in an item later.
    if (static_cast<QChildEvent*>(event)->child()->isWidgetType()) {
      items_dirty_ = true;
      invalidate();
    }
  }
  return false;
}
