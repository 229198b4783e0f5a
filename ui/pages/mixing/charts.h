#pragma once
#include <cstdint>

#include "ui/shell/page.h"

class Box;
class DynamicsGraph;
class GateGraph;
class ValueBox;
struct EditColumn;
struct SelectionGroup;

// The gate and limiter popup of an input channel ("charts", page 17), in the nested
// container of the input page: the gate's switch, envelope graph and threshold; the
// limiter's switch, curve, threshold, ratio, attack and release; its own stepper column,
// whose steps reach the input page and come back here through its encoder forwarding.

extern const PageDescriptor charts_page;

constexpr int CHARTS_BOX_COUNT = 5;  // gate threshold, limiter threshold, ratio, attack, release
extern const int CHARTS_BOX_SLOTS[CHARTS_BOX_COUNT];

struct ChartsParts {
  Box* panel;
  Box* close;
  Box* gate_switch;
  GateGraph* gate;
  Box* limiter_switch;
  DynamicsGraph* curve;
  ValueBox* boxes[CHARTS_BOX_COUNT];
  EditColumn* column;
  SelectionGroup* group;
};
// nullptr until the popup was first opened.
const ChartsParts* charts_parts();
int32_t charts_selected_param();
