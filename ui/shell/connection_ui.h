#pragma once

class QWidget;

// The screens of the device connection: the device list dialog, the loading overlay and
// the incompatible-device warning. They are built on one screen (the window's unless
// told otherwise) and reached by the core through ui_handlers.

// Fills the connection entries of ui_handlers (device_list_is_open, loading_overlay_show,
// loading_overlay_hide, version_warning) and sets the screen the dialog and overlays are
// built on (nullptr: the window's screen, looked up when needed). Start-up calls it once
// while building the user interface; tests call it with their own screen.
void connection_ui_install(QWidget* screen = nullptr);

// The screen the connection screens are built on (nullptr when there is none).
QWidget* connection_ui_screen();
