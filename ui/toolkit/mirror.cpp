#include "ui/toolkit/mirror.h"

#include <QApplication>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QResizeEvent>
#include <QWidget>

#include <cmath>

// What Qt has marked for repainting but not painted yet: the screen lies under the opaque
// mirror, so Qt paints none of it and the mirror must learn it here.
#include <QtWidgets/private/qwidget_p.h>
#include <QtWidgets/private/qwidgetrepaintmanager_p.h>

#include "ui/toolkit/obj.h"

namespace {

class Mirror : public QWidget {
 public:
  Mirror(QWidget* window, QWidget* screen) : QWidget(window), screen_(screen) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  double scale = 1;
  QPointF origin;  // the screen's top-left corner in the window

  // A part of the screen (screen pixels) changed: the window pixels that show it.
  void damage(const QRect& on_screen) {
    if (on_screen.isEmpty()) return;
    const QRectF at(origin + QPointF(on_screen.topLeft()) * scale, QSizeF(on_screen.size()) * scale);
    // Smoothed edges reach into the pixel around.
    update(at.toAlignedRect().adjusted(-1, -1, 1, 1));
  }
  void damage(const QRegion& on_screen) {
    for (const QRect& r : on_screen) damage(r);
  }
  // `rect` in the coordinates of `widget`, a widget of the screen or the screen.
  void damage(const QWidget* widget, const QRect& rect) {
    if (widget == screen_) damage(rect);
    else if (screen_->isAncestorOf(widget)) damage(rect.translated(widget->mapTo(screen_, QPoint(0, 0))));
  }
  // The repaints Qt has collected for its next pass over the window.
  void take_repaints() {
    QWidgetRepaintManager* manager = QWidgetPrivate::get(parentWidget())->maybeRepaintManager();
    if (!manager) return;
    // Parts invalidated as a whole (in window pixels, where the screen sits at (0, 0)).
    damage(manager->dirtyRegion().translated(-screen_->pos()));
    for (QWidget* w : manager->dirtyWidgetList())
      if (w == screen_ || screen_->isAncestorOf(w))
        damage(QWidgetPrivate::get(w)->dirty.translated(w->mapTo(screen_, QPoint(0, 0))));
  }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override { forward(e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { forward(e); }
  void mouseMoveEvent(QMouseEvent* e) override { forward(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { forward(e); }

 private:
  void forward(QMouseEvent* e);
  QWidget* screen_;
  QPointer<QWidget> grabber_;  // the widget pressed, which gets the moves and the release
};

// Watches the screen's widgets for changes Qt makes without a repaint request of the
// widget (a show, a hide, a move: Qt invalidates its own buffer for those, clipped to the
// window, which misses the parts of the screen beyond it).
class DamageFilter : public QObject {
 public:
  explicit DamageFilter(Mirror* mirror) : mirror_(mirror) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::UpdateRequest:
        if (watched == mirror_->parentWidget()) mirror_->take_repaints();
        break;
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::ZOrderChange:
      case QEvent::Destroy:
        if (auto* w = widget_of(watched)) mirror_->damage(w->parentWidget(), w->geometry());
        break;
      case QEvent::Move:
        if (auto* w = widget_of(watched)) {
          mirror_->damage(w->parentWidget(), QRect(static_cast<QMoveEvent*>(event)->oldPos(), w->size()));
          mirror_->damage(w->parentWidget(), w->geometry());
        }
        break;
      case QEvent::Resize:
        if (auto* w = widget_of(watched)) {
          mirror_->damage(w->parentWidget(), QRect(w->pos(), static_cast<QResizeEvent*>(event)->oldSize()));
          mirror_->damage(w->parentWidget(), w->geometry());
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // A widget within the screen (not the screen, not another window).
  static QWidget* widget_of(QObject* o) {
    if (!o->isWidgetType()) return nullptr;
    auto* w = static_cast<QWidget*>(o);
    return w->isWindow() || !w->parentWidget() ? nullptr : w;
  }
  Mirror* mirror_;
};

Mirror* g_mirror = nullptr;
DamageFilter* g_filter = nullptr;

void Mirror::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.fillRect(e->rect(), Qt::black);
  // The screen's pixels under the region, with a margin so that the edges of what is
  // drawn lie outside it and every pixel inside comes out as in a whole picture.
  const int margin = static_cast<int>(std::ceil(1 / scale)) + 1;
  QRegion source;
  for (const QRect& r : e->region()) {
    const QRectF back((QPointF(r.topLeft()) - origin) / scale, QSizeF(r.size()) / scale);
    source += back.toAlignedRect().adjusted(-margin, -margin, margin, margin);
  }
  source &= QRect(QPoint(0, 0), screen_->size());
  if (source.isEmpty()) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.translate(origin);
  p.scale(scale, scale);
  // render() puts the region's top-left corner at the offset given.
  screen_->render(&p, source.boundingRect().topLeft(), source);
}

void Mirror::forward(QMouseEvent* e) {
  const QPointF at = (e->position() - origin) / scale;  // on the screen
  const QPointF global = QPointF(screen_->mapToGlobal(QPoint(0, 0))) + at;
  // The widget a press there reaches, by the screen's own rule (what takes input).
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
    grabber_ = obj_hit_test(screen_, global.toPoint(), nullptr);
  QWidget* target = grabber_;
  if (!target) return;
  QMouseEvent copy(e->type(), target->mapFromGlobal(global), target->window()->mapFromGlobal(global), global,
                   e->button(), e->buttons(), e->modifiers(), e->pointingDevice());
  QApplication::sendEvent(target, &copy);
  if (e->type() == QEvent::MouseButtonRelease && e->buttons() == Qt::NoButton) grabber_ = nullptr;
}

void filter_drop() {
  if (!g_filter) return;
  qApp->removeEventFilter(g_filter);
  delete g_filter;
  g_filter = nullptr;
}

}  // namespace

void mirror_set(QWidget* window, QWidget* screen, bool on, double scale, QPointF origin) {
  if (on && !g_mirror) g_mirror = new Mirror(window, screen);
  if (!g_mirror) return;
  if (on) {
    g_mirror->scale = scale;
    g_mirror->origin = origin;
    g_mirror->setGeometry(window->rect());
    g_mirror->raise();
    g_mirror->show();
    g_mirror->update();
    if (!g_filter) {
      g_filter = new DamageFilter(g_mirror);
      qApp->installEventFilter(g_filter);
    }
  } else {
    g_mirror->hide();
    filter_drop();
  }
}

bool mirror_shown() { return g_mirror && g_mirror->isVisible(); }

void mirror_forget() {
  filter_drop();
  g_mirror = nullptr;
}
