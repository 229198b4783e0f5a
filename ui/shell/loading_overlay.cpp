/*
 * Covers the connection screen with a dark veil, a spinner and a loading text. Showing it again
 * keeps the one overlay and only raises it; hiding deletes the widgets, so the next show builds
 * them anew with the text translated at that moment.
 */
#include "ui/shell/loading_overlay.h"

#include <QPointer>

#include "core/text/translate.h"
#include "ui/shell/connection_ui.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/spinner.h"

namespace {

constexpr int32_t SPINNER_SIZE = 96;
constexpr int32_t SPINNER_ARC_WIDTH = 8;

QPointer<Box> g_overlay;

}  // namespace

void loading_overlay_show() {
  if (g_overlay) {
    obj_move_foreground(g_overlay);
    return;
  }
  QWidget* screen = connection_ui_screen();
  if (!screen) return;
  Box* overlay = new Box(screen);
  obj_set_size(overlay, pct(100), pct(100));
  // Keeps the veil out of the screen's own layout, so it lies over the page.
  obj_set_ignore_layout(overlay, true);
  overlay->set_bg_color(COLOR_BLACK);
  overlay->set_bg_opa(OPA_70);
  overlay->set_scrollable(false);
  // Spinner above its text, both centred on the screen.
  overlay->set_flex_flow(FLEX_FLOW_COLUMN);
  overlay->set_flex_align(FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER);
  overlay->set_pad_row(20);

  Spinner* spinner = new Spinner(overlay, LOADING_SPINNER_PERIOD_MS, LOADING_SPINNER_ARC_DEG);
  obj_set_size(spinner, SPINNER_SIZE, SPINNER_SIZE);
  spinner->set_arc_width(SPINNER_ARC_WIDTH);
  spinner->set_arc_width(SPINNER_ARC_WIDTH, PART_INDICATOR);
  spinner->set_arc_color(PALETTE_ORANGE, PART_INDICATOR);

  Label* label = new Label(overlay, tr("加载中..."));
  label->set_text_color(PALETTE_ORANGE);
  label->set_text_font(*font_get(24));
  g_overlay = overlay;
}

// Deleting null does nothing in C++, so hiding is allowed when no overlay is shown; the guarded
// pointer clears itself.
void loading_overlay_hide() { delete g_overlay.data(); }

Box* loading_overlay() { return g_overlay; }
