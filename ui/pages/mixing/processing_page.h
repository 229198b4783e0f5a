#pragma once
#include <cstdint>

#include "core/base/param_id.h"
#include "ui/pages/mixing/eq_section.h"
#include "ui/shell/page.h"

class Box;
class ChannelStrip;
class EqGraph;
class Image;
class QWidget;
class ValueBox;
struct EditColumn;
struct SelectionGroup;
struct Timer;

// What the processing pages ("input", "output", "efx") have in common: one channel of a
// kind, its EQ section (back, "复位", "直通", the graph, the band boxes), the page's own
// controls, the edit column and the channel's strip; a control is selected, then stepped
// or typed. A page is this module run on a small description of its kind (record, EQ
// block, strip, popup) and a table of handlers for what is its own.

struct ProcessingPage;

// The parts every processing page shows, for the panel keys and the tests: the EQ section
// (its first four also by name), the edit column, the strip, the selection group.
struct ProcessingParts {
  EqControls eq;
  Image* back;
  Box* reset;
  Box* bypass;
  EqGraph* graph;
  EditColumn* column;
  ChannelStrip* strip;
  SelectionGroup* group;
  Box* nested;  // the container of the page's popup; nullptr on a page without one
};

struct ProcessingKind {
  PageId page;
  const char* name;  // the page's
  int kind;          // KIND_INPUT, KIND_OUTPUT, KIND_EFFECT
  int count;         // channels of the kind
  int record_slots;  // words of one channel's record
  ParamId (*param)(int channel, int slot);
  // The EQ block: its first slot (the bypass word), its bands, how many slots "复位" sets
  // to their defaults, and the height of the row with the graph (% of the page's column).
  int eq_first;
  int eq_bands = 4;
  int eq_reset_slots = EQ_BLOCK_SLOTS;
  int eq_height_pct = 40;
  // The strip: its name button's colour and fader knob until the page's show_channel
  // says otherwise; the slots of its "+48V" and pan (-1: the strip has none).
  uint16_t name_color;
  const char* knob;
  int slot_phantom = -1;
  int slot_pan = -1;
  // The page in the nested container and the text of the button that opens it.
  PageId popup = PAGE_NONE;
  const char* popup_text = nullptr;

  // The page's own part (build and controls are needed, the others optional):
  // builds its rows below the EQ's graph, into the column left of the edit column
  void (*build)(ProcessingPage* s, Box* column) = nullptr;
  // once the strip is there: lists its selectable controls (processing_page_add)
  void (*controls)(ProcessingPage* s) = nullptr;
  void (*set_texts)(ProcessingPage* s) = nullptr;
  // a channel is about to be shown (its strip's look)
  void (*show_channel)(ProcessingPage* s) = nullptr;
  // shows a value the shared part does not (a slot of the record, or another word)
  void (*show)(ProcessingPage* s, ParamId id, uint16_t value) = nullptr;
  // the word a slot's control edits, when not the shown channel's own
  ParamId (*slot_param)(const ProcessingPage* s, int slot) = nullptr;
  // after every selection change
  void (*selected)(ProcessingPage* s) = nullptr;
  // at the end of an activation, and when the page is left
  void (*activated)(ProcessingPage* s) = nullptr;
  void (*left)(ProcessingPage* s) = nullptr;
  // the page object goes: lets go of what the page's own part holds
  void (*release)(ProcessingPage* s) = nullptr;
};

// The shared state; a page's own state derives from it, with the page's `parts`. It goes
// with the page object.
constexpr int PROCESSING_MEMBERS = 24;
struct ProcessingPage {
  virtual ~ProcessingPage() = default;
  const ProcessingKind* kind = nullptr;
  ProcessingParts* parts = nullptr;
  int channel = 0;
  int32_t selected_id = -1;
  int selector = 0;
  Timer* poll_timer = nullptr;
  Timer* draw_timer = nullptr;
  // The selection group's members in order, and the controls with a slot (taken out of
  // the program-wide registry when the page goes).
  Box* members[PROCESSING_MEMBERS] = {};
  int member_count = 0;
  const void* registered[PROCESSING_MEMBERS] = {};
  int registered_count = 0;
  Box* stepped_only[3] = {};  // selectable, but no edit icon
  Box* popup_button = nullptr;
};

// The create handler's work: builds the page into `page` for `s` (new, owned by the page
// from now on) and its `parts`.
void processing_page_create(Box* page, ProcessingPage* s, const ProcessingKind* kind, ProcessingParts* parts);
// The other PageDescriptor entries of a processing page.
void processing_page_leave(Box* page);
void processing_page_enter(Box* page);
int32_t processing_page_activate(Box* page, int32_t channel);
void processing_page_encoder(Box* page, int index, int delta);
void processing_page_changed(Box* page, ParamId id, uint16_t value, uint8_t flag);
void processing_page_strip_name_changed(Box* page, int strip, const char* text);

// The PageDescriptor of the processing page of KIND, whose state is a State (a
// ProcessingPage with the page's `parts`); an encoder handler of its own, if it has one.
template <class State, const ProcessingKind* KIND>
constexpr PageDescriptor processing_page_descriptor(void (*encoder)(Box*, int, int) = processing_page_encoder) {
  void (*create)(Box*, PageId) = [](Box* page, PageId) {
    State* s = new State;
    processing_page_create(page, s, KIND, &s->parts);
  };
  return {KIND->page, KIND->name, create, processing_page_leave, processing_page_enter, processing_page_activate,
          nullptr,    encoder,    processing_page_changed, processing_page_strip_name_changed, nullptr};
}

ProcessingPage* processing_page_of(Box* page);
// The built page of a PageId, nullptr before it is built.
ProcessingPage* processing_page_built(PageId page);
// Of the built page: its parts (nullptr before), the channel shown (-1 before), the
// ParamId the steppers move (-1: nothing selected), whether the meter timers run.
const ProcessingParts* processing_page_parts(PageId page);
int processing_page_channel(PageId page);
int32_t processing_page_selected_param(PageId page);
bool processing_page_meters_running(PageId page);

// For the handlers:
// A selectable control, editing `slot` of the record (-1: it has no slot).
void processing_page_add(ProcessingPage* s, Box* control, int slot);
// The EQ section's band boxes, each on its frequency row.
void processing_page_add_bands(ProcessingPage* s);
// The slot of `id` in the shown channel's record, -1 for a word of another.
int processing_page_slot(const ProcessingPage* s, ParamId id);
// The button that opens the page's popup, half as wide as `parent`.
Box* processing_page_popup_button(ProcessingPage* s, QWidget* parent, int32_t border_width);
// Unchecks the selected control; the steppers move nothing then.
void processing_page_clear_selection(ProcessingPage* s);
// The strip's look for the shown channel: name colour, knob and its bars (two for the
// left of a stereo pair), the bars reset.
void processing_page_show_strip(ProcessingPage* s, uint16_t name_color, const char* knob);
// A send's value and its P mark (bit 15).
void processing_page_show_send(ValueBox* box, ParamId id, uint16_t value);
// The index of `slot` in a page's send slots, -1 when it is none.
int processing_page_send_index(const int* send_slots, int count, int slot);
// Titles of sends to outputs 0-5 and to the main left and right.
void processing_page_send_titles(ValueBox* const* outputs, ValueBox* main_left, ValueBox* main_right);
