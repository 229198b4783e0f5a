/*
 * Builds a mixer channel strip from toolkit parts and turns their clicks and value changes into
 * action codes for one handler. The constructor makes the parts and attaches callbacks with the
 * strip as user data; the destructor detaches them again. Meters are placed by hand from the
 * fader's travel, on size events and on mode changes. The optional tag lies outside the layout and
 * is put over the +48V button by a deferred call after the strip changes size. The free functions
 * set and read the parts directly.
 */
#include "ui/widgets/channel_strip.h"

#include <QPointer>
#include <cstdlib>

#include "core/base/timer.h"
#include "core/text/translate.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/slider.h"

namespace {

constexpr uint16_t STRIP_BORDER_COLOR = 0xE71C;
constexpr uint16_t STRIP_TEXT_COLOR = 0x2104;

// The clickable parts and the action each reports: one handler serves them all.
struct StripClickPart {
  // A pointer to member, so one constant table serves every strip; strip->*part gives that strip's
  // own box.
  Box* ChannelStrip::*part;
  int32_t action;
};
constexpr StripClickPart kClickParts[] = {
    {&ChannelStrip::enter_button, STRIP_ACTION_ENTER},
    {&ChannelStrip::mute_button, STRIP_ACTION_MUTE},
    {&ChannelStrip::solo_button, STRIP_ACTION_SOLO},
    {&ChannelStrip::phantom_button, STRIP_ACTION_PHANTOM},
    {&ChannelStrip::name_button, STRIP_ACTION_NAME},
};

// Returns false when the handler deleted the strip.
bool strip_report(ChannelStrip* strip, int32_t action) {
  if (!strip->handler) return true;
  // The handler may delete the strip, for instance by closing its page. The guarded pointer turns
  // null then, and the caller can tell without touching freed memory. With no handler set the
  // result is true, so callers carry on as usual.
  QPointer<ChannelStrip> guard(strip);
  strip->handler(strip, action, strip->handler_user_data);
  return !guard.isNull();
}

void on_part_clicked(Event* e) {
  auto* strip = static_cast<ChannelStrip*>(e->user_data);
  for (const StripClickPart& c : kClickParts) {
    // current_target is matched against this strip's own parts to find the action code. The loop
    // ends right after the report, since the strip may be gone by then.
    if (strip->*c.part == e->current_target) {
      strip_report(strip, c.action);
      return;
    }
  }
}

void on_pan_changed(Event* e) {
  auto* strip = static_cast<ChannelStrip*>(e->user_data);
  // The readout is updated before the report, so the handler sees matching parts and nothing here
  // uses the strip afterwards.
  strip->pan_label->set_text(strip_pan_text(channel_strip_pan(strip)));
  strip_report(strip, STRIP_ACTION_PAN);
}

void on_fader_changed(Event* e) {
  auto* strip = static_cast<ChannelStrip*>(e->user_data);
  // The page hears of the move first; the readout then shows the fader as it is.
  if (!strip_report(strip, STRIP_ACTION_FADER)) return;
  strip->level_label->set_text(strip_level_text(fader_value(strip->fader)));
}

void on_meter_area_resized(Event* e) { channel_strip_layout_meters(static_cast<ChannelStrip*>(e->user_data)); }

void tag_place(ChannelStrip* strip) {
  if (!strip->tag_label) return;
  const QRect g = obj_geometry(strip->phantom_button);
  const QRect cr = strip->content_rect();
  // The button's geometry is measured from the strip's corner, but positions are set from its
  // content area. With the button at x 12 and the content starting at x 9, the tag gets x 3.
  obj_set_pos(strip->tag_label, g.x() - cr.x(), g.y() - cr.y());
}

void tag_place_later(void* user_data) {
  auto* strip = static_cast<ChannelStrip*>(user_data);
  // Cleared first, so the next size change can schedule a new call and the destructor won't delete
  // a timer that has already fired.
  strip->tag_timer = nullptr;  // the one-shot timer deletes itself
  tag_place(strip);
}

// A label box: a box showing a centred text, sized by it, clickable.
Box* label_box(QWidget* parent, const char* text) {
  Box* b = new Box(parent);
  b->clear_flag(FLAG_SCROLLABLE);
  obj_set_size(b, SIZE_CONTENT, SIZE_CONTENT);
  b->set_pad_all(8);
  b->set_radius(4);
  b->set_bg_opa(OPA_COVER);
  b->set_text_align(TEXT_ALIGN_CENTER);
  b->set_text(text);
  return b;
}

Box* toggle_box(QWidget* parent, const char* text) {
  Box* b = label_box(parent, text);
  // Replaces the content width from label_box, so the toggles are equally wide whatever their
  // text.
  obj_set_width(b, pct(90));
  b->set_border_width(1);
  b->set_border_color(COLOR_BLACK);
  b->set_bg_color(0x4A49);
  b->set_bg_color(COLOR_RED, STATE_PRESSED);
  // Checked and pressed share one colour, so a toggle that is on looks as if it were held down.
  b->set_bg_color(COLOR_RED, STATE_CHECKED);
  b->set_text_color(COLOR_WHITE);
  b->add_flag(FLAG_CHECKABLE);
  return b;
}

LevelMeter* strip_new_meter(Box* holder) {
  LevelMeter* m = meter_create(holder);
  obj_set_size(m, pct(100), pct(100));
  meter_set_range(m, 0, 100);
  // Something moves before the page's first meter update.
  meter_set_value(m, std::rand() % 101);
  return m;
}

}  // namespace

ChannelStrip::ChannelStrip(QWidget* parent) : Box(parent) {
  obj_set_size(this, 130, 260);  // the class's own size, before the strip layout below
  // The fader's base style with padding 8, square, with a 1-px border.
  set_bg_color(COLOR_WHITE);
  set_bg_opa(OPA_COVER);
  set_border_color(STRIP_BORDER_COLOR);
  set_border_post(true);
  set_text_color(STRIP_TEXT_COLOR);
  set_line_color(0x9CF3);
  set_line_width(1);
  set_pad_all(8);
  set_radius(0);
  set_border_width(1);
  set_pad_gap(8);
  // This is the size that holds: 100 wide and as tall as the parent allows.
  obj_set_size(this, 100, pct(100));
  set_flex_flow(FLEX_FLOW_COLUMN);
  set_flex_align(FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER);

  level_label = new Label(this, strip_level_text(0));
  obj_set_size(level_label, pct(100), SIZE_CONTENT);
  level_label->set_pad_all(8);
  level_label->set_bg_color(0x422A);
  level_label->set_bg_opa(OPA_COVER);
  level_label->set_border_width(1);
  level_label->set_border_color(0x1BD0);
  level_label->set_border_opa(OPA_COVER);
  level_label->set_radius(0);
  level_label->set_text_color(COLOR_YELLOW);
  level_label->set_text_align(TEXT_ALIGN_CENTER);

  enter_button = label_box(this, ::tr("进入"));
  obj_set_width(enter_button, pct(90));
  enter_button->set_border_width(0);
  enter_button->set_bg_color(0x738E);
  enter_button->set_bg_color(PALETTE_LIGHT_BLUE, STATE_PRESSED);
  enter_button->set_text_color(COLOR_WHITE);

  mute_button = toggle_box(this, ::tr("静音"));
  solo_button = toggle_box(this, ::tr("监听"));
  phantom_button = toggle_box(this, "+48V");

  pan_label = new Label(this, strip_pan_text(0));

  pan_slider = new Slider(this);
  obj_set_size(pan_slider, pct(90), 8);
  pan_slider->set_range(-100, 100);
  pan_slider->set_mode(BAR_MODE_SYMMETRICAL);
  pan_slider->set_value(0);

  fader_area = new Box(this);
  obj_set_size(fader_area, pct(100), SIZE_CONTENT);
  // The fader area takes the column height left over by the other parts, so the fader's travel
  // changes with the strip's height.
  obj_set_flex_grow(fader_area, 1);
  fader_area->clear_flag(FLAG_SCROLLABLE);
  // Without a layout the two children may overlap: the row fills the whole area and the top label
  // lies across it.
  fader_area->set_layout_none();

  top_label = new Label(fader_area, "CH");
  top_label->set_text_color(COLOR_WHITE);
  obj_set_width(top_label, pct(100));
  top_label->set_text_align(TEXT_ALIGN_RIGHT);

  fader_row = new Box(fader_area);
  obj_set_size(fader_row, pct(100), pct(100));
  fader_row->clear_flag(FLAG_SCROLLABLE);
  fader_row->set_flex_flow(FLEX_FLOW_ROW);
  fader_row->set_flex_align(FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER);
  fader_row->set_pad_gap(4);
  obj_move_foreground(top_label);  // the name stays over the fader row

  fader = fader_create(fader_row);
  obj_set_flex_grow(fader, 1);
  obj_set_height(fader, pct(100));
  fader->set_pad_all(16);
  fader->set_bg_opa(OPA_TRANSP);
  fader->set_border_width(0);
  fader->set_radius(0);
  fader->set_text_color(COLOR_WHITE);

  meter_holder = new Box(fader_row);
  obj_set_size(meter_holder, pct(16), pct(100));
  meter_holder->clear_flag(FLAG_SCROLLABLE);
  // channel_strip_layout_meters sets each meter's position and size, so no layout may move them.
  meter_holder->set_layout_none();
  meter_holder->set_pad_hor(4);
  // Slot 0 is filled here and no mode change removes it; the other slots may be null.
  meters[0] = strip_new_meter(meter_holder);

  name_button = new Label(this, "CH");
  // The name is a label, and on_part_clicked is attached to it below, so it has to accept clicks.
  name_button->add_flag(FLAG_CLICKABLE);
  obj_set_size(name_button, pct(100), SIZE_CONTENT);
  name_button->set_pad_all(8);
  name_button->set_bg_color(0x7458);
  name_button->set_bg_opa(OPA_COVER);
  name_button->set_text_align(TEXT_ALIGN_CENTER);

  // Each callback gets the strip as user data. The destructor removes callbacks by the same
  // function and pointer, so an addition here needs its counterpart there.
  for (const StripClickPart& c : kClickParts) (this->*c.part)->add_event_cb(on_part_clicked, EVENT_CLICKED, this);
  pan_slider->add_event_cb(on_pan_changed, EVENT_VALUE_CHANGED, this);
  fader->add_event_cb(on_fader_changed, EVENT_VALUE_CHANGED, this);
  // The meters follow the fader's travel. The holder is watched too: in a layout pass it
  // may take its new width after the fader has taken its new size.
  fader->add_event_cb(on_meter_area_resized, EVENT_SIZE_CHANGED, this);
  meter_holder->add_event_cb(on_meter_area_resized, EVENT_SIZE_CHANGED, this);
  // Places the first meter now, without waiting for a size event.
  channel_strip_layout_meters(this);
}

ChannelStrip::~ChannelStrip() {
  // A pending call holds a plain pointer to this strip and would run on it after its destruction.
  if (tag_timer) timer_del(tag_timer);
  tag_timer = nullptr;
  // The children outlive this part of the strip: they must not call back into it.
  fader->remove_event_cb_with_user_data(on_fader_changed, this);
  fader->remove_event_cb_with_user_data(on_meter_area_resized, this);
  meter_holder->remove_event_cb_with_user_data(on_meter_area_resized, this);
  pan_slider->remove_event_cb_with_user_data(on_pan_changed, this);
  for (const StripClickPart& c : kClickParts) (this->*c.part)->remove_event_cb_with_user_data(on_part_clicked, this);
}

void ChannelStrip::class_event(Event* event) {
  // The tag follows the +48V button once the new layout has been applied.
  if (event->code == EVENT_SIZE_CHANGED && !tag_timer) tag_timer = async_call(tag_place_later, this);
}

ChannelStrip* channel_strip_create(QWidget* parent) { return new ChannelStrip(parent); }

void channel_strip_set_handler(ChannelStrip* strip, ChannelStripHandler handler, void* user_data) {
  strip->handler = handler;
  strip->handler_user_data = user_data;
}
void* channel_strip_user_data(const ChannelStrip* strip) { return strip->handler_user_data; }
void channel_strip_set_data(ChannelStrip* strip, void* data) { strip->data = data; }
void* channel_strip_data(const ChannelStrip* strip) { return strip->data; }

// The value is in tenths of a decibel: -50 moves the fader to -5.0 dB, and the readout is made
// from the same number.
void channel_strip_set_level(ChannelStrip* strip, int32_t tenths_db) {
  fader_set_value(strip->fader, tenths_db);
  strip->level_label->set_text(strip_level_text(tenths_db));
}

void channel_strip_set_pan(ChannelStrip* strip, int32_t value) {
  strip->pan_slider->set_value(value);
  // The text is made from the value read back from the slider, so the readout shows what the
  // slider holds.
  strip->pan_label->set_text(strip_pan_text(strip->pan_slider->value()));
}

int32_t channel_strip_pan(const ChannelStrip* strip) { return strip->pan_slider->value(); }

void channel_strip_set_mute(ChannelStrip* strip, bool on) { strip->mute_button->set_checked(on); }
void channel_strip_set_solo(ChannelStrip* strip, bool on) { strip->solo_button->set_checked(on); }
void channel_strip_set_phantom(ChannelStrip* strip, bool on) { strip->phantom_button->set_checked(on); }
bool channel_strip_mute(const ChannelStrip* strip) { return strip->mute_button->checked(); }
bool channel_strip_solo(const ChannelStrip* strip) { return strip->solo_button->checked(); }
bool channel_strip_phantom(const ChannelStrip* strip) { return strip->phantom_button->checked(); }

void channel_strip_hide_phantom(ChannelStrip* strip) {
  // The button is made transparent, not taken out of the layout, so the parts below don't move up
  // and tag_place can still use its geometry.
  strip->phantom_button->set_opa(OPA_TRANSP);
  strip->phantom_button->clear_flag(FLAG_CLICKABLE);
}

void channel_strip_show_phantom(ChannelStrip* strip) {
  strip->phantom_button->set_opa(OPA_COVER);
  strip->phantom_button->add_flag(FLAG_CLICKABLE);
}

void channel_strip_hide_pan(ChannelStrip* strip) {
  strip->pan_label->set_opa(OPA_TRANSP);
  strip->pan_slider->set_opa(OPA_TRANSP);
  // Transparency alone would leave a slider that can't be seen but still reacts to the pointer.
  strip->pan_slider->clear_flag(FLAG_CLICKABLE);
}

void channel_strip_show_pan(ChannelStrip* strip) {
  strip->pan_label->set_opa(OPA_COVER);
  strip->pan_slider->set_opa(OPA_COVER);
  strip->pan_slider->add_flag(FLAG_CLICKABLE);
}

void channel_strip_set_top_text(ChannelStrip* strip, const char* text) { strip->top_label->set_text(text); }
void channel_strip_set_name(ChannelStrip* strip, const char* text) { strip->name_button->set_text(text); }

void channel_strip_set_meter_mode(ChannelStrip* strip, int32_t mode) {
  StripMeterLayout l{};
  // Only the meter count and the holder's width share matter here, so the sizes are passed as
  // zero. An unknown mode is refused before anything has changed.
  if (!strip_meter_layout(mode, 0, 0, 0, &l)) return;
  // Starts at 1 because slot 0 exists in each mode. Going from four meters to two keeps slot 1 and
  // deletes slots 2 and 3.
  for (int32_t i = 1; i < STRIP_METER_SLOTS; ++i) {
    if (i < l.count) {
      // A new meter starts with the range 0..100. A different range has to be set after the mode
      // change, since channel_strip_set_meter_range reaches only meters that exist.
      if (!strip->meters[i]) strip->meters[i] = strip_new_meter(strip->meter_holder);
    } else if (strip->meters[i]) {
      delete strip->meters[i];
      // Null marks a slot as empty; the range, value and layout functions skip it by that test.
      strip->meters[i] = nullptr;
    }
  }
  obj_set_width(strip->meter_holder, pct(l.holder_pct));
  strip->meter_mode = mode;
  // Runs again when the holder takes its new width.
  channel_strip_layout_meters(strip);
}

void channel_strip_layout_meters(ChannelStrip* strip) {
  StripMeterLayout l{};
  const int32_t holder_w = obj_geometry(strip->meter_holder).width();
  // The fader's travel gives the meters their top and height, so full scale lines up with the ends
  // of the fader. If the mode has no layout, the meters stay where they are.
  if (!strip_meter_layout(strip->meter_mode, holder_w, fader_travel_top(strip->fader),
                          fader_travel_bottom(strip->fader), &l))
    return;
  strip->meter_holder->set_pad_hor(l.holder_pad);
  for (int32_t i = 0; i < l.count; ++i) {
    LevelMeter* m = strip->meters[i];
    if (!m) continue;
    obj_set_pos(m, l.x[i], l.y);
    // A negative width in the layout stands for the holder's full width; other widths are pixels.
    obj_set_size(m, l.w[i] < 0 ? pct(100) : l.w[i], l.h);
  }
}

void channel_strip_set_meter_range(ChannelStrip* strip, int32_t index, int32_t min, int32_t max) {
  for (int32_t i = 0; i < STRIP_METER_SLOTS; ++i) {
    // An index such as 7 matches no slot and has no effect; -1 matches each slot.
    if ((index == -1 || index == i) && strip->meters[i]) meter_set_range(strip->meters[i], min, max);
  }
}

void channel_strip_set_meter(ChannelStrip* strip, int32_t index, int32_t value) {
  for (int32_t i = 0; i < STRIP_METER_SLOTS; ++i) {
    if ((index == -1 || index == i) && strip->meters[i]) meter_set_value(strip->meters[i], value);
  }
}

int32_t channel_strip_meter(const ChannelStrip* strip, int32_t index) {
  // The bounds are tested before the slot is read. Here -1 does not mean all meters and gives 0.
  if (index < 0 || index >= STRIP_METER_SLOTS || !strip->meters[index]) return 0;
  return meter_value(strip->meters[index]);
}

void channel_strip_show_tag(ChannelStrip* strip) {
  if (!strip->tag_label) {
    Label* t = new Label(strip, "");
    obj_set_size(t, pct(90), SIZE_CONTENT);
    t->set_pad_all(2);
    t->set_bg_color(PALETTE_LIGHT_GREEN);
    t->set_bg_opa(OPA_COVER);
    t->set_radius(4);
    t->set_border_width(0);
    t->set_text_color(COLOR_BLACK);
    t->set_text_align(TEXT_ALIGN_CENTER);
    // Keeps the tag out of the column, where it would otherwise take a place of its own and push
    // the other parts.
    obj_set_ignore_layout(t, true);
    strip->tag_label = t;
  }
  // Runs on each call, not just the first, so showing the tag again also moves it to the button's
  // present place.
  tag_place(strip);
  obj_move_foreground(strip->tag_label);
}

void channel_strip_set_tag_text(ChannelStrip* strip, const char* text) {
  // Text set before the first channel_strip_show_tag is dropped, so show the tag first.
  if (strip->tag_label) strip->tag_label->set_text(text);
}
