#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>

#include "core/view/flex.h"

class QWidget;

// Geometry of any widget in the tree, as the screens describe it: a size in pixels, in
// percent of the parent's content box or by content; min/max; a flex grow factor; a
// position by align + offset; and the ignore-layout / floating flags. A Box keeps these in
// itself (see ObjClass below); other widgets get a small record attached on first use.
// The parent's layout reads them on every pass (so % sizes and aligns follow each parent
// resize). The bottom of the toolkit: it knows no widget class of its own.

constexpr int32_t COORD_MAX = 0x1FFFFFFF;
constexpr int32_t COORD_PCT_FLAG = 0x20000000;
constexpr int32_t SIZE_CONTENT = 0x40000000;
// `v` percent (0..1000) of the parent's content box.
constexpr int32_t pct(int32_t v) { return COORD_PCT_FLAG | (v & 0xFFFF); }
constexpr bool coord_is_pct(int32_t c) { return c >= 0 && (c & 0x70000000) == COORD_PCT_FLAG; }
constexpr int32_t coord_pct(int32_t c) { return c & 0xFFFF; }
constexpr bool coord_is_px(int32_t c) { return !coord_is_pct(c) && c != SIZE_CONTENT; }

constexpr int32_t BOX_DEFAULT_SIZE = 130;

struct ObjProps {
  int32_t w = SIZE_CONTENT;
  int32_t h = SIZE_CONTENT;
  int32_t min_w = 0;
  int32_t max_w = COORD_MAX;
  int32_t min_h = 0;
  int32_t max_h = COORD_MAX;
  int32_t x = 0;  // offset from the aligned position
  int32_t y = 0;
  uint8_t align = ALIGN_DEFAULT;
  uint8_t grow = 0;
  bool ignore_layout = false;  // placed by align, not by the flex layout; scrolls with the content
  bool floating = false;       // like ignore_layout, and neither scrolls nor counts for the content size
};

// The record of `w` (created for non-Box widgets on first use) / nullptr when it has none.
ObjProps* obj_props(QWidget* w);
const ObjProps* obj_props_find(const QWidget* w);

void obj_set_size(QWidget* w, int32_t width, int32_t height);
void obj_set_width(QWidget* w, int32_t width);
void obj_set_height(QWidget* w, int32_t height);
void obj_set_min_width(QWidget* w, int32_t v);
void obj_set_max_width(QWidget* w, int32_t v);
void obj_set_min_height(QWidget* w, int32_t v);
void obj_set_max_height(QWidget* w, int32_t v);
void obj_set_flex_grow(QWidget* w, uint8_t grow);
void obj_set_pos(QWidget* w, int32_t x, int32_t y);
void obj_set_x(QWidget* w, int32_t x);
void obj_set_y(QWidget* w, int32_t y);
void obj_set_align(QWidget* w, uint8_t align);
// Aligns `w` in its parent's content box with an offset; kept on every parent resize.
void obj_align(QWidget* w, uint8_t align, int32_t x_ofs, int32_t y_ofs);
void obj_center(QWidget* w);
// Places `w` once relative to `base` (any widget of the same window), inner or outer align.
void obj_align_to(QWidget* w, const QWidget* base, uint8_t align, int32_t x_ofs, int32_t y_ofs);
void obj_set_ignore_layout(QWidget* w, bool on);
void obj_set_floating(QWidget* w, bool on);
void obj_set_hidden(QWidget* w, bool hidden);
bool obj_hidden(const QWidget* w);
// Moves `w` to the last / first place among its siblings: drawn on top / below, and
// placed last / first by a flex parent.
void obj_move_foreground(QWidget* w);
void obj_move_background(QWidget* w);

// Children that take part in the tree (the widgets the screens created, in order);
// index < 0 counts from the end. nullptr when out of range.
int obj_child_count(const QWidget* w);
QWidget* obj_child(const QWidget* w, int index);
int obj_index(const QWidget* w);

// Size of `w` by its content (Box: text/image and children plus padding; other widgets:
// their size hint). `for_width` >= 0 gives the width the height is wanted for.
QSize obj_content_size(const QWidget* w, int for_width = -1);
// The widget's own rectangle in its parent (a Box's area, without its extended drawing
// size), and placing it so.
QRect obj_geometry(const QWidget* w);
void obj_set_geometry(QWidget* w, const QRect& r);
// Rectangle in the coordinates of the window (the screen), like every screen coordinate.
QRect obj_coords(const QWidget* w);

// Tells the parent's layout that the geometry props or the content of `w` changed.
void obj_layout_changed(QWidget* w);
// Runs every pending layout pass of `w`'s window now (top-down), as before drawing.
void obj_update_layout(QWidget* w);

// The widget that takes a press at `global` in `root`'s tree: the top-most one under the
// point that accepts input (a Box that is clickable and enabled, or any other widget),
// never one inside `exclude`. Presses on boxes that take no input go there.
QWidget* obj_hit_test(QWidget* root, QPoint global, const QWidget* exclude);

// Marks widgets that belong to the toolkit itself (scroll bars): not children for
// obj_child and the layouts.
void obj_mark_internal(QWidget* w);
// A widget whose descendants hit-test among themselves (the program's screen, which can
// reach beyond its window's rectangle when drawn scaled down); the root of `w`'s hit tests
// is its nearest such ancestor, else its window.
void obj_mark_hit_root(QWidget* w);
QWidget* obj_hit_root(QWidget* w);
bool obj_is_internal(const QWidget* w);

// What these functions ask of a widget class that keeps its geometry record in itself and
// sizes, places and takes presses by rules of its own (Box). The class installs its table
// as it makes its first widget; until then every widget is a plain one.
struct ObjClass {
  // The widget's own record, or nullptr when `w` is not of the class; the other entries
  // are asked only of widgets that are.
  ObjProps* (*props)(const QWidget* w);
  QSize (*content_size)(const QWidget* w, int for_width);
  int32_t (*ext_draw_size)(const QWidget* w);
  bool (*accepts_input)(const QWidget* w);
  // How far the widget's content is scrolled (its children move by minus this).
  QPoint (*scroll_offset)(const QWidget* w);
};
void obj_set_class(const ObjClass* cls);
