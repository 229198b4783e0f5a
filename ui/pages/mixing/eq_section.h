#pragma once
#include <cstdint>

#include "core/base/param_id.h"

class Box;
class BandBox;
class EqGraph;
class Image;
struct EqPoint;

// The EQ part shared by the processing pages: the back image, "复位", "直通", the EQ curve
// graph and the band boxes ("高通", "低通", bands 1..4, or 1..7 on an output bus). A
// channel's EQ occupies consecutive slots of its record, starting with the bypass word; the
// section works on offsets into that block, so every record with the same block shares it.
//
// Offsets: 0 bypass, 2/3 high-pass shape/frequency, 4/5 low-pass shape/frequency,
// 6 + 4b .. 9 + 4b band b (type, frequency, gain, Q). "复位" sets the block's first
// reset_slots words to their defaults (input channels and effect engines: 0..25, four words
// after the bands included).

constexpr int EQ_BAND_BOXES = 6;  // of a four-band section
constexpr int EQ_MAX_BANDS = 7;
constexpr int EQ_HIGHPASS_BOX = 0, EQ_LOWPASS_BOX = 1, EQ_FIRST_BAND_BOX = 2;
constexpr int EQ_BLOCK_SLOTS = 26;

struct EqControls {
  Image* back = nullptr;
  Box* reset = nullptr;
  Box* bypass = nullptr;
  EqGraph* graph = nullptr;
  BandBox* bands[EQ_FIRST_BAND_BOX + EQ_MAX_BANDS] = {};
  int band_count = 4;
  int reset_slots = EQ_BLOCK_SLOTS;
  ParamId first = 0;  // the bypass word of the record shown
  // A dragged graph point selects its band box through the page (its selection group).
  void (*select_box)(BandBox* box, void* user) = nullptr;
  void* user = nullptr;
};

// The upper row (`height` of `left`): back, "复位", "直通" and the graph with its first
// points, the bands in equal steps on a logarithmic scale from 50 Hz.
void eq_section_build_upper(EqControls* eq, Box* left, int32_t height);
// The band boxes in a row half as high as `column`, sharing its width.
void eq_section_build_bands(EqControls* eq, Box* column);
// One band box, as wide as its content but at least `min_width`, for a page that lays the
// boxes out itself (it stores them in `bands`).
BandBox* eq_section_band_box(Box* parent, int32_t min_width);
void eq_section_set_texts(EqControls* eq);
// Shows a value of the block (offset as above); false when the offset is not shown here.
bool eq_section_show(EqControls* eq, int offset, ParamId id, uint16_t value);
// The offset a band box row edits (frequency on row 0, a filter's shape on rows 1 and 2).
int eq_section_row_offset(int box_index, int row);
// Index of a band box of the section, or -1.
int eq_section_box_index(const EqControls* eq, const Box* box);
// Whether the edit icon is offered on a band box row (not on a filter's shape rows).
bool eq_section_icon_allowed(const EqControls* eq, Box* control);
