#include "app/main_loop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include "core/base/app_state.h"
#include "core/base/link_wakeup.h"
#include "core/base/timer.h"
#include "core/link/link_service.h"

namespace {

constexpr int PASS_MAX_MS = 20;

// Counts the events Qt delivers, so that a wait which ends without delivering any (Qt's
// dispatcher wakes once more for events this loop already sent itself) goes on waiting
// instead of making an idle pass.
class EventCount : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent*) override {
    ++count;
    return false;
  }
  unsigned long count = 0;
};

// Qt's dispatcher does the waiting: it watches the window system and the LinkWakeup
// descriptor together, and the pass timer ends a wait in which nothing happened. All
// belong to the application object, so a new application gets new ones.
QPointer<QSocketNotifier> g_wakeup_notifier;
QPointer<QTimer> g_pass_timer;
QPointer<EventCount> g_events;

void make_waiters() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!g_pass_timer) {
    g_pass_timer = new QTimer(app);
    g_pass_timer->setSingleShot(true);
    g_pass_timer->setTimerType(Qt::PreciseTimer);
  }
  if (!g_wakeup_notifier && link_wakeup_fd() >= 0) {
    g_wakeup_notifier = new QSocketNotifier(link_wakeup_fd(), QSocketNotifier::Read, app);
    // One count per pass, as a wait on the count takes one: the descriptor stays readable
    // while more are outstanding, so the next passes follow at once.
    QObject::connect(g_wakeup_notifier.data(), &QSocketNotifier::activated, [] { link_wakeup_wait(0); });
  }
  if (!g_events) {
    g_events = new EventCount(app);
    app->installEventFilter(g_events);
  }
}

}  // namespace

void main_loop_step() {
  make_waiters();
  g_pass_timer->start(PASS_MAX_MS);
  // Returns at once when events are pending, else after the first input, window event,
  // LinkWakeup release or the pass timer.
  const unsigned long before = g_events->count;
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  } while (g_events->count == before && g_pass_timer->isActive());
  g_pass_timer->stop();
  // No Qt event loop runs, so objects released with deleteLater() are deleted here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  timer_handler();
  if (ui_ready) link_service();
  // Paint what the timers and the link changed before waiting again, not at the start
  // of the next pass.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}
