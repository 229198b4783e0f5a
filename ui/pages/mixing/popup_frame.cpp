/*
 * Turns a popup page into a dimmed overlay with a centred panel and a close button, and returns
 * both for the caller to fill. A small heap record ties the close button to the page and its
 * callback; it lives exactly as long as the button.
 */
#include "ui/pages/mixing/popup_frame.h"

#include "core/view/flex.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/style_helpers.h"

namespace {

// 153 of 255 is 60 % opacity, so the host page still shows through.
constexpr uint8_t DIM_OPA = 153;
constexpr uint16_t GLOW = 0x07E0;
constexpr uint16_t CLOSE_PRESSED = 0xF800;
constexpr uint16_t CLOSE_TEXT = 0xC618;

struct CloseTarget {
  Box* page;
  void (*on_close)(Box* page);
};

void on_close_clicked(Event* e) {
  const CloseTarget* t = static_cast<CloseTarget*>(e->user_data);
  // Hides the parent, not the page itself, so reopening only has to show the container again. The
  // callback runs after this and finds the popup already hidden.
  if (QWidget* container = t->page->parentWidget()) obj_set_hidden(container, true);
  if (t->on_close) t->on_close(t->page);
}

void on_close_deleted(Event* e) { delete static_cast<CloseTarget*>(e->user_data); }

}  // namespace

PopupFrame popup_frame_build(Box* page, void (*on_close)(Box* page)) {
  PopupFrame f{};
  box_style(page, pct(100), pct(100), 0, DIM_OPA, COLOR_BLACK, 0, 0);
  page->set_scrollable(false);
  page->set_clickable(true);  // the dimmed host takes no touches while the popup is up

  f.panel = new Box(page);
  box_style(f.panel, pct(80), pct(80), 12, OPA_COVER, COLOR_BLACK, 12, 0);
  flex_style(f.panel, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);
  f.panel->set_shadow_color(GLOW);
  f.panel->set_shadow_width(20);
  f.panel->set_shadow_opa(OPA_COVER);
  f.panel->set_scrollable(false);
  f.panel->set_clickable(true);
  obj_center(f.panel);

  f.close = new Box(f.panel);
  box_style(f.close, 48, 48, 0, OPA_COVER, COLOR_BLACK, RADIUS_CIRCLE, 2);
  f.close->set_border_color(CLOSE_TEXT);
  f.close->set_bg_color(CLOSE_PRESSED, STATE_PRESSED);
  f.close->set_text_color(CLOSE_TEXT);
  f.close->set_text_align(TEXT_ALIGN_CENTER);
  if (font_32) f.close->set_text_font(*font_32);
  f.close->set_text("×");
  label_center_vertically(f.close);
  f.close->set_clickable(true);
  f.close->set_scrollable(false);
  // The panel is a flex row; without this the button would take a place among the popup's own
  // contents.
  obj_set_ignore_layout(f.close, true);
  obj_align(f.close, ALIGN_TOP_LEFT, 0, 0);
  // Both handlers share this record. The click handler only reads it, and the delete handler frees
  // it.
  CloseTarget* target = new CloseTarget{page, on_close};
  f.close->add_event_cb(on_close_clicked, EVENT_CLICKED, target);
  f.close->add_event_cb(on_close_deleted, EVENT_DELETE, target);
  return f;
}
