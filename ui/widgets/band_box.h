#pragma once
#include <cstdint>

#include "core/view/tile_geometry.h"
#include "ui/toolkit/box.h"

// A checkable tile with a title strip and three rows below it, one per value of an EQ
// band (frequency, gain, Q) or of a filter (frequency, family, slope). A press on a row
// selects it; the click then reaches the owner like any box's.

constexpr size_t BAND_BOX_TEXT_SIZE = 16;  // 15 bytes and the terminator
constexpr int BAND_BOX_ROWS = 3;

struct BandBoxState {
  char title[BAND_BOX_TEXT_SIZE];
  char rows[BAND_BOX_ROWS][BAND_BOX_TEXT_SIZE];
  Area title_area;  // screen coordinates, as last drawn
  Area row_areas[BAND_BOX_ROWS];
  int32_t selected;  // -1: none
};

class BandBox : public Box {
 public:
  explicit BandBox(QWidget* parent);
  BandBoxState state{};

 protected:
  void draw_main(QPainter& painter) override;
  void class_event(Event* event) override;
};

BandBox* band_box_create(QWidget* parent);
// Functions on something other than a band box do nothing (getters: -1, zeros).
void band_box_set_title(Box* box, const char* text);          // at most 15 bytes are kept
void band_box_set_row(Box* box, int row, const char* text);   // rows 0..2; others ignored
int band_box_selected_row(Box* box);                          // -1, 0, 1 or 2
void band_box_select_row(Box* box, int row);                  // < 0 clears, > 2 selects row 2
// The row's rectangle on the screen, as drawn (kept current when the box has moved
// since); the box's own rectangle for another row number.
Area band_box_row_area(Box* box, int row);
BandBox* band_box_cast(QWidget* w);
