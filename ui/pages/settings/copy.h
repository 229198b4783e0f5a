#pragma once
#include "ui/shell/page.h"

class Box;
class DropDown;
class Label;

// The copy sub-page ("set_copy", page 9): an input section (source channel 1..8, ticked
// target channels, a copy button) and an output section (buses AUX1..4 and AUX5/6). A copy
// is ordinary parameter writes (core/tools/channel_copy); the section says "复制完成！"
// once the device has acknowledged all of them.

extern const PageDescriptor copy_page;

enum CopySection { COPY_INPUTS, COPY_OUTPUTS, COPY_SECTIONS };

// ---- for the tests and the pictures (nullptr until the page was built) ----
DropDown* copy_source(int section);
Box* copy_target(int section, int index);
Box* copy_button(int section);
Label* copy_status(int section);
