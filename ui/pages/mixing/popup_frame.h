#pragma once
#include <cstdint>

class Box;

// The frame of the dynamics popups that live in a processing page's nested container:
// the popup page becomes a dimmed overlay over its host, holding a centred black panel
// with a green glow and a round close button at its top-left corner. The close button
// hides the nested container (the popup stays current in it, only hidden) and then calls
// the popup back.

struct PopupFrame {
  Box* panel;
  Box* close;
};

PopupFrame popup_frame_build(Box* page, void (*on_close)(Box* page));

// Pieces the dynamics popups share.
class DynamicsGraph;
class Label;
class ValueBox;
class QWidget;
struct EditColumn;

// A transparent, unclickable container.
Box* popup_plain_box(QWidget* parent, int32_t width, int32_t height);
// A section header: its title in font_24 and the section's on/off switch, centred.
Box* popup_header(Box* column, Label** title, Box** on_switch);
// A centred row of value boxes, 80 px high.
Box* popup_box_row(Box* column, int32_t width);
// A value box filling its row's height and growing.
ValueBox* popup_value_box(Box* row, const char* initial);
// The limiter curve over -80 .. 10 dB on both axes, in yellow, 100 % wide and growing.
DynamicsGraph* popup_limiter_curve(Box* column);
// The stepper column at the panel's right: at most 100 px wide, its block 70 % high.
EditColumn* popup_stepper(Box* panel);
