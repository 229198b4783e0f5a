/*
 * Runs deferred graph work from one paused timer that schedule() resumes, and paints by rendering
 * the frame and copying it through a rounded clip.
 */
#include "ui/widgets/graph_widget.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include "core/base/timer.h"

GraphWidget::GraphWidget(QWidget* parent, uint32_t period_ms) : QWidget(parent) {
  font = QApplication::font();
  font.setPixelSize(14);
  timer = timer_create(timer_run, period_ms, this);
  timer_set_repeat_count(timer, -1);
  timer_pause(timer);
}

GraphWidget::~GraphWidget() { timer_del(timer); }

void GraphWidget::schedule() {
  if (pending) return;
  pending = true;
  timer_resume(timer);
}

void GraphWidget::timer_run(Timer* t) {
  auto* g = static_cast<GraphWidget*>(timer_get_user_data(t));
  g->on_timer();
  g->update();
  // Cleared only after on_timer(), so a schedule() made in there joins this pass instead of
  // starting another.
  g->pending = false;
  timer_pause(g->timer);
}

void GraphWidget::paintEvent(QPaintEvent*) {
  // Covers a paint that arrives before any layout for this size.
  if (laid_out_size != size()) relayout_graph();
  render_frame();
  QPainter p(this);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), 3, 3);
  p.setClipPath(shape);
  p.drawImage(0, 0, frame);
}

void GraphWidget::resizeEvent(QResizeEvent*) { relayout_graph(); }
