/*
 * Adapts the shared processing page to an output bus through the hook table OUTPUT_KIND. Building
 * puts the two filter boxes beside a sideways scrolling row of band boxes, with the delay, phase,
 * shift and limiter row below; controls then ties the boxes to slots, and show writes incoming
 * values back by those same slots. The scroll arrows depend on the row's position, so they are
 * worked out again on activation, after a scroll and after a size change. The release hook
 * detaches this file's callbacks, which all carry the page state as user data.
 */
#include "ui/pages/mixing/output.h"

#include "core/model/param_descriptor.h"
#include "core/model/value_format.h"
#include "core/text/translate.h"
#include "ui/pages/mixing/page_parts.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/images.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/scroll.h"
#include "ui/toolkit/style_helpers.h"
#include "ui/widgets/band_box.h"
#include "ui/widgets/edit_column.h"
#include "ui/widgets/value_box.h"

namespace {

constexpr uint16_t DIVIDER_BORDER = 0x52CB;
constexpr uint16_t NAME_BLUE = 0x7458;
constexpr uint16_t NAME_RED = 0xE002;
constexpr uint8_t ARROW_OPA = 127;
// Used both to register the boxes in controls and to find them in show, so the two cannot drift
// apart. The phase box is the one on SLOT_POLARITY.
constexpr int SLOT_POLARITY = 1, SLOT_SHIFT = 3, SLOT_DELAY = 5;
constexpr char KNOB_BLUE[] = "res/assets/slider/normal/img_slider_blue.png";
constexpr char KNOB_RED[] = "res/assets/slider/normal/img_slider_red.png";

struct OutputState : ProcessingPage {
  OutputParts parts{};
};

OutputState* own(ProcessingPage* s) { return static_cast<OutputState*>(s); }

void set_texts(ProcessingPage* s) {
  OutputParts& p = own(s)->parts;
  value_box_set_title(p.delay, tr("延时"));
  value_box_set_title(p.phase, tr("相位"));
  value_box_set_title(p.shift, tr("移频"));
}

// The value argument goes unused, since format_param produces the text from the id.
void show(ProcessingPage* s, ParamId id, uint16_t) {
  OutputParts& p = own(s)->parts;
  switch (processing_page_slot(s, id)) {
    case SLOT_POLARITY: value_box_set_value(p.phase, format_param(id)); break;
    case SLOT_SHIFT: value_box_set_value(p.shift, format_param(id)); break;
    case SLOT_DELAY: value_box_set_value(p.delay, format_param(id)); break;
    default: break;
  }
}

// ---- the band row ----

// The arrows show only where the band row can still scroll.
void arrows_update(ProcessingPage* s) {
  OutputParts& p = own(s)->parts;
  // Each call gives the distance left to scroll on its side. At the far left scroll_left is 0 and
  // the left arrow goes; a row that fits entirely shows neither arrow.
  obj_set_hidden(p.arrows[0], scroll_left(p.band_row) <= 0);
  obj_set_hidden(p.arrows[1], scroll_right(p.band_row) <= 0);
}

void on_band_row_moved(Event* e) { arrows_update(static_cast<ProcessingPage*>(e->user_data)); }

void on_arrow(Event* e) {
  OutputParts& p = own(static_cast<ProcessingPage*>(e->user_data))->parts;
  // Both arrows share this handler, so the target decides: anything but arrows[0] counts as the
  // right one.
  const bool left = e->current_target == p.arrows[0];
  // The left end is the first band box and not box 0, because the filter boxes sit outside the
  // scrolling row.
  scroll_to_view(p.bands[left ? EQ_FIRST_BAND_BOX : OUTPUT_BAND_BOXES - 1], true);
}

Box* divider(QWidget* parent) {
  Box* d = page_parts_plain_box(parent, 1, pct(95));
  d->set_border_width(1);
  d->set_border_color(DIVIDER_BORDER);
  return d;
}

Image* arrow_image(Box* bar, const char* path, ProcessingPage* s) {
  Image* arrow = new Image(bar);
  // A null image is passed on unscaled. Otherwise integer arithmetic rounds down, so a side of 50
  // pixels becomes 37.
  const QImage& full = image_get(path);
  // Shown at 75 % of the image's size.
  arrow->set_src(full.isNull() ? full
                               : full.scaled(full.width() * 3 / 4, full.height() * 3 / 4, Qt::KeepAspectRatio,
                                             Qt::SmoothTransformation));
  // About half opacity at rest, so the band boxes stay visible beneath the arrow, and full opacity
  // while pressed.
  arrow->set_img_opa(ARROW_OPA);
  arrow->set_img_opa(OPA_COVER, STATE_PRESSED);
  arrow->set_clickable(true);
  arrow->add_event_cb(on_arrow, EVENT_CLICKED, s);
  return arrow;
}

// The filters' boxes, then bands 1..7 in a row that scrolls sideways, arrows above it.
void build_eq_row(ProcessingPage* s, Box* boxes) {
  OutputParts& p = own(s)->parts;
  EqControls& eq = p.eq;
  Box* row = page_parts_plain_box(boxes, pct(100), -1);
  obj_set_flex_grow(row, 1);
  flex_style(row, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);
  // The filters get a container of their own beside the scroller, so they stay in view while the
  // bands move.
  Box* filters = page_parts_plain_box(row, SIZE_CONTENT, pct(100));
  flex_style(filters, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);
  eq.bands[EQ_HIGHPASS_BOX] = eq_section_band_box(filters, 144);
  eq.bands[EQ_LOWPASS_BOX] = eq_section_band_box(filters, 144);
  divider(row);

  Box* scroller = page_parts_plain_box(row, -1, pct(100));
  obj_set_flex_grow(scroller, 1);
  p.band_row = page_parts_plain_box(scroller, pct(100), pct(100));
  flex_style(p.band_row, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 4);
  p.band_row->set_scrollable(true);
  scroll_set_dir(p.band_row, DIR_HOR);
  scroll_set_bar_mode(p.band_row, SCROLLBAR_MODE_ACTIVE);
  for (int b = 0; b < OUTPUT_EQ_BANDS; ++b) {
    BandBox* box = eq_section_band_box(p.band_row, 136);
    obj_set_flex_grow(box, 1);
    // Band b is stored after the filters, at EQ_FIRST_BAND_BOX + b. The shared EQ code and the
    // arrow targets both count on this layout.
    eq.bands[EQ_FIRST_BAND_BOX + b] = box;
  }
  // Copies pointers, not boxes, and so has to follow the filling of eq.bands above.
  for (int i = 0; i < OUTPUT_BAND_BOXES; ++i) p.bands[i] = eq.bands[i];
  // A change of size alters how far the row can scroll without any scrolling taking place, so it
  // must refresh the arrows as well.
  p.band_row->add_event_cb(on_band_row_moved, EVENT_SIZE_CHANGED, s);
  p.band_row->add_event_cb(on_band_row_moved, EVENT_SCROLL_END, s);

  // A child of the scroller and not of the band row, or the arrows would scroll away with the
  // bands. Floating takes it out of the layout, so it lies over the row and uses no height.
  p.arrow_bar = page_parts_plain_box(scroller, pct(100), SIZE_CONTENT);
  obj_set_floating(p.arrow_bar, true);
  flex_style(p.arrow_bar, FLEX_FLOW_ROW, FLEX_ALIGN_SPACE_BETWEEN, FLEX_ALIGN_START, FLEX_ALIGN_START, -1);
  obj_align(p.arrow_bar, ALIGN_TOP_MID, 0, 0);
  p.arrows[0] = arrow_image(p.arrow_bar, "res/common/img_arrow_left.png", s);
  // The growing spacer holds the right arrow at the right edge even when the left one is hidden
  // and takes no room.
  Box* spacer = page_parts_plain_box(p.arrow_bar, -1, 1);
  obj_set_flex_grow(spacer, 1);
  p.arrows[1] = arrow_image(p.arrow_bar, "res/common/img_arrow_right.png", s);
  divider(row);
}

void build_settings_row(ProcessingPage* s, Box* boxes) {
  OutputParts& p = own(s)->parts;
  Box* row = page_parts_plain_box(boxes, pct(100), -1);
  obj_set_flex_grow(row, 1);
  // This row and the EQ row have the same grow factor and would share the height evenly; the cap
  // stops this one at 101 pixels.
  obj_set_max_height(row, 101);
  flex_style(row, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);
  p.delay = page_parts_value_box(row, "0mS", 100);
  p.phase = page_parts_value_box(row, "0", 100);
  p.shift = page_parts_value_box(row, "关", 100);
  Box* holder = page_parts_plain_box(row, -1, pct(100));
  obj_set_flex_grow(holder, 3);
  holder->set_pad_all(8);
  flex_style(holder, FLEX_FLOW_ROW, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);
  p.limiter = processing_page_popup_button(s, holder, 1);
}

void build(ProcessingPage* s, Box* column) {
  build_eq_row(s, column);
  build_settings_row(s, column);
}

void controls(ProcessingPage* s) {
  OutputParts& p = own(s)->parts;
  processing_page_add_bands(s);
  processing_page_add(s, p.delay, SLOT_DELAY);
  processing_page_add(s, p.phase, SLOT_POLARITY);
  processing_page_add(s, p.shift, SLOT_SHIFT);
  s->stepped_only[0] = p.phase;
}

// Main left and right are red, the aux buses blue.
void show_channel(ProcessingPage* s) {
  // Channel 7 is still an aux bus and drawn blue; 8 is the first red one.
  const bool main = s->channel >= 8;
  processing_page_show_strip(s, main ? NAME_RED : NAME_BLUE, main ? KNOB_RED : KNOB_BLUE);
}

void release(ProcessingPage* s) {
  // Relies on build having run, since neither the row nor the arrows are checked for null.
  OutputParts& p = own(s)->parts;
  // The children outlive this handler: nothing of theirs may reach the freed state.
  p.band_row->remove_event_cb_with_user_data(on_band_row_moved, s);
  for (Image* arrow : p.arrows) arrow->remove_event_cb_with_user_data(on_arrow, s);
}

// An output's EQ block runs from slot 14 to 47, seven bands, all of it reset ("复位"
// leaves fader, delay and limiter alone); its popup is the limiter.
constexpr ProcessingKind OUTPUT_KIND = {
    .page = PAGE_OUTPUT, .name = "output",
    .kind = KIND_OUTPUT, .count = OUTPUT_COUNT, .record_slots = OUTPUT_SLOTS, .param = output_param,
    .eq_first = 14, .eq_bands = OUTPUT_EQ_BANDS, .eq_reset_slots = 34, .eq_height_pct = 50,
    .name_color = NAME_BLUE, .knob = KNOB_BLUE,
    .popup = PAGE_OUTCOMP, .popup_text = "限幅",
    .build = build, .controls = controls, .set_texts = set_texts, .show_channel = show_channel, .show = show,
    .activated = arrows_update, .release = release,
};

}  // namespace

// Pairing OutputState with the table is what makes the cast in own() valid. The table's numbers
// fit together too: 34 reset slots from slot 14 end at 14 + 34 - 1 = 47, the last slot of the EQ
// block.
const PageDescriptor output_page = processing_page_descriptor<OutputState, &OUTPUT_KIND>();
