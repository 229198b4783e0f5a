#include "ui/toolkit/obj.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "ui/toolkit/box.h"
#include "ui/toolkit/flex_layout.h"

namespace {

const char* const kPropsProperty = "tavro_obj_props";
const char* const kInternalProperty = "tavro_internal";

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
  QSize s = w->size();
  if (coord_is_px(p.w)) s.setWidth(p.w);
  if (coord_is_px(p.h)) s.setHeight(p.h);
  if (s != w->size()) w->resize(s);
}

void layout_pass(QWidget* w) {
  if (FlexLayout* l = flex_layout_of(w)) l->setGeometry(w->rect());
  for (QObject* o : w->children()) {
    if (!o->isWidgetType()) continue;
    QWidget* c = static_cast<QWidget*>(o);
    if (c->isWindow() || c->isHidden()) continue;
    layout_pass(c);
  }
}

QWidget* hit_visit(QWidget* w, QPoint local, const QWidget* exclude, bool is_root) {
  if (w == exclude) return nullptr;
  if (!is_root && (w->isWindow() || w->isHidden() || w->testAttribute(Qt::WA_TransparentForMouseEvents)))
    return nullptr;
  if (!w->rect().contains(local)) return nullptr;
  const QObjectList& kids = w->children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    if (!(*it)->isWidgetType()) continue;
    QWidget* c = static_cast<QWidget*>(*it);
    if (QWidget* hit = hit_visit(c, local - c->pos(), exclude, false)) return hit;
  }
  if (const Box* b = box_cast(w)) return b->accepts_input() ? w : nullptr;
  return w;
}

}  // namespace

ObjProps* obj_props(QWidget* w) {
  if (!w) return nullptr;
  if (Box* b = box_cast(w)) return &b->props();
  const QVariant v = w->property(kPropsProperty);
  if (v.isValid()) return &reinterpret_cast<PropsHolder*>(v.value<quintptr>())->props;
  auto* holder = new PropsHolder(w);
  // Until told otherwise a widget keeps the size it has.
  holder->props.w = w->width();
  holder->props.h = w->height();
  w->setProperty(kPropsProperty, QVariant::fromValue(reinterpret_cast<quintptr>(holder)));
  return &holder->props;
}

const ObjProps* obj_props_find(const QWidget* w) {
  if (!w) return nullptr;
  if (const Box* b = box_cast(w)) return &b->props();
  const QVariant v = w->property(kPropsProperty);
  if (!v.isValid()) return nullptr;
  return &reinterpret_cast<PropsHolder*>(v.value<quintptr>())->props;
}

void obj_layout_changed(QWidget* w) {
  if (!w) return;
  QWidget* p = w->parentWidget();
  if (!p) return;
  if (QLayout* l = p->layout()) l->invalidate();
  else if (p->isVisible()) QCoreApplication::postEvent(p, new QEvent(QEvent::LayoutRequest));
}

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
  obj_update_layout(w);
  const QRect bc = obj_coords(base);
  const QRect b(bc.topLeft() - parent->mapTo(parent->window(), QPoint(0, 0)), bc.size());
  int32_t x = 0;
  int32_t y = 0;
  const QRect own = obj_geometry(w);
  align_place(align, b.x(), b.y(), b.width(), b.height(), own.width(), own.height(), x_ofs, y_ofs, &x, &y);
  // Back to an offset from the parent's content box, as the layout places it.
  const FlexLayout* l = flex_layout_of(parent);
  const QRect cr = l ? l->content_rect() : parent->rect();
  ObjProps* p = obj_props(w);
  const Box* pb = box_cast(parent);
  const bool scrolls = pb && !p->floating;
  p->align = ALIGN_DEFAULT;
  p->x = x - cr.x() + (scrolls ? pb->scroll.x : 0);
  p->y = y - cr.y() + (scrolls ? pb->scroll.y : 0);
  obj_layout_changed(w);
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

QSize obj_content_size(const QWidget* w, int for_width) {
  if (const Box* b = box_cast(w)) return b->content_size(for_width);
  const QSize hint = w->sizeHint();
  int h = std::max(0, hint.height());
  if (for_width >= 0 && w->hasHeightForWidth()) h = std::max(h, w->heightForWidth(for_width));
  return QSize(std::max(0, hint.width()), h);
}

QRect obj_geometry(const QWidget* w) {
  const Box* b = box_cast(w);
  const int e = b ? b->ext_draw_size() : 0;
  return w->geometry().adjusted(e, e, -e, -e);
}

void obj_set_geometry(QWidget* w, const QRect& r) {
  const Box* b = box_cast(w);
  const int e = b ? b->ext_draw_size() : 0;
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
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  layout_pass(w->window());
}

QWidget* obj_hit_test(QWidget* root, QPoint global, const QWidget* exclude) {
  if (!root) return nullptr;
  return hit_visit(root, root->mapFromGlobal(global), exclude, true);
}

void obj_mark_internal(QWidget* w) { w->setProperty(kInternalProperty, true); }

bool obj_is_internal(const QWidget* w) {
  if (box_cast(w)) return false;
  return w->property(kInternalProperty).toBool();
}
