#pragma once
#include <cstdint>

#include "ui/pages/mixing/processing_page.h"

class Box;
class BandBox;
class Image;
class ValueBox;

// The output bus page ("output", page 3): one aux or main bus's seven-band EQ with high-
// and low-pass filters on a graph, EQ reset and bypass, delay, polarity and frequency
// shift, and its strip. Editing works as on the input page: select, then step or type.
// The bus limiter popup (page 18) lives in a nested container of this page.

extern const PageDescriptor output_page;

constexpr int OUTPUT_BAND_BOXES = 9;  // "高通", "低通", bands 1..7
constexpr int OUTPUT_EQ_BANDS = 7;

// The page's parts, for the panel keys and the tests; nullptr until the page is built.
// Its nested container holds page 18.
struct OutputParts : ProcessingParts {
  BandBox* bands[OUTPUT_BAND_BOXES];
  Box* band_row;  // the horizontally scrolling row of bands 1..7
  Box* arrow_bar;
  Image* arrows[2];  // left, right
  ValueBox* delay;
  ValueBox* phase;
  ValueBox* shift;
  Box* limiter;  // "限幅"
};
inline const OutputParts* output_parts() { return static_cast<const OutputParts*>(processing_page_parts(PAGE_OUTPUT)); }
// The bus shown (the last activation's), -1 before the page is built.
inline int output_bus() { return processing_page_channel(PAGE_OUTPUT); }
// The ParamId the steppers move, -1 when nothing is selected.
inline int32_t output_selected_param() { return processing_page_selected_param(PAGE_OUTPUT); }
inline bool output_meters_running() { return processing_page_meters_running(PAGE_OUTPUT); }
