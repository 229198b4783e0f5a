#include "ui/toolkit/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

#include <cmath>

// Qt's global scale factor (what QT_SCALE_FACTOR sets) has no public setter that works
// once the application exists, and the screen must be known to choose the scale.
#include <QtGui/private/qhighdpiscaling_p.h>

#include "core/base/app_state.h"
#include "core/base/encoder.h"
#include "core/base/keypad.h"
#include "core/base/screen_scale.h"
#include "ui/toolkit/mirror.h"
#include "ui/toolkit/obj.h"

namespace {

void window_fit();

// The window: black, the colour of the bars around the screen when its proportions differ.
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
  void resizeEvent(QResizeEvent*) override { window_fit(); }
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
        auto* key = static_cast<QKeyEvent*>(event);
        // A key its widget left alone climbs to the widget's parents: it was seen already
        // (the text box takes Escape, closes, and lets it go on: it must not close the
        // dialog behind it as well).
        const bool climbing = key == last_key_ && key->timestamp() == last_key_time_ && last_key_receiver_ &&
                              widget != last_key_receiver_ && widget->isAncestorOf(last_key_receiver_);
        last_key_ = key;
        last_key_time_ = key->timestamp();
        last_key_receiver_ = widget;
        if (climbing) return false;
        const uint32_t vk = window_virtual_key(key->key());
        if (vk) keypad_record(vk, event->type() == QEvent::KeyPress);
        if (event->type() == QEvent::KeyPress && window_key_handler)
          return window_key_handler(key->key(), static_cast<int>(key->modifiers()), key->isAutoRepeat());
        return false;
      }
      default:
        return false;
    }
  }

 private:
  const QKeyEvent* last_key_ = nullptr;
  quint64 last_key_time_ = 0;
  QPointer<QWidget> last_key_receiver_;
};

MainWindow* g_window = nullptr;
QWidget* g_screen = nullptr;  // the width x height surface, centred in the window
QSize g_client;
InputFilter* g_filter = nullptr;
double g_scale = 1.0;
double g_global = 1.0;  // Qt's global factor as we set it (QT_SCALE_FACTOR included)
// What window_scale_apply chose, before any window: a window that goes leaves it so.
double g_applied_scale = 1.0;
double g_applied_global = 1.0;
bool g_fitting = false;
bool g_remember = false;
QtMessageHandler g_previous_handler = nullptr;

// Qt says its global factor is meant to be set before the first window; it re-derives
// every window's geometry and pixel ratio from it all the same, which is what a live
// change needs. Only that one warning is dropped.
void quiet_factor_warning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("QHighDpiScaling::setFactor: Should only be called"))) return;
  if (g_previous_handler) g_previous_handler(type, context, message);
}

void global_factor_set(double factor) {
  if (factor == g_global) return;
  static bool quiet = false;
  if (!quiet && !QGuiApplication::allWindows().isEmpty()) {
    g_previous_handler = qInstallMessageHandler(quiet_factor_warning);
    quiet = true;
  }
  QHighDpiScaling::setGlobalFactor(factor);
  g_global = factor;
}

// The window's size in device pixels: the platform's own figure, unless the widget was
// resized and the platform has not reported it yet (then the widget's size at its ratio).
QSize native_size() {
  const double ratio = g_window->devicePixelRatioF();
  const QSize from_widget(std::lround(g_window->width() * ratio), std::lround(g_window->height() * ratio));
  QWindow* handle = g_window->windowHandle();
  if (!handle || !handle->handle()) return from_widget;
  const QSize platform = handle->handle()->geometry().size();
  const int slack = static_cast<int>(std::ceil(ratio)) + 1;
  const bool agree = std::abs(platform.width() - from_widget.width()) <= slack &&
                     std::abs(platform.height() - from_widget.height()) <= slack;
  return agree ? platform : from_widget;
}

// The screen fills the window as far as its proportions allow: the scale follows the
// window's size in device pixels (Qt's factor, so text and pictures are drawn at that size,
// not stretched), the screen sits centred with bars around it.
void window_fit() {
  if (!g_window || !g_screen || g_fitting) return;
  const QSize native = native_size();
  const Letterbox box = screen_letterbox(native.width(), native.height(), g_client.width(), g_client.height());
  const double ratio = g_window->devicePixelRatioF();
  // A window shrunk to almost nothing (minimised, or on its way) keeps its scale.
  const bool sized = native.width() >= WINDOW_FIT_MIN && native.height() >= WINDOW_FIT_MIN;
  // Qt draws at a ratio of 1 or more; below that the mirror scales.
  const double wanted = std::max(1.0, box.scale);
  if (sized && std::abs(wanted / ratio - 1) > 1e-4) {
    g_fitting = true;
    const double change = wanted / ratio;
    global_factor_set(g_global * change);
    // The window's logical size and pixel ratio follow from the new factor at once.
    QWindow* handle = g_window->windowHandle();
    if (handle && handle->handle())
      QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
          handle, handle->handle()->geometry());
    g_fitting = false;
  }
  if (!sized) return;
  const double now = g_window->devicePixelRatioF();
  // The scale relative to the one chosen at start (QT_SCALE_FACTOR and the desktop's own
  // ratio stay out of it).
  g_scale = g_applied_scale * (box.scale / now) * (g_global / g_applied_global);
  if (box.scale < 1 - 1e-4) {
    g_screen->move(0, 0);
    const double scale = box.scale / now;
    mirror_set(g_window, g_screen, true, scale, QPointF(box.x * scale, box.y * scale));
  } else {
    mirror_set(g_window, g_screen, false, 1, QPointF());
    g_screen->move((g_window->width() - g_client.width()) / 2, (g_window->height() - g_client.height()) / 2);
  }
}

void placement_store() {
  if (!g_window) return;
  WindowPlacement p;
  const Qt::WindowStates states = g_window->windowState();
  p.state = states & Qt::WindowFullScreen ? WINDOW_FULL_SCREEN
            : states & Qt::WindowMaximized ? WINDOW_MAXIMISED
                                           : WINDOW_NORMAL;
  const double ratio = g_window->devicePixelRatioF();
  QRect native;
  QWindow* handle = g_window->windowHandle();
  if (p.state == WINDOW_NORMAL && handle && handle->handle()) {
    native = handle->handle()->geometry();
  } else {
    const QRect normal = g_window->normalGeometry();
    native = QRect(std::lround(normal.x() * ratio), std::lround(normal.y() * ratio),
                   std::lround(normal.width() * ratio), std::lround(normal.height() * ratio));
  }
  p.x = native.x();
  p.y = native.y();
  p.width = native.width();
  p.height = native.height();
  settings_set_window(p);
}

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
  if (scale != g_scale || base * scale != g_global) {
    QHighDpiScaling::setGlobalFactor(base * scale);
    g_global = base * scale;
  }
  g_scale = g_applied_scale = scale;
  g_applied_global = g_global;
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

double window_scale_to_fit(int window_width, int window_height, int width, int height) {
  return screen_letterbox(window_width, window_height, width, height).scale;
}

bool window_create(int width, int height, const WindowPlacement* placement, bool placement_size) {
  if (g_window) return true;
  if (!qApp) return false;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return false;

  // Wayland compositors find the installed desktop entry (name, icon) by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("tavro8"));
  g_window = new MainWindow;
  g_window->setWindowIcon(window_icon());
  g_client = QSize(width, height);
  g_screen = new QWidget(g_window);
  g_screen->setFixedSize(g_client);
  obj_mark_hit_root(g_screen);
  QSize size(width, height);
  if (placement && placement_size)
    size = QSize(std::lround(placement->width / g_global), std::lround(placement->height / g_global));
  g_window->resize(size);
  g_filter = new InputFilter;
  qApp->installEventFilter(g_filter);

  if (placement) {
    const QPoint at(std::lround(placement->x / g_global), std::lround(placement->y / g_global));
    // A place on a screen no longer there: centred on the primary one instead.
    const bool visible = QGuiApplication::screenAt(QRect(at, size).center()) != nullptr;
    g_window->move(visible ? at : window_centred(screen->availableGeometry(), size).topLeft());
    if (placement->state == WINDOW_FULL_SCREEN) g_window->showFullScreen();
    else if (placement->state == WINDOW_MAXIMISED) g_window->showMaximized();
    else g_window->show();
  } else if (window_should_maximise(screen->geometry().size(), size)) {
    g_window->showMaximized();
  } else {
    g_window->move(window_centred(screen->availableGeometry(), size).topLeft());
    g_window->show();
  }
  window_fit();
  return true;
}

void window_set_remembering(bool on) { g_remember = on; }

void window_destroy() {
  if (g_remember) placement_store();
  mirror_forget();  // it goes with the window
  delete g_filter;
  g_filter = nullptr;
  delete g_window;
  g_window = nullptr;
  g_screen = nullptr;
  // The next window (a test's, a program started again) starts from the chosen scale.
  global_factor_set(g_applied_global);
  g_scale = g_applied_scale;
}

bool (*window_key_handler)(int qt_key, int qt_modifiers, bool auto_repeat) = nullptr;

void window_set_full_screen(bool on) {
  if (!g_window || on == window_full_screen()) return;
  // The maximised bit stays in the state, so leaving full screen restores it.
  g_window->setWindowState(g_window->windowState() ^ Qt::WindowFullScreen);
}

bool window_full_screen() { return g_window && (g_window->windowState() & Qt::WindowFullScreen); }

QWidget* window_main() { return g_window; }
QWidget* window_screen() { return g_screen; }

QPoint window_screen_offset() { return g_screen ? g_screen->pos() : QPoint(); }

bool window_mirrored() { return mirror_shown(); }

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
