#include "app/main_loop.h"

#include <QCoreApplication>
#include <QEvent>

#include "app/app_state.h"
#include "link/link_service.h"
#include "platform/link_wakeup.h"
#include "platform/timer.h"

void main_loop_step() {
  link_wakeup_wait(20);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // No Qt event loop runs, so objects released with deleteLater() are deleted here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  timer_handler();
  if (ui_ready) link_service();
}
