#pragma once
#include <cstdint>

#include "core/base/param_id.h"

// The core reaches the screen only through this table, which the UI fills at start-up.
// An unset entry is skipped; tests install recording ones.
struct UiHandlers {
  // The active page's parameter-changed entry; pushed is 1 for a change the device
  // pushed, 0 otherwise.
  void (*param_changed)(ParamId id, uint16_t value, int pushed);
  // Moves the top bar's small fader of a strip (display value in dB).
  void (*top_bar_show_fader)(int kind, int channel, double display_value);
  // The active page's name entries.
  void (*mode_name_changed)(int mode, const char* text);
  void (*strip_name_changed)(int strip, const char* text);
  // All strip names have arrived: the pages that show them refresh.
  void (*strip_names_refreshed)();

  // A short message (text already translated), its colour (RGB565), time and font size.
  void (*toast)(const char* text, uint16_t color, uint32_t duration_ms, int font_px);

  // Connection state.
  void (*top_bar_set_online)(bool online);
  void (*loading_overlay_show)();
  void (*loading_overlay_hide)();
  bool (*device_list_is_open)();
  // The permanent "incompatible device" warning after a version mismatch.
  void (*version_warning)();
  void (*headphone_level_pushed)(uint16_t value);

  // Device information and settings pages.
  void (*device_name_show)(const char* name);
  void (*firmware_version_show)(const char* version);
  void (*network_value)(const char* key, const char* value);
  void (*network_saved)();
  void (*wifi_list)(const uint8_t* strings, int length, int count);
  void (*password_dialog_close)();
  void (*factory_reset_dialog_close)();
  // The device reports the panel locked (show the lock screen, no cancel) or unlocked.
  void (*lock_screen_show)();
  void (*lock_screen_hide)();
};

extern UiHandlers ui_handlers;
