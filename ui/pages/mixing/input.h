#pragma once
#include <cstdint>

#include "ui/pages/mixing/processing_page.h"

class Box;
class BandBox;
class ValueBox;

// The input channel page ("input", page 2): one input channel's preamp, balance, phase,
// ten sends, four-band EQ with high- and low-pass filters on a graph, EQ reset and bypass,
// and its full strip. A control is selected, then stepped ("+", "-", the arrow column,
// the encoder) or typed through the edit icon. The gate/limiter popup (page 17) lives in
// a nested container of this page.

extern const PageDescriptor input_page;

constexpr int INPUT_SEND_COUNT = 10;
constexpr int INPUT_BAND_BOXES = 6;  // "高通", "低通", bands 1..4
// Slot each send box edits, in the order shown (outputs 0-4; output 5, effects 0 and 1,
// main left, main right).
extern const int INPUT_SEND_SLOTS[INPUT_SEND_COUNT];

// The page's parts, for the panel keys and the tests; nullptr until the page is built.
// Its nested container holds page 17.
struct InputParts : ProcessingParts {
  BandBox* bands[INPUT_BAND_BOXES];
  Box* dynamics;  // "噪声门／限幅"
  ValueBox* preamp;
  ValueBox* balance;
  ValueBox* phase;
  ValueBox* sends[INPUT_SEND_COUNT];
};
inline const InputParts* input_parts() { return static_cast<const InputParts*>(processing_page_parts(PAGE_INPUT)); }
// The channel shown (the last activation's), -1 before the page is built.
inline int input_channel() { return processing_page_channel(PAGE_INPUT); }
// The ParamId the steppers move, -1 when nothing is selected.
inline int32_t input_selected_param() { return processing_page_selected_param(PAGE_INPUT); }
// Whether the meter timers run.
inline bool input_meters_running() { return processing_page_meters_running(PAGE_INPUT); }
