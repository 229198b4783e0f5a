#pragma once
#include <QFont>
#include <QImage>
#include <QSize>
#include <QWidget>
#include <cstdint>

struct Timer;

// The common ground of the graphs: they draw into a reused RGB565 frame, clip it to
// their 3-px corners, and defer work to one paused timer of the core timer service, so
// a burst of changes costs one pass.
class GraphWidget : public QWidget {
 public:
  GraphWidget(QWidget* parent, uint32_t period_ms);
  ~GraphWidget() override;

  // Runs on_timer() and a repaint at the next due timer pass, once however often asked.
  void schedule();

  QFont font;             // the application font at 14 px until the owner sets one
  Timer* timer = nullptr;
  bool pending = false;   // a scheduled pass has not run yet
  QSize laid_out_size;    // size the layout was last computed for
  QImage frame;           // RGB565 drawing buffer, reused between paints

 protected:
  // Lays the graph out for its current size.
  virtual void relayout_graph() = 0;
  // Draws the whole graph into `frame`.
  virtual void render_frame() = 0;
  // The deferred work of a scheduled pass (before the repaint).
  virtual void on_timer() {}

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static void timer_run(Timer* timer);
};
