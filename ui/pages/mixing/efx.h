#pragma once
#include <cstdint>

#include "ui/pages/mixing/processing_page.h"

class Box;
class Image;
class ValueBox;
struct SelectionGroup;

// The effects page ("efx", page 4): one effect engine's return strip, its EQ (the same
// section as the input page), the effect choice with its two parameters, and the sends to
// the aux and main outputs. Two popups on the screen choose an effect: the numbered effect
// list and, for a user effect, the list of effect types.

extern const PageDescriptor efx_page;

constexpr int EFX_SEND_COUNT = 8;
// Slot each send box edits: outputs 0-5, main left, main right.
extern const int EFX_SEND_SLOTS[EFX_SEND_COUNT];
constexpr int EFX_POPUP_CELLS = 16;

struct EfxPopup {
  Box* overlay;
  Box* panel;
  Box* cells[EFX_POPUP_CELLS];
  Box* cancel;
  Box* confirm;
  SelectionGroup* group;
};

// The page's parts, for the tests; nullptr until the page is built. It has no nested
// container.
struct EfxParts : ProcessingParts {
  ValueBox* effect;  // the effect box
  Box* choose;       // "选择效果" on the effect box
  Image* edit;       // the edit image on the effect box
  ValueBox* param_a;
  ValueBox* param_b;
  ValueBox* sends[EFX_SEND_COUNT];
  EfxPopup list;   // numbered effects 1..16
  EfxPopup types;  // effect types of a user effect
};
inline const EfxParts* efx_parts() { return static_cast<const EfxParts*>(processing_page_parts(PAGE_EFX)); }
// The engine shown (the last activation's), -1 before the page is built.
inline int efx_engine() { return processing_page_channel(PAGE_EFX); }
// The ParamId the steppers move, -1 when nothing is selected.
inline int32_t efx_selected_param() { return processing_page_selected_param(PAGE_EFX); }
inline bool efx_meters_running() { return processing_page_meters_running(PAGE_EFX); }
// Whether the effect-type popup is writing the effect (slots 40-42) at this moment.
bool efx_writing_effect_type();
