#include "ui/pages/mixing/popup_frame.h"

#include <cstdio>

#include "core/view/flex.h"
#include "core/view/graph_draw.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/style_helpers.h"
#include "ui/toolkit/switch.h"
#include "ui/widgets/dynamics_graph.h"
#include "ui/widgets/edit_column.h"
#include "ui/widgets/value_box.h"

namespace {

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
  obj_set_ignore_layout(f.close, true);
  obj_align(f.close, ALIGN_TOP_LEFT, 0, 0);
  CloseTarget* target = new CloseTarget{page, on_close};
  f.close->add_event_cb(on_close_clicked, EVENT_CLICKED, target);
  f.close->add_event_cb(on_close_deleted, EVENT_DELETE, target);
  return f;
}

namespace {

constexpr uint16_t LIMITER_COLOR = 0xFFE0;

GraphAxisEntry tick(double value, const char* label) {
  GraphAxisEntry e{value, "", 0};
  std::snprintf(e.label, sizeof e.label, "%s", label);
  return e;
}

}  // namespace

Box* popup_plain_box(QWidget* parent, int32_t width, int32_t height) {
  Box* b = new Box(parent);
  box_style(b, width, height, 0, OPA_TRANSP, 0, 0, 0);
  b->set_scrollable(false);
  b->set_clickable(false);
  return b;
}

Box* popup_header(Box* column, Label** title, Box** on_switch) {
  Box* h = popup_plain_box(column, pct(60), SIZE_CONTENT);
  flex_style(h, FLEX_FLOW_ROW, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);
  *title = new Label(h);
  if (font_24) (*title)->set_text_font(*font_24);
  (*title)->set_text_color(COLOR_WHITE);
  *on_switch = new Switch(h);
  return h;
}

Box* popup_box_row(Box* column, int32_t width) {
  Box* row = popup_plain_box(column, width, 80);
  flex_style(row, FLEX_FLOW_ROW, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 8);
  return row;
}

ValueBox* popup_value_box(Box* row, const char* initial) {
  ValueBox* v = value_box_create(row);
  obj_set_height(v, pct(100));
  obj_set_flex_grow(v, 1);
  if (font_20) v->set_text_font(*font_20);
  if (font_24) value_box_set_value_font(v, *font_24);
  value_box_set_value(v, initial);
  return v;
}

DynamicsGraph* popup_limiter_curve(Box* column) {
  GraphAxisEntry x[10], y[10];
  for (int i = 0; i < 10; ++i) {
    const int v = -80 + 10 * i;
    char text[8];
    std::snprintf(text, sizeof text, "%d", v);
    x[i] = tick(v, v % 20 == 0 || v == 10 ? text : "");
    y[i] = tick(v, v == -80 ? "" : text);
  }
  DynamicsGraph* curve = dynamics_graph_create(column, x, 10, y, 10);
  obj_set_hidden(curve, false);  // a plain widget made inside a shown page starts hidden
  obj_set_width(curve, pct(100));
  obj_set_flex_grow(curve, 1);
  dynamics_graph_set_curve_color(curve, LIMITER_COLOR);
  if (font_14) dynamics_graph_set_font(curve, *font_14);
  return curve;
}

EditColumn* popup_stepper(Box* panel) {
  Box* stepper = popup_plain_box(panel, SIZE_CONTENT, pct(100));
  obj_set_max_width(stepper, 100);
  flex_style(stepper, FLEX_FLOW_COLUMN, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 2);
  EditColumn* column = edit_column_create(stepper);
  obj_set_height(column->column, pct(70));
  return column;
}
