/*
 * Builds the EQ part of a processing page and ties its band boxes and curve graph to the parameter
 * store. Dragging a graph point writes raw values through on_graph_changed, while stored values
 * handed to eq_section_show update both the box rows and the curve. The callbacks carry a pointer
 * to the page's EqControls, so that struct must outlive the widgets, and its first must name the
 * record shown. Set band_count before building, and have the band boxes in place before setting
 * texts or showing values.
 */
#include "ui/pages/mixing/eq_section.h"

#include <cstdio>

#include "core/link/link_hooks.h"
#include "core/model/defaults.h"
#include "core/model/history.h"
#include "core/model/param_descriptor.h"
#include "core/model/param_store.h"
#include "core/model/param_types.h"
#include "core/model/value_convert.h"
#include "core/model/value_format.h"
#include "core/text/translate.h"
#include "ui/pages/mixing/page_parts.h"
#include "ui/shell/page.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/style_helpers.h"
#include "ui/widgets/band_box.h"
#include "ui/widgets/eq_graph.h"

namespace {

constexpr uint16_t PAGE_BG = 0x2966;
constexpr int TYPE_HIGHPASS_FREQ = 18, TYPE_LOWPASS_FREQ = 19, TYPE_BAND_FREQ = 20, TYPE_BAND_GAIN = 21,
              TYPE_BAND_Q = 22;
// Offsets from the bypass word. Band b takes four words from FIRST_BAND + 4 * b, so the third band
// (b = 2) starts at 14.
constexpr int HP_SHAPE = 2, HP_FREQ = 3, LP_SHAPE = 4, LP_FREQ = 5, FIRST_BAND = 6;

void on_back(Event*) {
  // Argument -1 names no layer, so the layer page keeps the one it showed last.
  page_open(PAGE_HOME_LAYER, -1);
  if (link_hooks.indicators_refresh_all) link_hooks.indicators_refresh_all();
}

void on_reset(Event* e) {
  const EqControls* eq = static_cast<EqControls*>(e->user_data);
  history_name("复位");
  // Words without a control here, such as offset 1 and the band types, are reset too.
  for (int offset = 0; offset < eq->reset_slots; ++offset) {
    const ParamId id = static_cast<ParamId>(eq->first + offset);
    param_apply(id, default_value(id));
  }
}

void on_bypass(Event* e) {
  const EqControls* eq = static_cast<EqControls*>(e->user_data);
  history_name("直通");
  // The stored word is the inverse of the button: checked stores 0, and eq_section_show checks the
  // button on 0.
  param_set_linked(eq->first, eq->bypass->checked() ? 0 : 1);
}

// Finds the moved point by comparing pointers, filters first. A filter writes its frequency, a
// band its frequency and gain; Q is left alone. An unknown point leaves box at -1 and writes
// nothing.
void on_graph_changed(EqGraph* graph, EqPoint* point, void* user) {
  EqControls* eq = static_cast<EqControls*>(user);
  const auto id = [eq](int offset) { return static_cast<ParamId>(eq->first + offset); };
  int box = -1;
  if (point == eq_graph_highpass(graph)) {
    param_apply(id(HP_FREQ), display_to_raw(TYPE_HIGHPASS_FREQ, eq_point_frequency(point)));
    box = EQ_HIGHPASS_BOX;
  } else if (point == eq_graph_lowpass(graph)) {
    param_apply(id(LP_FREQ), display_to_raw(TYPE_LOWPASS_FREQ, eq_point_frequency(point)));
    box = EQ_LOWPASS_BOX;
  } else {
    for (int i = 0; i < eq_graph_band_count(graph) && i < eq->band_count; ++i) {
      if (eq_graph_band(graph, i) != point) continue;
      // The band's type word is skipped: for i = 2 the frequency is offset 15 and the gain 16.
      param_apply(id(FIRST_BAND + 1 + 4 * i), display_to_raw(TYPE_BAND_FREQ, eq_point_frequency(point)));
      param_apply(id(FIRST_BAND + 2 + 4 * i), display_to_raw(TYPE_BAND_GAIN, eq_point_gain(point)));
      box = EQ_FIRST_BAND_BOX + i;
    }
  }
  if (box < 0 || eq->bands[box]->checked()) return;
  if (eq->select_box) eq->select_box(eq->bands[box], eq->user);
}

// One shape word fills two rows: the family text on row 1 and a second text derived from it on row
// 2. For a frequency, value is unused, as the row and the point are worked out from the id.
void show_filter(EqControls* eq, int box_index, EqPoint* point, ParamId id, uint16_t value, bool shape) {
  BandBox* box = eq->bands[box_index];
  if (shape) {
    const char* family = format_filter_shape(value);
    band_box_set_row(box, 1, family);
    band_box_set_row(box, 2, format_second_text(family));
    if (point) eq_point_set_shape(point, value);
  } else {
    band_box_set_row(box, 0, format_param(id));
    if (point) eq_point_set_frequency(point, param_display(id));
  }
}

// Picks the row by the parameter's type, not by its place in the band. The box is updated even
// when the graph has no such band.
void show_band(EqControls* eq, ParamId id, int offset) {
  // Offsets 14 to 17 all give b = 2, for example (16 - 6) / 4.
  const int b = (offset - FIRST_BAND) / 4;
  EqPoint* point = eq_graph_band(eq->graph, b);
  BandBox* box = eq->bands[EQ_FIRST_BAND_BOX + b];
  const double display = param_display(id);
  switch (param_type(id)) {
    case TYPE_BAND_FREQ:
      band_box_set_row(box, 0, format_param(id));
      if (point) eq_point_set_frequency(point, display);
      break;
    case TYPE_BAND_GAIN:
      band_box_set_row(box, 1, format_param(id));
      if (point) eq_point_set_gain(point, display);
      break;
    case TYPE_BAND_Q:
      band_box_set_row(box, 2, format_param(id));
      if (point) eq_point_set_q(point, display);
      break;
    default:  // the band's filter type is not shown
      break;
  }
}

}  // namespace

void eq_section_build_upper(EqControls* eq, Box* left, int32_t height) {
  static const double FOUR_BANDS_HZ[] = {50.0, 223.6, 1000.0, 4472.1};
  static const double SEVEN_BANDS_HZ[] = {50, 117.7, 277.0, 651.8, 1534.1, 3610.6, 8497.8};
  Box* row = page_parts_plain_box(left, pct(100), height);
  row->set_pad_all(4);
  flex_style(row, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 8);

  Box* buttons = page_parts_plain_box(row, 130, pct(100));
  buttons->set_pad_all(16);
  flex_style(buttons, FLEX_FLOW_COLUMN, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 24);
  eq->back = page_parts_back_image(buttons, on_back, eq);
  eq->reset = page_parts_text_button(buttons, false);
  eq->reset->add_event_cb(on_reset, EVENT_CLICKED, eq);
  eq->bypass = page_parts_text_button(buttons, true);
  eq->bypass->add_event_cb(on_bypass, EVENT_VALUE_CHANGED, eq);

  eq->graph = eq_graph_create(row, nullptr, 0, nullptr, 0);
  obj_set_hidden(eq->graph, false);  // a plain widget made inside a shown page starts hidden
  obj_set_height(eq->graph, pct(100));
  obj_set_flex_grow(eq->graph, 1);
  eq_graph_set_bg_color(eq->graph, PAGE_BG);
  eq_graph_set_curve_color(eq->graph, PALETTE_RED);
  if (font_14) eq_graph_set_font(eq->graph, *font_14);
  // Only a count of seven takes the longer table. Another count must be at most four, since the
  // loop below reads hz[b] for each band.
  const double* hz = eq->band_count == EQ_MAX_BANDS ? SEVEN_BANDS_HZ : FOUR_BANDS_HZ;
  for (int b = 0; b < eq->band_count; ++b) eq_graph_add_band(eq->graph, hz[b], 0, 1.0);
  eq_graph_add_highpass(eq->graph, 23, 8);
  eq_graph_add_lowpass(eq->graph, 16000, 9);
  // Registered last, so adding the starting points cannot write parameters through it.
  eq_graph_set_handler(eq->graph, on_graph_changed, eq);
}

void eq_section_build_bands(EqControls* eq, Box* column) {
  Box* row = page_parts_plain_box(column, pct(100), pct(50));
  flex_style(row, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);
  // Both filters come first, matching the box constants. A four-band section fills six of the nine
  // entries and leaves the rest null.
  for (int i = 0; i < EQ_FIRST_BAND_BOX + eq->band_count; ++i) {
    eq->bands[i] = eq_section_band_box(row, 120);
    obj_set_flex_grow(eq->bands[i], 1);
  }
}

BandBox* eq_section_band_box(Box* parent, int32_t min_width) {
  BandBox* b = band_box_create(parent);
  obj_set_min_width(b, min_width);
  obj_set_height(b, pct(100));
  if (font_20) b->set_text_font(*font_20);
  if (font_24) b->set_text_font(*font_24, PART_ITEMS);
  return b;
}

void eq_section_set_texts(EqControls* eq) {
  eq->reset->set_text(tr("复位"));
  eq->bypass->set_text(tr("直通"));
  band_box_set_title(eq->bands[EQ_HIGHPASS_BOX], tr("高通"));
  band_box_set_title(eq->bands[EQ_LOWPASS_BOX], tr("低通"));
  for (int b = 0; b < eq->band_count; ++b) {
    char number[4];
    std::snprintf(number, sizeof number, "%d", b + 1);
    band_box_set_title(eq->bands[EQ_FIRST_BAND_BOX + b], number);
  }
}

// With four bands, offsets 6 to 21 count as handled, with seven 6 to 33. A band's type word also
// returns true, although show_band displays nothing for it.
bool eq_section_show(EqControls* eq, int offset, ParamId id, uint16_t value) {
  switch (offset) {
    case 0: eq->bypass->set_checked(value == 0); return true;
    case HP_SHAPE: show_filter(eq, EQ_HIGHPASS_BOX, eq_graph_highpass(eq->graph), id, value, true); return true;
    case HP_FREQ: show_filter(eq, EQ_HIGHPASS_BOX, eq_graph_highpass(eq->graph), id, value, false); return true;
    case LP_SHAPE: show_filter(eq, EQ_LOWPASS_BOX, eq_graph_lowpass(eq->graph), id, value, true); return true;
    case LP_FREQ: show_filter(eq, EQ_LOWPASS_BOX, eq_graph_lowpass(eq->graph), id, value, false); return true;
    default:
      if (offset >= FIRST_BAND && offset < FIRST_BAND + 4 * eq->band_count) {
        show_band(eq, id, offset);
        return true;
      }
      return false;
  }
}

// Row must be 0 to 2. For a band the rows are frequency, gain and Q: box 4 (b = 2), row 1 gives 6
// + 1 + 8 + 1 = 16, the gain. Row -1 would land on the type word.
int eq_section_row_offset(int box_index, int row) {
  if (box_index == EQ_HIGHPASS_BOX) return row == 0 ? HP_FREQ : HP_SHAPE;
  if (box_index == EQ_LOWPASS_BOX) return row == 0 ? LP_FREQ : LP_SHAPE;
  return FIRST_BAND + 1 + 4 * (box_index - EQ_FIRST_BAND_BOX) + row;
}

int eq_section_box_index(const EqControls* eq, const Box* box) {
  for (int i = 0; i < EQ_FIRST_BAND_BOX + eq->band_count; ++i)
    if (eq->bands[i] == box) return i;
  return -1;
}

bool eq_section_icon_allowed(const EqControls* eq, Box* control) {
  const int box = eq_section_box_index(eq, control);
  // This test comes before the row is read, because only a band box has rows.
  if (box < 0) return false;
  const int row = band_box_selected_row(control);
  if (row < 0) return false;
  return box >= EQ_FIRST_BAND_BOX || row == 0;
}
