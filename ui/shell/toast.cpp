/*
 * Shows one reusable message label on a full-screen layer above the pages. The first toast_show
 * builds the layer and later calls only change its text, colour and timing. A repeating timer
 * compares the elapsed time with the duration, hides the layer when it is up and deletes itself.
 */
#include "ui/shell/toast.h"

#include <QPointer>

#include "core/base/clock.h"
#include "core/base/timer.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/overlay.h"

namespace {

constexpr uint32_t TOAST_CHECK_MS = 100;
constexpr uint16_t TOAST_BG = 0x4208;

// Weak pointers: if the layer is deleted from outside, the next toast_show builds a new one.
QPointer<Box> g_layer;
QPointer<Box> g_label;
Timer* g_timer = nullptr;
uint32_t g_duration = 0;
uint32_t g_start = 0;

void toast_create(const QFont* font) {
  Box* top = overlay_top_layer();
  if (!top) return;
  Box* layer = new Box(top);
  obj_set_size(layer, pct(100), pct(100));
  layer->set_border_width(0);
  layer->set_bg_opa(OPA_TRANSP);
  layer->set_radius(0);
  layer->set_pad_all(0);
  layer->clear_flag(FLAG_SCROLLABLE);
  Label* label = new Label(layer);
  label->set_pad_ver(16);
  label->set_pad_hor(48);
  label->set_bg_color(TOAST_BG);
  label->set_bg_opa(OPA_COVER);
  label->set_border_width(1);
  label->set_border_color(COLOR_WHITE);
  label->set_border_opa(OPA_COVER);
  label->set_radius(12);
  if (!font) font = font_16;
  if (font) label->set_text_font(*font);
  obj_center(label);
  g_layer = layer;
  g_label = label;
}

void toast_tick(Timer* timer) {
  // Checked every 100 ms, so a 250 ms toast passes the checks at about 100 and 200 ms and hides at
  // about 300.
  if (tick_elapsed(g_start) < g_duration) return;
  g_duration = 0;
  timer_del(timer);
  g_timer = nullptr;
  if (g_layer) obj_set_hidden(g_layer, true);
}

}  // namespace

Box* toast_show(const char* text, uint16_t color, uint32_t duration_ms, const QFont* font, bool block) {
  if (!g_layer) toast_create(font);
  if (!g_layer || !g_label) return nullptr;
  g_label->set_text_color(color);
  g_label->set_text(text ? text : "");
  g_duration = duration_ms;
  g_start = tick_ms();
  // A timer still running from the previous toast is kept; resetting g_start above is enough to
  // extend it.
  if (!g_timer) {
    g_timer = timer_create(toast_tick, TOAST_CHECK_MS, nullptr);
    timer_set_repeat_count(g_timer, -1);
  }
  obj_set_hidden(g_layer, false);
  obj_move_foreground(g_layer);
  g_layer->set_clickable(block);
  return g_layer;
}

void toast_hide() {
  if (g_layer) obj_set_hidden(g_layer, true);
  if (g_timer) timer_del(g_timer);
  // Cleared so that the next toast creates a new timer instead of counting on the deleted one.
  g_timer = nullptr;
}

Box* toast_label() { return g_label; }
