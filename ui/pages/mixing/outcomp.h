#pragma once
#include <cstdint>

#include "ui/shell/page.h"

class Box;
class DynamicsGraph;
class ValueBox;
struct EditColumn;
struct SelectionGroup;

// The limiter popup of an output bus ("outcomp", page 18), in the nested container of
// the output page: the limiter's switch, its curve, threshold, ratio, attack and release,
// and its own stepper column, whose steps reach the output page and come back here
// through its encoder forwarding.

extern const PageDescriptor outcomp_page;

constexpr int OUTCOMP_BOX_COUNT = 4;  // threshold, ratio, attack, release
extern const int OUTCOMP_BOX_SLOTS[OUTCOMP_BOX_COUNT];

struct OutcompParts {
  Box* panel;
  Box* close;
  Box* limiter_switch;
  DynamicsGraph* curve;
  ValueBox* boxes[OUTCOMP_BOX_COUNT];
  EditColumn* column;
  SelectionGroup* group;
};
// nullptr until the popup was first opened.
const OutcompParts* outcomp_parts();
int32_t outcomp_selected_param();
