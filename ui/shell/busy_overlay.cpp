/*
 * Covers the screen with a dimmed layer, a spinner and a message while the program is busy. The
 * layer is created once, hidden, and then shown, reworded and hidden through the functions below,
 * which share two guarded pointers.
 */
#include "ui/shell/busy_overlay.h"

#include <QPointer>

#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/spinner.h"

namespace {

constexpr uint16_t BUSY_LABEL_BG = 0x4208;

// QPointer turns null when the widget is deleted, for instance along with its screen, so later
// calls find null instead of a dangling pointer.
QPointer<Box> g_overlay;
QPointer<Box> g_label;

}  // namespace

Box* busy_overlay_create(QWidget* screen) {
  Box* overlay = new Box(screen);
  obj_set_size(overlay, pct(100), pct(100));
  overlay->set_pad_all(0);
  overlay->set_bg_color(COLOR_BLACK);
  overlay->set_bg_opa(OPA_70);
  overlay->set_radius(0);
  overlay->set_border_width(0);
  overlay->set_flex_flow(FLEX_FLOW_COLUMN);
  overlay->set_flex_align(FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER);
  overlay->set_pad_gap(24);
  // Kept out of the screen's layout, so it lies over the other widgets instead of taking a place
  // among them.
  obj_set_ignore_layout(overlay, true);
  obj_set_hidden(overlay, true);
  new Spinner(overlay, 1000, 60);
  Label* label = new Label(overlay);
  label->set_text_color(COLOR_WHITE);
  label->set_bg_color(BUSY_LABEL_BG);
  label->set_bg_opa(OPA_COVER);
  label->set_pad_all(12);
  label->set_radius(8);
  g_overlay = overlay;
  g_label = label;
  return overlay;
}

void busy_overlay_show(const char* text, uint16_t color) {
  if (!g_overlay || !g_label) return;
  g_label->set_text_color(color);
  g_label->set_text(text ? text : "");
  obj_set_hidden(g_overlay, false);
  // Raised at each showing, because widgets added since the last one could lie above it.
  obj_move_foreground(g_overlay);
}

void busy_overlay_set_text(const char* text) {
  if (g_label) g_label->set_text(text ? text : "");
}

void busy_overlay_hide() {
  if (g_overlay) obj_set_hidden(g_overlay, true);
}

// isHidden() looks at the overlay's own flag, so the result does not depend on whether its screen
// is shown.
bool busy_overlay_visible() { return g_overlay && !g_overlay->isHidden(); }

Box* busy_overlay() { return g_overlay; }
Box* busy_overlay_label() { return g_label; }
