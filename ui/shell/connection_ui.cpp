/*
 * Hands the connection dialogs to the core as function pointers and remembers which screen they
 * are built on.
 */
#include "ui/shell/connection_ui.h"

#include <QPointer>
#include <QWidget>

#include "core/base/ui_handlers.h"
#include "ui/shell/device_list.h"
#include "ui/shell/incompatible_overlay.h"
#include "ui/shell/loading_overlay.h"
#include "ui/toolkit/window.h"

namespace {

QPointer<QWidget> g_screen;
// Tells a given screen that has since been destroyed, which yields null, from none given, which
// yields the window's screen.
bool g_screen_given = false;

}  // namespace

void connection_ui_install(QWidget* screen) {
  g_screen = screen;
  g_screen_given = screen != nullptr;
  ui_handlers.device_list_is_open = device_list_is_open;
  ui_handlers.loading_overlay_show = loading_overlay_show;
  ui_handlers.loading_overlay_hide = loading_overlay_hide;
  ui_handlers.version_warning = incompatible_overlay_show;
}

QWidget* connection_ui_screen() { return g_screen_given ? g_screen.data() : window_screen(); }
