/*
 * Keeps the geometry wishes of widgets and answers questions about their place in the tree. The
 * setters write into a widget's ObjProps record and then report through obj_layout_changed, so a
 * placed child moves when its parent is next laid out rather than inside the setter. Where the
 * record lives depends on the installed ObjClass table: its own widgets supply one, and others get
 * a PropsHolder child on first use. Code that needs current rectangles runs obj_update_layout
 * first, as obj_align_to does. Hit testing and the child functions walk QObject child lists, whose
 * order is also the stacking order.
 */
#include "ui/toolkit/obj.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace {

// Holds the PropsHolder's address as an integer, so nothing else may write this property:
// obj_props casts the value straight back to a pointer.
const char* const kPropsProperty = "tavro_obj_props";
const char* const kInternalProperty = "tavro_internal";

// Not owned, and read on nearly every call here, so the installed table has to outlive the
// widgets. While it is null each widget counts as a plain one.
const ObjClass* g_class = nullptr;

// The record `w` keeps itself when it is of the installed class.
ObjProps* own_props(const QWidget* w) { return g_class ? g_class->props(w) : nullptr; }

// The geometry record of a widget that is not a Box: a child object, so that it dies
// with the widget.
class PropsHolder : public QObject {
 public:
  explicit PropsHolder(QWidget* owner) : QObject(owner) {}
  ObjProps props;
};

void size_apply_toplevel(QWidget* w, const ObjProps& p) {
  // Without a parent nothing places the widget; fixed sizes apply directly.
  if (w->parentWidget()) return;
  // Starts from the current size, so a percent or content value leaves that side alone: with w =
  // 200 and h = SIZE_CONTENT, a 300x80 widget becomes 200x80.
  QSize s = w->size();
  if (coord_is_px(p.w)) s.setWidth(p.w);
  if (coord_is_px(p.h)) s.setHeight(p.h);
  if (s != w->size()) w->resize(s);
}

// The widget's own layout runs before the descent, because it sets the child rectangles that the
// children's layouts then fill.
void layout_pass(QWidget* w) {
  if (QLayout* l = w->layout()) l->setGeometry(w->rect());
  for (QObject* o : w->children()) {
    if (!o->isWidgetType()) continue;
    QWidget* c = static_cast<QWidget*>(o);
    if (c->isWindow() || c->isHidden()) continue;
    layout_pass(c);
  }
}

// Visits children last to first, since later siblings are drawn on top. `local` is in the
// coordinates of `w`: a point (50, 40) becomes (20, 30) for a child at (30, 10). A child reaching
// beyond its parent's rectangle can't be hit out there, as the parent's test fails first.
QWidget* hit_visit(QWidget* w, QPoint local, const QWidget* exclude, bool is_root) {
  if (w == exclude) return nullptr;
  // The root skips these tests, because it is usually a window itself and would otherwise reject
  // every point.
  if (!is_root && (w->isWindow() || w->isHidden() || w->testAttribute(Qt::WA_TransparentForMouseEvents)))
    return nullptr;
  if (!w->rect().contains(local)) return nullptr;
  const QObjectList& kids = w->children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    if (!(*it)->isWidgetType()) continue;
    QWidget* c = static_cast<QWidget*>(*it);
    if (QWidget* hit = hit_visit(c, local - c->pos(), exclude, false)) return hit;
  }
  // Returning null here lets the caller's loop go on to the siblings lower down, and then to the
  // parent.
  if (own_props(w)) return g_class->accepts_input(w) ? w : nullptr;
  return w;
}

}  // namespace

void obj_set_class(const ObjClass* cls) { g_class = cls; }

ObjProps* obj_props(QWidget* w) {
  if (!w) return nullptr;
  if (ObjProps* own = own_props(w)) return own;
  const QVariant v = w->property(kPropsProperty);
  if (v.isValid()) return &reinterpret_cast<PropsHolder*>(v.value<quintptr>())->props;
  auto* holder = new PropsHolder(w);
  // Until told otherwise a widget keeps the size it has.
  holder->props.w = w->width();
  holder->props.h = w->height();
  w->setProperty(kPropsProperty, QVariant::fromValue(reinterpret_cast<quintptr>(holder)));
  return &holder->props;
}

// Unlike obj_props it never creates a record, so a mere query leaves the widget as it was.
const ObjProps* obj_props_find(const QWidget* w) {
  if (!w) return nullptr;
  if (const ObjProps* own = own_props(w)) return own;
  const QVariant v = w->property(kPropsProperty);
  if (!v.isValid()) return nullptr;
  return &reinterpret_cast<PropsHolder*>(v.value<quintptr>())->props;
}

void obj_layout_changed(QWidget* w) {
  if (!w) return;
  QWidget* p = w->parentWidget();
  if (!p) return;
  // A parent without a layout is told by a posted event, and only while it is visible.
  if (QLayout* l = p->layout()) l->invalidate();
  else if (p->isVisible()) QCoreApplication::postEvent(p, new QEvent(QEvent::LayoutRequest));
}

// Both sides are stored before they are applied, so a top-level widget resizes once. `w` must not
// be null, here and in the other setters.
void obj_set_size(QWidget* w, int32_t width, int32_t height) {
  ObjProps* p = obj_props(w);
  p->w = width;
  p->h = height;
  size_apply_toplevel(w, *p);
  obj_layout_changed(w);
}

void obj_set_width(QWidget* w, int32_t width) {
  ObjProps* p = obj_props(w);
  p->w = width;
  size_apply_toplevel(w, *p);
  obj_layout_changed(w);
}

void obj_set_height(QWidget* w, int32_t height) {
  ObjProps* p = obj_props(w);
  p->h = height;
  size_apply_toplevel(w, *p);
  obj_layout_changed(w);
}

// Limits go into the record only; size_apply_toplevel doesn't consult them.
void obj_set_min_width(QWidget* w, int32_t v) {
  obj_props(w)->min_w = v;
  obj_layout_changed(w);
}
void obj_set_max_width(QWidget* w, int32_t v) {
  obj_props(w)->max_w = v;
  obj_layout_changed(w);
}
void obj_set_min_height(QWidget* w, int32_t v) {
  obj_props(w)->min_h = v;
  obj_layout_changed(w);
}
void obj_set_max_height(QWidget* w, int32_t v) {
  obj_props(w)->max_h = v;
  obj_layout_changed(w);
}

void obj_set_flex_grow(QWidget* w, uint8_t grow) {
  obj_props(w)->grow = grow;
  obj_layout_changed(w);
}

void obj_set_pos(QWidget* w, int32_t x, int32_t y) {
  ObjProps* p = obj_props(w);
  p->x = x;
  p->y = y;
  obj_layout_changed(w);
}

void obj_set_x(QWidget* w, int32_t x) {
  obj_props(w)->x = x;
  obj_layout_changed(w);
}

void obj_set_y(QWidget* w, int32_t y) {
  obj_props(w)->y = y;
  obj_layout_changed(w);
}

void obj_set_align(QWidget* w, uint8_t align) {
  obj_props(w)->align = align;
  obj_layout_changed(w);
}

void obj_align(QWidget* w, uint8_t align, int32_t x_ofs, int32_t y_ofs) {
  ObjProps* p = obj_props(w);
  p->align = align;
  p->x = x_ofs;
  p->y = y_ofs;
  obj_layout_changed(w);
}

void obj_center(QWidget* w) { obj_align(w, ALIGN_CENTER, 0, 0); }

void obj_align_to(QWidget* w, const QWidget* base, uint8_t align, int32_t x_ofs, int32_t y_ofs) {
  QWidget* parent = w->parentWidget();
  if (!parent || !base) return;
  // The rectangles read below must be current, so pending layout work is finished first.
  obj_update_layout(w);
  const QRect bc = obj_coords(base);
  // From window to parent coordinates: a base at (100, 50) in a parent whose corner is at (20, 30)
  // gives (80, 20).
  const QRect b(bc.topLeft() - parent->mapTo(parent->window(), QPoint(0, 0)), bc.size());
  int32_t x = 0;
  int32_t y = 0;
  const QRect own = obj_geometry(w);
  align_place(align, b.x(), b.y(), b.width(), b.height(), own.width(), own.height(), x_ofs, y_ofs, &x, &y);
  // Back to an offset from the parent's content box, as the layout places it.
  const QLayout* l = parent->layout();
  const QRect cr = l ? parent->rect().marginsRemoved(l->contentsMargins()) : parent->rect();
  ObjProps* p = obj_props(w);
  const QPoint scroll = own_props(parent) && !p->floating ? g_class->scroll_offset(parent) : QPoint();
  // The alignment is already worked into x and y, so the record keeps a plain offset. With x = 80,
  // a content box starting at 10 and a scroll of 5 it stores 75, which lands on 80 again once the
  // layout adds 10 and takes off 5.
  p->align = ALIGN_DEFAULT;
  p->x = x - cr.x() + scroll.x();
  p->y = y - cr.y() + scroll.y();
  obj_layout_changed(w);
  // No layout will read the record in this case, so the widget is moved directly.
  if (!l) obj_set_geometry(w, QRect(QPoint(x, y), own.size()));
}

void obj_set_ignore_layout(QWidget* w, bool on) {
  obj_props(w)->ignore_layout = on;
  obj_layout_changed(w);
}

void obj_set_floating(QWidget* w, bool on) {
  obj_props(w)->floating = on;
  obj_layout_changed(w);
}

void obj_set_hidden(QWidget* w, bool hidden) {
  if (w->isHidden() == hidden) return;
  w->setVisible(!hidden);
  obj_layout_changed(w);
}

bool obj_hidden(const QWidget* w) { return w->isHidden(); }

void obj_move_foreground(QWidget* w) {
  w->raise();
  obj_layout_changed(w);
}

void obj_move_background(QWidget* w) {
  w->lower();
  obj_layout_changed(w);
}

int obj_child_count(const QWidget* w) {
  int n = 0;
  for (QObject* o : w->children()) {
    if (!o->isWidgetType()) continue;
    const QWidget* c = static_cast<QWidget*>(o);
    if (!c->isWindow() && !obj_is_internal(c)) ++n;
  }
  return n;
}

QWidget* obj_child(const QWidget* w, int index) {
  const int n = obj_child_count(w);
  // With three children, -1 becomes 2 and -4 becomes -1, which the next test rejects.
  if (index < 0) index += n;
  if (index < 0 || index >= n) return nullptr;
  for (QObject* o : w->children()) {
    if (!o->isWidgetType()) continue;
    QWidget* c = static_cast<QWidget*>(o);
    if (c->isWindow() || obj_is_internal(c)) continue;
    if (index-- == 0) return c;
  }
  return nullptr;
}

// Counts by the same filter as obj_child, so the two agree; a window or an internal widget gets
// -1.
int obj_index(const QWidget* w) {
  const QWidget* p = w->parentWidget();
  if (!p) return -1;
  int i = 0;
  for (QObject* o : p->children()) {
    if (!o->isWidgetType()) continue;
    const QWidget* c = static_cast<QWidget*>(o);
    if (c->isWindow() || obj_is_internal(c)) continue;
    if (c == w) return i;
    ++i;
  }
  return -1;
}

// An invalid size hint is negative and is raised to 0. The height for a width can only increase
// the hinted height.
QSize obj_content_size(const QWidget* w, int for_width) {
  if (own_props(w)) return g_class->content_size(w, for_width);
  const QSize hint = w->sizeHint();
  int h = std::max(0, hint.height());
  if (for_width >= 0 && w->hasHeightForWidth()) h = std::max(h, w->heightForWidth(for_width));
  return QSize(std::max(0, hint.width()), h);
}

// The real widget is larger by `e` on each side: with e = 4, a geometry of 108x58 at (6, 6) is
// reported as 100x50 at (10, 10). obj_set_geometry does the reverse.
QRect obj_geometry(const QWidget* w) {
  const int e = own_props(w) ? g_class->ext_draw_size(w) : 0;
  return w->geometry().adjusted(e, e, -e, -e);
}

void obj_set_geometry(QWidget* w, const QRect& r) {
  const int e = own_props(w) ? g_class->ext_draw_size(w) : 0;
  const QRect g = r.adjusted(-e, -e, e, e);
  if (w->geometry() != g) w->setGeometry(g);
}

QRect obj_coords(const QWidget* w) {
  const QRect g = obj_geometry(w);
  const QWidget* p = w->parentWidget();
  return p ? QRect(p->mapTo(w->window(), g.topLeft()), g.size()) : g;
}

void obj_update_layout(QWidget* w) {
  if (!w) return;
  // A null receiver delivers the pending layout requests of all widgets, not just this window's;
  // the pass below then covers the whole window, whichever widget was given.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  layout_pass(w->window());
}

QWidget* obj_hit_test(QWidget* root, QPoint global, const QWidget* exclude) {
  if (!root) return nullptr;
  return hit_visit(root, root->mapFromGlobal(global), exclude, true);
}

void obj_mark_internal(QWidget* w) { w->setProperty(kInternalProperty, true); }

void obj_mark_hit_root(QWidget* w) { w->setProperty("tavro_hit_root", true); }

QWidget* obj_hit_root(QWidget* w) {
  // The search starts at the parent, so a mark on `w` itself doesn't count.
  for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
    if (p->property("tavro_hit_root").toBool()) return p;
  return w ? w->window() : nullptr;
}

bool obj_is_internal(const QWidget* w) {
  if (own_props(w)) return false;  // a class widget is never one; no property look-up
  return w->property(kInternalProperty).toBool();
}
