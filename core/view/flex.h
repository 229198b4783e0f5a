#pragma once
#include <cstdint>

// Flex placement arithmetic, free of any widget: containers and items in, child
// rectangles out. FlexLayout feeds it from the widget tree; tests feed it tables.
//
// Semantics (those the pages are written against):
// - Items are placed in tracks (rows of a row flow, columns of a column flow). Without
//   wrap there is one track; with wrap a track ends before the item that would overflow
//   the main size, and an item larger than the whole main size gets a track of its own.
// - A growing item takes no main size of its own; the growing items of a track share
//   what the fixed items and the gaps leave, in proportion to their grow factors, each
//   clamped to its min/max (clamped items leave the share to the others).
// - main_place spreads the items of a track along the main axis; cross_place aligns each
//   item inside its track, whose cross size is that of its largest item; track_place
//   spreads the tracks over the cross axis (ignored when the cross size is content).
// - space-between/around/evenly with one item act as center.
// - Reverse flows take the items from the last to the first.

enum FlexFlowBits : uint8_t {
  FLEX_COLUMN_BIT = 0x01,
  FLEX_WRAP_BIT = 0x04,
  FLEX_REVERSE_BIT = 0x08,
};

enum FlexFlow : uint8_t {
  FLEX_FLOW_ROW = 0x00,
  FLEX_FLOW_COLUMN = FLEX_COLUMN_BIT,
  FLEX_FLOW_ROW_WRAP = FLEX_WRAP_BIT,
  FLEX_FLOW_ROW_REVERSE = FLEX_REVERSE_BIT,
  FLEX_FLOW_ROW_WRAP_REVERSE = FLEX_WRAP_BIT | FLEX_REVERSE_BIT,
  FLEX_FLOW_COLUMN_WRAP = FLEX_COLUMN_BIT | FLEX_WRAP_BIT,
  FLEX_FLOW_COLUMN_REVERSE = FLEX_COLUMN_BIT | FLEX_REVERSE_BIT,
  FLEX_FLOW_COLUMN_WRAP_REVERSE = FLEX_COLUMN_BIT | FLEX_WRAP_BIT | FLEX_REVERSE_BIT,
};

enum FlexAlign : uint8_t {
  FLEX_ALIGN_START,
  FLEX_ALIGN_END,
  FLEX_ALIGN_CENTER,
  FLEX_ALIGN_SPACE_EVENLY,
  FLEX_ALIGN_SPACE_AROUND,
  FLEX_ALIGN_SPACE_BETWEEN,
};

struct FlexContainer {
  uint8_t flow = FLEX_FLOW_ROW;
  FlexAlign main_place = FLEX_ALIGN_START;
  FlexAlign cross_place = FLEX_ALIGN_START;
  FlexAlign track_place = FLEX_ALIGN_START;
  int32_t row_gap = 0;     // between rows (vertical gap)
  int32_t column_gap = 0;  // between columns (horizontal gap)
  int32_t content_w = 0;   // the container's content box
  int32_t content_h = 0;
  // The container's own width/height follows its content: no wrap along that axis, and
  // tracks start at the start of a content-sized cross axis.
  bool w_content = false;
  bool h_content = false;
};

struct FlexItem {
  int32_t w = 0;  // resolved size; the main size of a growing item is not used
  int32_t h = 0;
  uint8_t grow = 0;
  int32_t min_main = 0;           // clamp of a grown main size
  int32_t max_main = 0x1FFFFFFF;
  bool skip = false;  // hidden, ignoring the layout or floating: not placed, takes no room
};

// Relative to the container's content box.
struct FlexRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
};

// Places `count` items; out[i] is item i's rectangle (skipped items: position 0, own size).
void flex_place(const FlexContainer& container, const FlexItem* items, int count, FlexRect* out);

// The content box the items need: the widest track's fixed main size (growing items count
// with their minimum), and the tracks' cross sizes with their gaps.
void flex_content_size(const FlexContainer& container, const FlexItem* items, int count, int32_t* w,
                       int32_t* h);

// Start offset and extra gap that `place` gives `count` items of `content` size in `room`.
void flex_place_content(FlexAlign place, int32_t room, int32_t content, int32_t count, int32_t* start,
                        int32_t* gap);

// ---- Alignment of a child inside its parent's content box (align + offset) ----
enum Align : uint8_t {
  ALIGN_DEFAULT = 0,  // top left
  ALIGN_TOP_LEFT,
  ALIGN_TOP_MID,
  ALIGN_TOP_RIGHT,
  ALIGN_BOTTOM_LEFT,
  ALIGN_BOTTOM_MID,
  ALIGN_BOTTOM_RIGHT,
  ALIGN_LEFT_MID,
  ALIGN_RIGHT_MID,
  ALIGN_CENTER,
  // Outside a base object (for align_to).
  ALIGN_OUT_TOP_LEFT,
  ALIGN_OUT_TOP_MID,
  ALIGN_OUT_TOP_RIGHT,
  ALIGN_OUT_BOTTOM_LEFT,
  ALIGN_OUT_BOTTOM_MID,
  ALIGN_OUT_BOTTOM_RIGHT,
  ALIGN_OUT_LEFT_TOP,
  ALIGN_OUT_LEFT_MID,
  ALIGN_OUT_LEFT_BOTTOM,
  ALIGN_OUT_RIGHT_TOP,
  ALIGN_OUT_RIGHT_MID,
  ALIGN_OUT_RIGHT_BOTTOM,
};

// Top-left corner of a w x h child aligned in a box of bw x bh at (bx, by), plus the offset.
// Inner aligns place inside the box, outer ones next to it.
void align_place(uint8_t align, int32_t bx, int32_t by, int32_t bw, int32_t bh, int32_t w, int32_t h,
                 int32_t ofs_x, int32_t ofs_y, int32_t* x, int32_t* y);
