/*
 * Checks the geometry that the flex layout gives to children of a Box, against numbers worked out
 * by hand from padding, border, gap and percentages. Tests build a small tree, call layout(), then
 * compare rectangles relative to the parent. Several then change a size, text, visibility or order
 * and lay out again, to prove that earlier results are not kept. Sizes that depend on a font are
 * compared with the label's own content size instead of fixed numbers.
 */
#include <gtest/gtest.h>

#include "support/ui_screen.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/flex_layout.h"
#include "ui/toolkit/label.h"

namespace {

using FlexLayoutTest = ScreenTest;

// Sets a size but no position, because the parent's flow or a later align decides that. Width and
// height may also be coded sizes such as pct().
Box* child(Box* parent, int32_t w, int32_t h) {
  Box* b = new Box(parent);
  obj_set_size(b, w, h);
  return b;
}

TEST_F(FlexLayoutTest, PixelPercentContentAndGrowSizesInsidePaddingAndBorder) {
  Box* row = new Box(screen);
  obj_set_size(row, 600, 200);
  obj_set_pos(row, 40, 30);
  row->set_pad_all(10);
  row->set_border_width(2);
  row->set_pad_column(8);
  row->set_flex_flow(FLEX_FLOW_ROW);
  Box* px = child(row, 100, 50);
  Box* percent = child(row, pct(25), pct(50));
  Label* text = new Label(row, "content");
  Box* grower = child(row, 10, pct(100));
  obj_set_flex_grow(grower, 1);
  layout();
  // Content box: 600 - 2 * (10 + 2) = 576 wide, 176 high, at (12, 12).
  EXPECT_EQ(obj_geometry(px), QRect(12, 12, 100, 50));
  // The x offset is px's width plus the gap, 100 + 8. Percentages count from the content box: 25%
  // of 576 is 144 and 50% of 176 is 88.
  EXPECT_EQ(obj_geometry(percent), QRect(12 + 108, 12, 144, 88));
  const QRect t = obj_geometry(text);
  EXPECT_EQ(t.topLeft(), QPoint(12 + 108 + 152, 12));
  EXPECT_EQ(t.size(), text->content_size());
  // QRect::right() is left + width - 1, hence the + 1 before the gap of 8. The grower drops its
  // set width of 10 and runs to the end of the content box.
  EXPECT_EQ(obj_geometry(grower), QRect(t.right() + 1 + 8, 12, 576 - (t.right() + 1 + 8 - 12), 176));
  // Screen position: the row's own (40, 30) plus the 12 px of border and padding.
  EXPECT_EQ(obj_coords(px).topLeft(), QPoint(52, 42));
}

TEST_F(FlexLayoutTest, PercentSizesAndAlignsFollowEveryParentResize) {
  Box* panel = new Box(screen);
  obj_set_size(panel, 400, 300);
  panel->set_pad_all(5);
  panel->set_flex_flow(FLEX_FLOW_COLUMN);
  Box* a = child(panel, pct(50), 40);
  Box* hidden = child(panel, 100, 100);
  hidden->set_hidden(true);
  Box* b = child(panel, pct(100), 40);
  Box* floating = child(panel, 60, 30);
  // Floating and layout-ignoring children leave the flow and are placed by obj_align within the
  // content box, here 390 x 290 at (5, 5).
  obj_set_floating(floating, true);
  obj_align(floating, ALIGN_BOTTOM_RIGHT, -5, -5);
  Box* ignoring = child(panel, 20, 20);
  obj_set_ignore_layout(ignoring, true);
  obj_align(ignoring, ALIGN_CENTER, 0, 0);
  layout();
  EXPECT_EQ(obj_geometry(a), QRect(5, 5, 195, 40));
  EXPECT_EQ(obj_geometry(b), QRect(5, 45, 390, 40));  // the hidden child takes no room
  EXPECT_EQ(obj_geometry(floating), QRect(5 + 390 - 60 - 5, 5 + 290 - 30 - 5, 60, 30));
  EXPECT_EQ(obj_geometry(ignoring), QRect(5 + 195 - 10, 5 + 145 - 10, 20, 20));
  obj_set_size(panel, 600, 500);
  layout();
  EXPECT_EQ(obj_geometry(a).width(), 295);
  EXPECT_EQ(obj_geometry(b).width(), 590);
  // The content box is now 590 x 490, and the offset of -5 still holds from the new corner, giving
  // (530, 460).
  EXPECT_EQ(obj_geometry(floating).topLeft(), QPoint(5 + 590 - 65, 5 + 490 - 35));
  hidden->set_hidden(false);
  layout();
  EXPECT_EQ(obj_geometry(b).top(), 5 + 40 + 100);
}

TEST_F(FlexLayoutTest, ContentSizedBoxesGrowWithTheirChildren) {
  Box* bar = new Box(screen);
  obj_set_size(bar, SIZE_CONTENT, SIZE_CONTENT);
  bar->set_pad_all(6);
  bar->set_pad_column(4);
  bar->set_flex_flow(FLEX_FLOW_ROW);
  bar->set_flex_align(FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER);
  Label* l1 = new Label(bar, "A");
  Box* fixed = child(bar, 40, 40);
  layout();
  const QSize l1_size = l1->content_size();
  // The 12 is the padding of 6 on both sides. The height follows the 40 px box, the taller child.
  EXPECT_EQ(obj_geometry(bar).size(), QSize(12 + l1_size.width() + 4 + 40, 12 + 40));
  // A new text alters the label's content size, and that has to pass up to the bar, whose width
  // depends on it.
  l1->set_text("A much longer text than before");
  layout();
  EXPECT_EQ(obj_geometry(bar).width(), 12 + l1->content_size().width() + 4 + 40);
  EXPECT_GT(l1->content_size().width(), l1_size.width());
  // Centred in the 40-px track.
  EXPECT_EQ(obj_geometry(l1).top(), 6 + (40 - l1_size.height()) / 2);
  (void)fixed;
}

TEST_F(FlexLayoutTest, MinMaxAndWrappedTextHeights) {
  Box* col = new Box(screen);
  obj_set_size(col, 300, SIZE_CONTENT);
  col->set_flex_flow(FLEX_FLOW_COLUMN);
  Box* clamped = child(col, pct(100), 10);
  // Limits win over the set size: 100% of 300 is cut to 120, and the height of 10 is raised to 35.
  obj_set_max_width(clamped, 120);
  obj_set_min_height(clamped, 35);
  Label* wrapped = new Label(col, "one two three four five six seven eight nine ten eleven twelve thirteen");
  obj_set_width(wrapped, 100);
  Label* one_line = new Label(col, "one");
  layout();
  EXPECT_EQ(obj_geometry(clamped).size(), QSize(120, 35));
  EXPECT_EQ(obj_geometry(wrapped).width(), 100);
  EXPECT_GE(obj_geometry(wrapped).height(), 3 * obj_geometry(one_line).height());
  // The column has no padding or gap, so its height is the plain sum of its three children.
  EXPECT_EQ(obj_geometry(col).height(),
            35 + obj_geometry(wrapped).height() + obj_geometry(one_line).height());
}

TEST_F(FlexLayoutTest, ForegroundChangesTheOrderAndPlainParentsGetALayout) {
  Box* root = new Box(screen);  // the screen is a plain widget
  obj_set_size(root, pct(100), pct(100));
  root->set_flex_flow(FLEX_FLOW_ROW);
  Box* first = child(root, 100, 10);
  Box* second = child(root, 50, 10);
  layout();
  EXPECT_EQ(obj_geometry(root), QRect(0, 0, 1280, 800));
  EXPECT_EQ(obj_geometry(second).left(), 100);
  // Child order is both stacking order and flow order, so bringing a child to the front moves it
  // to the end of the row.
  obj_move_foreground(first);
  layout();
  EXPECT_EQ(obj_geometry(second).left(), 0);
  EXPECT_EQ(obj_geometry(first).left(), 50);
  // A negative index counts from the end, so -1 is the last child.
  EXPECT_EQ(obj_child(root, -1), first);
  EXPECT_EQ(obj_index(second), 0);
  screen->resize(1000, 600);
  layout();
  EXPECT_EQ(obj_geometry(root).size(), QSize(1000, 600));
  // Layout requests posted by the changes are handled by Qt's own event processing too.
  obj_set_width(second, 70);
  // No layout() call here on purpose: the width change has to post a request that the event loop
  // carries out by itself.
  QCoreApplication::processEvents();
  EXPECT_EQ(obj_geometry(first).left(), 70);
}

}  // namespace
