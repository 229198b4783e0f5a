#include "ui/toolkit/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>
#include <QWidget>

// Qt's global scale factor (what QT_SCALE_FACTOR sets) has no public setter that works
// once the application exists, and the screen must be known to choose the scale.
#include <QtGui/private/qhighdpiscaling_p.h>

#include "core/base/app_state.h"
#include "core/base/encoder.h"
#include "core/base/keypad.h"
#include "core/base/screen_scale.h"

namespace {

class MainWindow : public QWidget {
 public:
  MainWindow() {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    quit_requested = true;
    event->accept();
  }
};

// Feeds the encoder and the keypad from events anywhere in the main window. The wheel
// and the middle button belong to the encoder alone, as on the console; keys go on to
// their widgets (the text box needs them). Touch reaches widgets as synthesised mouse
// events, so pointer and touch behave alike.
class InputFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_main()) return false;
    switch (event->type()) {
      case QEvent::Wheel:
        encoder_wheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::MiddleButton) return false;
        encoder_set_pressed(event->type() != QEvent::MouseButtonRelease);
        return true;
      }
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        const uint32_t vk = window_virtual_key(static_cast<QKeyEvent*>(event)->key());
        if (vk) keypad_record(vk, event->type() == QEvent::KeyPress);
        return false;
      }
      default:
        return false;
    }
  }
};

MainWindow* g_window = nullptr;
InputFilter* g_filter = nullptr;
double g_scale = 1.0;

}  // namespace

double window_scale_apply(double requested, int width, int height) {
  QScreen* screen = qApp ? QGuiApplication::primaryScreen() : nullptr;
  if (!screen) return g_scale;
  double scale = requested;
  if (scale <= 0) {
    const QRect area = screen->availableGeometry();
    scale = screen_scale_pick(area.width(), area.height(), width, height);
  }
  // A factor the user gave Qt already (QT_SCALE_FACTOR) stays; ours comes on top of it.
  bool given = false;
  const double qt_factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&given);
  const double base = (given && qt_factor > 0) ? qt_factor : 1.0;
  if (scale != g_scale) QHighDpiScaling::setGlobalFactor(base * scale);
  g_scale = scale;
  return scale;
}

double window_scale() { return g_scale; }

bool window_should_maximise(QSize screen, QSize client) {
  return screen.width() < client.width() || screen.height() < client.height();
}

QRect window_centred(QRect screen, QSize frame) {
  return QRect(screen.x() + (screen.width() - frame.width()) / 2,
               screen.y() + (screen.height() - frame.height()) / 2, frame.width(), frame.height());
}

bool window_create(int width, int height) {
  if (g_window) return true;
  if (!qApp) return false;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return false;

  // Wayland compositors find the installed desktop entry (name, icon) by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("tavro8"));
  g_window = new MainWindow;
  g_window->setWindowIcon(window_icon());
  g_window->resize(width, height);
  g_filter = new InputFilter;
  qApp->installEventFilter(g_filter);

  if (window_should_maximise(screen->geometry().size(), QSize(width, height))) {
    g_window->showMaximized();
  } else {
    g_window->move(window_centred(screen->availableGeometry(), QSize(width, height)).topLeft());
    g_window->show();
  }
  return true;
}

void window_destroy() {
  delete g_filter;
  g_filter = nullptr;
  delete g_window;
  g_window = nullptr;
}

QWidget* window_main() { return g_window; }
QWidget* window_screen() { return g_window; }

void window_set_title(const char* title) {
  if (g_window) g_window->setWindowTitle(QString::fromUtf8(title));
}

uint32_t window_virtual_key(int key) {
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return ' ';
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Delete: return VK_DELETE;
    default: break;
  }
  // Digits and letters share their codes; Qt reports letters in upper case.
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
    return static_cast<uint32_t>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 0x70u + static_cast<uint32_t>(key - Qt::Key_F1);
  return 0;
}
