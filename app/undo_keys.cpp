#include "app/undo_keys.h"

#include <QApplication>
#include <QMouseEvent>

#include <string>

#include "core/base/ui_handlers.h"
#include "core/model/history.h"
#include "core/model/history_text.h"
#include "ui/pages/settings/security.h"
#include "ui/shell/busy_overlay.h"
#include "ui/shell/device_list.h"
#include "ui/shell/loading_overlay.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/window.h"

namespace {

constexpr uint16_t COLOR_GREEN = 0x07E0;
constexpr uint16_t COLOR_YELLOW = 0xFFE0;
constexpr uint32_t UNDO_TOAST_MS = 2000;
constexpr int UNDO_TOAST_FONT = 20;

void toast(const std::string& text, uint16_t color) {
  if (ui_handlers.toast) ui_handlers.toast(text.c_str(), color, UNDO_TOAST_MS, UNDO_TOAST_FONT);
}

void run(bool undo) {
  if (undo_keys_blocked()) return;
  HistoryOutcome outcome{};
  if (!(undo ? history_undo(&outcome) : history_redo(&outcome))) {
    toast(history_text_empty(undo), COLOR_YELLOW);
    return;
  }
  toast(history_text(outcome, undo), outcome.kept ? COLOR_YELLOW : COLOR_GREEN);
}

bool shown(const QWidget* w) { return w && w->isVisible(); }

// The release is seen before the widget acts on it (a click acts at the release): the
// gesture ends once the event has been handled, through this event posted to the filter.
struct GestureEndEvent : QEvent {
  static constexpr QEvent::Type TYPE = static_cast<QEvent::Type>(QEvent::User + 27);
  explicit GestureEndEvent(unsigned n) : QEvent(TYPE), press(n) {}
  unsigned press;  // the press it ends
};

// Sees every event of the main window's widgets before they do. A press reaches the
// filter once per widget it climbs through, so only the first opens the gesture.
class UndoFilter : public QObject {
 public:
  void customEvent(QEvent* event) override {
    // A press that came in the meantime has closed this gesture and holds its own.
    if (event->type() == GestureEndEvent::TYPE && static_cast<GestureEndEvent*>(event)->press == presses_ && !held_)
      history_end();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_main()) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !held_) {
          held_ = true;
          ++presses_;
          history_begin();
        }
        return false;
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && held_) {
          held_ = false;
          QCoreApplication::postEvent(this, new GestureEndEvent(presses_));
        }
        return false;
      default:
        return false;
    }
  }

 private:
  bool held_ = false;
  unsigned presses_ = 0;
};

UndoFilter* g_filter = nullptr;

}  // namespace

void undo_key_undo() { run(true); }
void undo_key_redo() { run(false); }

bool undo_keys_blocked() {
  return shown(lock_overlay()) || shown(password_dialog()) || shown(factory_reset_dialog()) ||
         device_list_is_open() || busy_overlay_visible() || shown(loading_overlay()) ||
         QApplication::activeModalWidget() != nullptr;
}

void undo_keys_install() {
  if (g_filter || !qApp) return;
  g_filter = new UndoFilter;
  qApp->installEventFilter(g_filter);
}

void undo_keys_remove() {
  if (!g_filter) return;
  if (qApp) qApp->removeEventFilter(g_filter);
  delete g_filter;
  g_filter = nullptr;
}
