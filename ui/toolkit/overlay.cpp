#include "ui/toolkit/overlay.h"

#include <QChildEvent>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "ui/toolkit/box.h"
#include "ui/toolkit/window.h"

namespace {

QPointer<QWidget> g_screen;
QPointer<Box> g_top;
QPointer<Box> g_sys;
std::vector<QPointer<QWidget>> g_above;

bool is_above(const QObject* o) {
  for (const QPointer<QWidget>& w : g_above)
    if (w == o) return true;
  return false;
}

// Restores the order [..., top layer, system layer, kept-above widgets] at the end of
// the screen's children.
void layers_raise() {
  if (!g_screen || !g_top || !g_sys) return;
  const QObjectList& kids = g_screen->children();
  std::vector<QWidget*> tail;
  tail.push_back(g_top);
  tail.push_back(g_sys);
  for (const QPointer<QWidget>& w : g_above)
    if (w && w->parentWidget() == g_screen) tail.push_back(w);
  // Already in place: nothing to do (raising sends events, so avoid it).
  int widgets_seen = 0;
  bool in_place = true;
  for (auto it = kids.rbegin(); it != kids.rend() && widgets_seen < static_cast<int>(tail.size()); ++it) {
    if (!(*it)->isWidgetType()) continue;
    if (*it != tail[tail.size() - 1 - widgets_seen]) {
      in_place = false;
      break;
    }
    ++widgets_seen;
  }
  if (in_place && widgets_seen == static_cast<int>(tail.size())) return;
  for (QWidget* w : tail) w->raise();
}

// A layer shows only while something on it does. An empty full-screen layer above the
// pages would be painted with every change beneath it, and would make Qt compose each
// change from the window down instead of painting the changed widget alone.
void layer_fit(Box* layer) {
  if (!layer) return;
  bool used = false;
  for (QObject* o : layer->children())
    if (o->isWidgetType() && !static_cast<QWidget*>(o)->isHidden()) used = true;
  if (used == !layer->isHidden()) return;
  layer->setVisible(used);
}

// Where the screen's layout puts a floating full-size child. A hidden layer is left out
// of that layout, so it is placed here: it keeps the screen's size all the same.
void layer_place(Box* layer) {
  if (layer && layer->isHidden() && g_screen && g_screen->layout())
    layer->setGeometry(g_screen->layout()->contentsRect());
}

bool is_layer(const QObject* o) { return o && (o == g_top || o == g_sys); }

class LayerKeeper : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (is_layer(watched)) {
      if (type == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) child->installEventFilter(this);
      } else if (type == QEvent::ChildRemoved) {
        layer_fit(static_cast<Box*>(watched));
      }
      return false;
    }
    if (is_layer(watched->parent())) {
      if (type == QEvent::ShowToParent || type == QEvent::HideToParent) layer_fit(static_cast<Box*>(watched->parent()));
      return false;
    }
    if (watched == g_screen) {
      if (type == QEvent::Resize || type == QEvent::LayoutRequest) {
        layer_place(g_top);
        layer_place(g_sys);
      }
      if (event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) child->installEventFilter(this);
        layers_raise();
      } else if (event->type() == QEvent::ChildPolished) {
        layers_raise();
      }
    } else if (event->type() == QEvent::ZOrderChange && !is_above(watched)) {
      layers_raise();
    }
    return false;
  }
};

LayerKeeper* g_keeper = nullptr;

Box* layer_make(QWidget* screen) {
  Box* layer = new Box(screen);
  layer->set_clickable(false);
  layer->set_scrollable(false);
  obj_set_floating(layer, true);
  obj_set_size(layer, pct(100), pct(100));
  return layer;
}

}  // namespace

bool overlay_create(QWidget* screen) {
  if (!screen) screen = window_screen();
  if (!screen) return false;
  if (g_screen == screen && g_top && g_sys) return true;
  overlay_destroy();
  g_screen = screen;
  g_top = layer_make(screen);
  g_sys = layer_make(screen);
  g_keeper = new LayerKeeper;
  screen->installEventFilter(g_keeper);
  for (QObject* o : screen->children())
    if (o->isWidgetType()) o->installEventFilter(g_keeper);
  layers_raise();
  obj_update_layout(screen);
  layer_fit(g_top);
  layer_fit(g_sys);
  return true;
}

void overlay_destroy() {
  delete g_keeper;  // removes itself as a filter everywhere
  g_keeper = nullptr;
  delete g_top.data();
  delete g_sys.data();
  g_above.clear();
  g_screen = nullptr;
}

Box* overlay_top_layer() {
  if (!g_top) overlay_create();
  return g_top;
}

Box* overlay_sys_layer() {
  if (!g_sys) overlay_create();
  return g_sys;
}

void overlay_keep_above(QWidget* w) {
  if (!w || is_above(w)) return;
  g_above.push_back(w);
  layers_raise();
}
