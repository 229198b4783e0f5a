/*
 * Connects the core's handler table to the widgets, so that the core can report changes without
 * knowing pages, top bar or toast. Each page handler looks up the current page at the moment of
 * the call and passes the event to it alone; hidden pages don't receive it.
 */
#include "ui/shell/ui_handlers_install.h"

#include "core/base/ui_handlers.h"
#include "ui/shell/page.h"
#include "ui/shell/toast.h"
#include "ui/shell/top_bar.h"
#include "ui/toolkit/fonts.h"

namespace {

void on_param_changed(ParamId id, uint16_t value, int pushed) {
  Box* page = nullptr;
  const PageDescriptor* desc = page_current(&page);
  // Any nonzero value becomes 1. Plain narrowing to the handler's 8-bit flag would turn 256 into
  // 0.
  if (desc && desc->param_changed) desc->param_changed(page, id, value, pushed ? 1 : 0);
}

void on_strip_name_changed(int strip, const char* text) {
  Box* page = nullptr;
  const PageDescriptor* desc = page_current(&page);
  if (desc && desc->strip_name_changed) desc->strip_name_changed(page, strip, text);
}

void on_mode_name_changed(int mode, const char* text) {
  Box* page = nullptr;
  const PageDescriptor* desc = page_current(&page);
  if (desc && desc->mode_name_changed) desc->mode_name_changed(page, mode, text);
}

void on_show_fader(int kind, int channel, double display_value) {
  // top_bar() is null when the screen was built without a bar; the call then has no effect.
  top_bar_show_fader(top_bar(), kind, channel, display_value);
}

void on_set_online(bool online) { top_bar_set_online(top_bar(), online); }

void on_toast(const char* text, uint16_t color, uint32_t duration_ms, int font_px) {
  // Never blocks, so presses still reach the page. The font counts only if this call creates the
  // toast.
  toast_show(text, color, duration_ms, font_get(font_px), false);
}

}  // namespace

void ui_handlers_install() {
  ui_handlers.param_changed = on_param_changed;
  ui_handlers.strip_name_changed = on_strip_name_changed;
  ui_handlers.mode_name_changed = on_mode_name_changed;
  ui_handlers.top_bar_show_fader = on_show_fader;
  ui_handlers.top_bar_set_online = on_set_online;
  ui_handlers.toast = on_toast;
}
