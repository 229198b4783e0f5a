/*
 * Lets the user type a value for one parameter and stores the parsed result. An icon tap runs
 * on_icon, which opens the text entry through param_edit_open, and the entry ends in on_commit.
 * The parameter id and the selector travel along in the id and flags arguments, so nothing is
 * remembered here between the steps.
 */
#include "ui/pages/mixing/param_edit.h"

#include "core/model/history.h"
#include "core/model/param_store.h"
#include "core/model/value_format.h"
#include "core/model/value_parse.h"
#include "ui/toolkit/box.h"
#include "ui/widgets/band_box.h"
#include "ui/widgets/text_entry.h"
#include "ui/widgets/value_box.h"

namespace {

void on_commit(QWidget*, uint16_t id, uint8_t code, void*, const char* text) {
  const ParamId param = static_cast<ParamId>(id);
  // A typed value is a step of its own, whatever press or key brought the commit.
  history_begin();
  param_apply(param, parse_value(text, param, code));
  history_end();
}

void on_icon(QWidget* target, uint16_t id, uint16_t flags, void*) {
  // The low byte carries the selector: flags 0xC001 give selector 1. A target that is not a Box
  // opens nothing.
  if (Box* box = qobject_cast<Box*>(target)) param_edit_open(box, static_cast<ParamId>(id), flags & 0xFF);
}

// Where the typed text goes: the value itself, not the whole tile.
bool value_rect(Box* control, Area* rect) {
  if (value_box_cast(control)) {
    *rect = value_box_area(control);
    return true;
  }
  if (band_box_cast(control) && band_box_selected_row(control) >= 0) {
    *rect = band_box_row_area(control, band_box_selected_row(control));
    return true;
  }
  // Without a rectangle, param_edit_open passes nullptr as the area.
  return false;
}

}  // namespace

void param_edit_show_icon(Box* control, ParamId id, int selector) {
  if (!control) return;
  edit_icon_show(on_icon, nullptr, false, control, static_cast<uint16_t>(id),
                 static_cast<uint16_t>(PARAM_EDIT_FLAGS | (selector & 0xFF)), nullptr);
}

void param_edit_open(Box* control, ParamId id, int selector) {
  Area rect{};
  const bool has_rect = value_rect(control, &rect);
  text_entry_open(on_commit, has_rect ? &rect : nullptr, control, static_cast<uint16_t>(id),
                  static_cast<uint16_t>(PARAM_EDIT_FLAGS | (selector & 0xFF)), nullptr, format_param_plain(id));
}

void param_edit_hide_icon() { edit_icon_hide(); }
