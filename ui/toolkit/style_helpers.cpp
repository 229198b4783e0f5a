/*
 * Shortcuts that set several box or flex properties in one call, and vertical centring of label
 * text that is worked out anew at each drawing.
 */
#include "ui/toolkit/style_helpers.h"

#include <QFontMetrics>

#include "ui/toolkit/box.h"

// A negative size means a flex share instead: width -2 sets grow 2 and no width. If both are
// negative, the height's share replaces the width's. Negative padding or radius keeps the present
// value.
void box_style(Box* box, int32_t width, int32_t height, int32_t padding, uint8_t bg_opa, uint16_t bg_color,
               int32_t radius, int32_t border_width) {
  if (!box) return;
  if (width < 0) box->set_flex_grow(static_cast<uint8_t>(-width));
  else box->set_width(width);
  if (height < 0) box->set_flex_grow(static_cast<uint8_t>(-height));
  else box->set_height(height);
  if (padding >= 0) box->set_pad_all(padding);
  box->set_bg_opa(bg_opa);
  box->set_bg_color(bg_color);
  if (radius >= 0) box->set_radius(radius);
  box->set_border_width(border_width);
}

void flex_style(Box* box, uint8_t flow, FlexAlign main_place, FlexAlign cross_place, FlexAlign track_place,
                int32_t gap) {
  if (!box) return;
  box->set_flex_flow(flow);
  box->set_flex_align(main_place, cross_place, track_place);
  if (gap >= 0) box->set_pad_gap(gap);
}

int32_t label_center_offset(const Box* label) {
  const QString& text = label->text();
  int lines = 1;
  for (int i = 0; i < text.size(); ++i) {
    // A "\r\n" pair counts once, through its '\n'; a lone '\r' counts by itself.
    if (text[i] == u'\n') ++lines;
    else if (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')) ++lines;
  }
  const int line_height = QFontMetrics(label->style_font()).height();
  // Height 60, two lines of 15 and border 1 give (60 - 30 - 2) / 2 = 14.
  return (label->area().height() - lines * line_height - 2 * label->border_width()) / 2;
}

namespace {
void centre_before_drawing(Event* e) { e->current_target->set_text_ofs_y(label_center_offset(e->current_target)); }
}  // namespace

void label_center_vertically(Box* label) {
  if (!label) return;
  label->set_text_align(TEXT_ALIGN_CENTER);
  // Removed first so that repeated calls leave a single callback.
  label->remove_event_cb(centre_before_drawing);
  label->add_event_cb(centre_before_drawing, EVENT_DRAW_MAIN_BEGIN, nullptr);
}
