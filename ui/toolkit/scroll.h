#pragma once
#include <QPoint>
#include <QRect>
#include <cstdint>

class Box;
class QWidget;

// Scrolling of a box's content: children are shifted by the box's scroll offset, within
// the bounds the layout reports after each pass. A drag on a child that does not keep the
// drag to itself scrolls the nearest box that can move that way (the press handling asks
// scroll_find); on release the content keeps moving and slows down (throw). Scroll bars
// show by mode; scroll_to_view and friends can animate (ease-out, 200..400 ms).

enum Dir : uint8_t {
  DIR_NONE = 0x00,
  DIR_LEFT = 0x01,
  DIR_RIGHT = 0x02,
  DIR_TOP = 0x04,
  DIR_BOTTOM = 0x08,
  DIR_HOR = DIR_LEFT | DIR_RIGHT,
  DIR_VER = DIR_TOP | DIR_BOTTOM,
  DIR_ALL = DIR_HOR | DIR_VER,
};

enum ScrollbarMode : uint8_t {
  SCROLLBAR_MODE_OFF,     // never
  SCROLLBAR_MODE_ON,      // always, on the axes the content overflows
  SCROLLBAR_MODE_ACTIVE,  // while scrolling
  SCROLLBAR_MODE_AUTO,    // when the content overflows
};

constexpr uint32_t SCROLL_ANIM_MIN_MS = 200;
constexpr uint32_t SCROLL_ANIM_MAX_MS = 400;
// A drag of more than this many px (since the press) scrolls.
constexpr int SCROLL_LIMIT = 10;
// A throw moves the content once per step; its speeds are in px per step.
constexpr uint32_t SCROLL_THROW_STEP_MS = 30;
constexpr int SCROLL_THROW_PERCENT = 10;  // speed lost per step of a throw
constexpr int SCROLLBAR_WIDTH = 4;
constexpr int SCROLLBAR_INSET = 3;

void scroll_set_dir(Box* box, uint8_t dir);
void scroll_set_bar_mode(Box* box, uint8_t mode);

int32_t scroll_x(const Box* box);
int32_t scroll_y(const Box* box);
// How far the content can still move to show more on that side (<= 0: nothing hidden).
int32_t scroll_left(const Box* box);
int32_t scroll_right(const Box* box);
int32_t scroll_top(const Box* box);
int32_t scroll_bottom(const Box* box);

// Moves the content by (dx, dy): positive dx shows more on the left. Bounded to the content.
void scroll_by(Box* box, int32_t dx, int32_t dy, bool anim);
void scroll_to(Box* box, int32_t x, int32_t y, bool anim);
// Scrolls the parents of `child` just enough that it lies in their content box.
void scroll_to_view(QWidget* child, bool anim);
// Stops animations and throws of the box.
void scroll_stop(Box* box);

// For Pressable: the box a drag of `sum` (since the press) on `from` scrolls, or nullptr.
Box* scroll_find(QWidget* from, QPoint sum, uint8_t* axis);
void scroll_drag_begin(Box* box);
void scroll_drag(Box* box, uint8_t axis, QPoint delta);
// `velocity` in px per SCROLL_THROW_STEP_MS; zero ends the scroll at once.
void scroll_drag_end(Box* box, uint8_t axis, QPoint velocity);

// Called by the layout after it placed the children of `box`, with the bounding box of
// those that scroll (unscrolled, relative to the content box; null: none). An offset
// beyond the end comes back.
void scroll_layout_done(Box* box, const QRect& bounds);
