#pragma once
#include <cstdint>

#include "core/view/strip_math.h"
#include "ui/toolkit/box.h"
#include "ui/widgets/fader.h"
#include "ui/widgets/level_meter.h"

class Label;
class Slider;
class ChannelStrip;
struct Timer;

// What the user did on a strip; the code handed to the strip's handler.
enum StripAction : int32_t {
  STRIP_ACTION_ENTER = 1,    // "进入" clicked
  STRIP_ACTION_MUTE = 2,     // mute toggled (the button already shows the new state)
  STRIP_ACTION_SOLO = 3,     // solo toggled
  STRIP_ACTION_PHANTOM = 4,  // +48V toggled
  STRIP_ACTION_NAME = 5,     // name button clicked
  STRIP_ACTION_PAN = 6,      // pan slider moved
  STRIP_ACTION_FADER = 7,    // fader moved
};

using ChannelStripHandler = void (*)(ChannelStrip* strip, int32_t action, void* user_data);

// The channel strip of the mixing pages, top to bottom: level readout, "进入", mute, solo
// and +48V toggles, pan readout and slider, the fader with one, two or four meters beside
// it under a top label, and the name button. Every user action reaches the one handler
// with its action code; the setters never call it. The parts are public so that pages can
// restyle them (sizes, colours, fonts, knob images).
class ChannelStrip : public Box {
 public:
  explicit ChannelStrip(QWidget* parent = nullptr);
  ~ChannelStrip() override;

  void* data = nullptr;  // the owning page's second pointer
  ChannelStripHandler handler = nullptr;
  void* handler_user_data = nullptr;
  Label* level_label = nullptr;
  Box* enter_button = nullptr;
  Box* mute_button = nullptr;
  Box* solo_button = nullptr;
  Box* phantom_button = nullptr;
  Label* pan_label = nullptr;
  Slider* pan_slider = nullptr;
  Label* tag_label = nullptr;  // made by channel_strip_show_tag
  Label* top_label = nullptr;
  Box* fader_area = nullptr;
  Box* fader_row = nullptr;
  Box* meter_holder = nullptr;
  Fader* fader = nullptr;
  LevelMeter* meters[STRIP_METER_SLOTS] = {};  // slot 0 always; 1..3 by the meter mode
  int32_t meter_mode = STRIP_METERS_ONE;
  Box* name_button = nullptr;
  Timer* tag_timer = nullptr;  // pending placement of the tag after a size change

 protected:
  void class_event(Event* event) override;
};

ChannelStrip* channel_strip_create(QWidget* parent);
void channel_strip_set_handler(ChannelStrip* strip, ChannelStripHandler handler, void* user_data);
void* channel_strip_user_data(const ChannelStrip* strip);
void channel_strip_set_data(ChannelStrip* strip, void* data);
void* channel_strip_data(const ChannelStrip* strip);

// The fader and the level readout ("-5.0dB"; "-∞" at -120.0 dB and below).
void channel_strip_set_level(ChannelStrip* strip, int32_t tenths_db);
// The pan slider (-100..100, no animation) and its readout.
void channel_strip_set_pan(ChannelStrip* strip, int32_t value);
int32_t channel_strip_pan(const ChannelStrip* strip);
// Checked state of the toggles; no handler call.
void channel_strip_set_mute(ChannelStrip* strip, bool on);
void channel_strip_set_solo(ChannelStrip* strip, bool on);
void channel_strip_set_phantom(ChannelStrip* strip, bool on);
bool channel_strip_mute(const ChannelStrip* strip);
bool channel_strip_solo(const ChannelStrip* strip);
bool channel_strip_phantom(const ChannelStrip* strip);
// +48V see-through and not clickable (it keeps its place), and back.
void channel_strip_hide_phantom(ChannelStrip* strip);
void channel_strip_show_phantom(ChannelStrip* strip);
// Pan readout and slider see-through, the slider not clickable; and back.
void channel_strip_hide_pan(ChannelStrip* strip);
void channel_strip_show_pan(ChannelStrip* strip);
void channel_strip_set_top_text(ChannelStrip* strip, const char* text);
void channel_strip_set_name(ChannelStrip* strip, const char* text);
// 0: one meter, 1: two, 2: four (two pairs). Other values are ignored.
void channel_strip_set_meter_mode(ChannelStrip* strip, int32_t mode);
// index 0..3: that meter; -1: every existing meter. Missing meters are skipped.
void channel_strip_set_meter_range(ChannelStrip* strip, int32_t index, int32_t min, int32_t max);
void channel_strip_set_meter(ChannelStrip* strip, int32_t index, int32_t value);
// Value of one meter; 0 for a missing meter or an index outside 0..3.
int32_t channel_strip_meter(const ChannelStrip* strip, int32_t index);
// The floating tag over the +48V button's place (made on first use), and its text.
void channel_strip_show_tag(ChannelStrip* strip);
void channel_strip_set_tag_text(ChannelStrip* strip, const char* text);
// Lines the meters up with the fader's travel for the current mode (after size changes).
void channel_strip_layout_meters(ChannelStrip* strip);
