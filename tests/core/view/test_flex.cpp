/*
 * Checks how flex containers place and measure their children, how a child is aligned to a box,
 * and how animation paths run between two values. Small builders assemble a container and its
 * items, a table pairs them with the expected rectangles, and one loop runs flex_place over every
 * row. flex_content_size is tested on the same kind of input, but returns the size the content
 * needs. The remaining tests call align_place and anim_path_value directly. All expected numbers
 * are whole pixels or steps, so rounding is part of what is tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/view/anim.h"
#include "core/view/flex.h"

namespace {

struct Case {
  const char* name;
  FlexContainer container;
  std::vector<FlexItem> items;
  std::vector<FlexRect> expected;  // one per item; skipped items are not compared
};

// Sets the same gap in both directions, so a case can switch to a column flow without choosing
// which gap applies. w_content and h_content aren't set here and keep the defaults of
// FlexContainer; content_sized changes them.
FlexContainer row(int32_t w, int32_t h, FlexAlign main = FLEX_ALIGN_START, FlexAlign cross = FLEX_ALIGN_START,
                  FlexAlign track = FLEX_ALIGN_START, int32_t gap = 10, uint8_t flow = FLEX_FLOW_ROW) {
  FlexContainer c;
  c.flow = flow;
  c.main_place = main;
  c.cross_place = cross;
  c.track_place = track;
  c.row_gap = gap;
  c.column_gap = gap;
  c.content_w = w;
  c.content_h = h;
  return c;
}

FlexItem fixed(int32_t w, int32_t h) {
  FlexItem it;
  it.w = w;
  it.h = h;
  return it;
}

// The default maximum is far larger than any container in these tests, so it never limits growth.
// In a column flow the h argument also serves as the width: grow(1, 100) comes out 100 wide and as
// high as the free room allows.
FlexItem grow(uint8_t g, int32_t h, int32_t min_main = 0, int32_t max_main = 0x1FFFFFFF) {
  FlexItem it;
  it.h = h;
  it.w = h;  // a column item's main size: unused while growing
  it.grow = g;
  it.min_main = min_main;
  it.max_main = max_main;
  return it;
}

// Keeps a real size on the skipped item, so that counting it by mistake would move its neighbours
// or enlarge the content.
FlexItem hidden(int32_t w, int32_t h) {
  FlexItem it = fixed(w, h);
  it.skip = true;
  return it;
}

// Works on its own copy of the container, so it can wrap a row(...) call inside a table entry.
FlexContainer content_sized(FlexContainer c, bool w, bool h) {
  c.w_content = w;
  c.h_content = h;
  return c;
}

// The widths add up to 180, and two gaps of 10 make 200, which leaves 100 free in a row of 300.
// The tallest item makes the track 40 high. Most of the main and cross alignment cases build on
// these numbers.
const std::vector<FlexItem> kThree = {fixed(50, 20), fixed(60, 30), fixed(70, 40)};

// Spacing shares the room left after the gaps and adds it to them. With 100 free, space-around
// gives each item 100 / 3 = 33 and puts half, 16, in front: the second item starts at 16 + 50 + 10
// + 33 = 109. Space-evenly uses 100 / 4 = 25, so the second starts at 25 + 50 + 10 + 25 = 110.
// Cross centring works inside the track, and an odd track of 31 counts as 32, so an item 20 high
// sits at (32 - 20) / 2 = 6.
std::vector<Case> cases() {
  // Growing items share what fixed items and gaps leave: 300 - 50 - 20 = 230 split 1:2 gives 76,
  // and the later item takes the remaining 154. An item that hits a limit is fixed there and the
  // rest is shared again: with a minimum of 200, 290 - 200 = 90 goes to the other. Wrapping counts
  // gaps too: 80 + 10 + 80 = 170 fits into 200, a third item would need 260 and breaks. Reversed
  // flows place the last item first, so in wrap reverse item 0 ends up in the second track, at 20
  // + 10 = 30.
  return {
      {"row start", row(300, 100), kThree, {{0, 0, 50, 20}, {60, 0, 60, 30}, {130, 0, 70, 40}}},
      {"row center", row(300, 100, FLEX_ALIGN_CENTER), kThree, {{50, 0, 50, 20}, {110, 0, 60, 30}, {180, 0, 70, 40}}},
      {"row end", row(300, 100, FLEX_ALIGN_END), kThree, {{100, 0, 50, 20}, {160, 0, 60, 30}, {230, 0, 70, 40}}},
      {"space between: last item ends at the edge",
       row(300, 100, FLEX_ALIGN_SPACE_BETWEEN),
       kThree,
       {{0, 0, 50, 20}, {110, 0, 60, 30}, {230, 0, 70, 40}}},
      {"space around: half a share at the ends",
       row(300, 100, FLEX_ALIGN_SPACE_AROUND),
       kThree,
       {{16, 0, 50, 20}, {109, 0, 60, 30}, {212, 0, 70, 40}}},
      {"space evenly: equal shares at the ends and between",
       row(300, 100, FLEX_ALIGN_SPACE_EVENLY),
       kThree,
       {{25, 0, 50, 20}, {110, 0, 60, 30}, {205, 0, 70, 40}}},
      {"one item with space-between is centred",
       row(300, 100, FLEX_ALIGN_SPACE_BETWEEN),
       {fixed(100, 20)},
       {{100, 0, 100, 20}}},
      {"cross center inside the track (the tallest item), track at the start",
       row(300, 100, FLEX_ALIGN_START, FLEX_ALIGN_CENTER),
       kThree,
       {{0, 10, 50, 20}, {60, 5, 60, 30}, {130, 0, 70, 40}}},
      {"cross center with the track centred in the container",
       row(300, 100, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER),
       kThree,
       {{0, 40, 50, 20}, {60, 35, 60, 30}, {130, 30, 70, 40}}},
      {"cross center rounds an odd track up to even",
       row(300, 100, FLEX_ALIGN_START, FLEX_ALIGN_CENTER),
       {fixed(50, 20), fixed(50, 31)},
       {{0, 6, 50, 20}, {60, 0, 50, 31}}},
      {"cross end", row(300, 100, FLEX_ALIGN_START, FLEX_ALIGN_END), kThree,
       {{0, 20, 50, 20}, {60, 10, 60, 30}, {130, 0, 70, 40}}},
      {"content-sized cross: track place is ignored",
       content_sized(row(300, 100, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_END), false, true),
       {fixed(50, 20)},
       {{0, 0, 50, 20}}},
      {"grow shares the rest 1:2, the remainder to the later item",
       row(300, 50),
       {fixed(50, 20), grow(1, 20), grow(2, 20)},
       {{0, 0, 50, 20}, {60, 0, 76, 20}, {146, 0, 154, 20}}},
      {"a growing item held at its max leaves the rest to the other",
       row(300, 50),
       {grow(1, 20, 0, 50), grow(1, 20)},
       {{0, 0, 50, 20}, {60, 0, 240, 20}}},
      {"a growing item held at its min",
       row(300, 50),
       {grow(1, 20, 200), grow(3, 20)},
       {{0, 0, 200, 20}, {210, 0, 90, 20}}},
      {"grow with main place end: the track is full, so it starts at 0",
       row(300, 50, FLEX_ALIGN_END),
       {fixed(100, 20), grow(1, 20)},
       {{0, 0, 100, 20}, {110, 0, 190, 20}}},
      {"hidden items take no room and no gap",
       row(300, 50),
       {fixed(50, 20), hidden(500, 500), fixed(50, 20)},
       {{0, 0, 50, 20}, {0, 0, 0, 0}, {60, 0, 50, 20}}},
      {"row reverse takes the last item first",
       row(300, 100, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 10, FLEX_FLOW_ROW_REVERSE),
       kThree,
       {{150, 0, 50, 20}, {80, 0, 60, 30}, {0, 0, 70, 40}}},
      {"wrap breaks before the item that overflows",
       row(200, 200, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 10, FLEX_FLOW_ROW_WRAP),
       {fixed(80, 20), fixed(80, 20), fixed(80, 20), fixed(80, 25)},
       {{0, 0, 80, 20}, {90, 0, 80, 20}, {0, 30, 80, 20}, {90, 30, 80, 25}}},
      {"wrap keeps an item that ends exactly on the edge",
       row(200, 200, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 10, FLEX_FLOW_ROW_WRAP),
       {fixed(95, 20), fixed(95, 20)},
       {{0, 0, 95, 20}, {105, 0, 95, 20}}},
      {"wrap with track place space-between",
       row(200, 200, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_SPACE_BETWEEN, 10, FLEX_FLOW_ROW_WRAP),
       {fixed(80, 20), fixed(80, 20), fixed(80, 20)},
       {{0, 0, 80, 20}, {90, 0, 80, 20}, {0, 180, 80, 20}}},
      {"an item wider than the container gets a track of its own",
       row(100, 200, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 10, FLEX_FLOW_ROW_WRAP),
       {fixed(150, 20), fixed(40, 20), fixed(40, 20)},
       {{0, 0, 150, 20}, {0, 30, 40, 20}, {50, 30, 40, 20}}},
      {"a content-sized main axis does not wrap",
       content_sized(row(100, 200, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 10, FLEX_FLOW_ROW_WRAP),
                     true, false),
       {fixed(80, 20), fixed(80, 20)},
       {{0, 0, 80, 20}, {90, 0, 80, 20}}},
      {"wrap reverse",
       row(200, 200, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 10, FLEX_FLOW_ROW_WRAP_REVERSE),
       {fixed(80, 20), fixed(80, 20), fixed(80, 20)},
       {{0, 30, 80, 20}, {90, 0, 80, 20}, {0, 0, 80, 20}}},
      {"column with cross center",
       row(100, 300, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_START, 5, FLEX_FLOW_COLUMN),
       {fixed(40, 50), fixed(60, 60)},
       {{10, 0, 40, 50}, {0, 55, 60, 60}}},
      {"column grow fills the height",
       row(100, 300, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 4, FLEX_FLOW_COLUMN),
       {fixed(100, 64), grow(1, 100)},
       {{0, 0, 100, 64}, {0, 68, 100, 232}}},
      {"column space-between with the track at the end",
       row(100, 300, FLEX_ALIGN_SPACE_BETWEEN, FLEX_ALIGN_START, FLEX_ALIGN_END, 0, FLEX_FLOW_COLUMN),
       {fixed(40, 50), fixed(60, 60)},
       {{40, 0, 40, 50}, {40, 240, 60, 60}}},
      {"column wrap spreads into a second column",
       row(300, 100, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 10, FLEX_FLOW_COLUMN_WRAP),
       {fixed(30, 40), fixed(50, 40), fixed(30, 40)},
       {{0, 0, 30, 40}, {0, 50, 50, 40}, {60, 0, 30, 40}}},
  };
}

TEST(FlexPlace, TableOfContainersAndChildRectangles) {
  for (const Case& c : cases()) {
    // flex_place writes into storage the caller provides, so there must be one rectangle for each
    // item, skipped ones included.
    std::vector<FlexRect> out(c.items.size());
    flex_place(c.container, c.items.data(), static_cast<int>(c.items.size()), out.data());
    // Has to come before the loop, which indexes expected by item number and would read past its
    // end if a table row were short. A mismatch ends the whole test, so later cases don't run.
    ASSERT_EQ(c.expected.size(), c.items.size()) << c.name;
    for (size_t i = 0; i < c.items.size(); ++i) {
      // A skipped item still needs an entry in expected to keep the indexes in step, but its
      // numbers are only placeholders.
      if (c.items[i].skip) continue;
      const FlexRect& e = c.expected[i];
      const FlexRect& r = out[i];
      EXPECT_TRUE(r.x == e.x && r.y == e.y && r.w == e.w && r.h == e.h)
          << c.name << ", item " << i << ": got (" << r.x << "," << r.y << " " << r.w << "x" << r.h << "), want ("
          << e.x << "," << e.y << " " << e.w << "x" << e.h << ")";
    }
  }
}

// Covers counts of zero visible items, where the spacing modes have nothing to share the free room
// between. The two placements only have to return, as their rectangles aren't checked.
TEST(FlexPlace, EmptyAndAllHiddenContainersAreHarmless) {
  FlexRect out[2];
  flex_place(row(100, 100, FLEX_ALIGN_SPACE_EVENLY), nullptr, 0, out);
  const FlexItem items[2] = {hidden(10, 10), hidden(20, 20)};
  flex_place(row(100, 100, FLEX_ALIGN_SPACE_BETWEEN, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER), items, 2, out);
  // Starting at -1 proves that the function writes both sizes even when there is nothing to
  // measure.
  int32_t w = -1, h = -1;
  flex_content_size(row(100, 100), items, 2, &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

// Sizes add up along the main axis and take the largest across it. The column needs 20 + 30 + 40 +
// 2 * 4 = 98 in height and 70 in width. A content-sized axis ignores the 0 passed to row, whereas
// the wrapping case has a real limit of 200: two items give 170, and its tracks give 20 + 10 + 25
// = 55. A growing item has no size of its own yet, so its minimum counts: 50 + 10 + 40 = 100.
TEST(FlexContentSize, TracksAndGaps) {
  struct SizeCase {
    const char* name;
    FlexContainer container;
    std::vector<FlexItem> items;
    int32_t w, h;
  } table[] = {
      {"row: sum of widths and gaps, tallest item", content_sized(row(0, 0), true, true), kThree, 200, 40},
      {"column: widest item, heights and gaps",
       content_sized(row(0, 0, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 4, FLEX_FLOW_COLUMN), true, true),
       kThree, 70, 98},
      {"wrapping row: widest track, tracks and their gap",
       content_sized(row(200, 0, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 10, FLEX_FLOW_ROW_WRAP), false,
                     true),
       {fixed(80, 20), fixed(80, 20), fixed(80, 25)}, 170, 55},
      {"growing items count with their minimum",
       content_sized(row(0, 0), true, true), {fixed(50, 20), grow(1, 30, 40)}, 100, 30},
      {"hidden items count for nothing", content_sized(row(0, 0), true, true), {fixed(50, 20), hidden(90, 90)}, 50,
       20},
  };
  for (const SizeCase& c : table) {
    int32_t w = 0, h = 0;
    flex_content_size(c.container, c.items.data(), static_cast<int>(c.items.size()), &w, &h);
    EXPECT_EQ(w, c.w) << c.name;
    EXPECT_EQ(h, c.h) << c.name;
  }
}

// Offsets are added after alignment, whatever the side. Inner right and bottom leave 101 - 50 = 51
// and 61 - 20 = 41 before the child. The outer aligns put it fully beside the box, so results may
// be negative: left of x 10, a child 50 wide starts at -40.
TEST(AlignPlace, InnerAndOuterAligns) {
  struct AlignCase {
    uint8_t align;
    int32_t ofs_x, ofs_y;
    int32_t x, y;
  } table[] = {
      // Box (10, 20) 101 x 61; child 50 x 20. Centres halve each size separately.
      {ALIGN_DEFAULT, 0, 0, 10, 20},
      {ALIGN_TOP_MID, 0, 0, 10 + 50 - 25, 20},
      {ALIGN_TOP_RIGHT, -4, 2, 10 + 51 - 4, 22},
      {ALIGN_LEFT_MID, 0, 0, 10, 20 + 30 - 10},
      {ALIGN_CENTER, 3, -3, 10 + 25 + 3, 20 + 20 - 3},
      {ALIGN_RIGHT_MID, 0, 0, 10 + 51, 40},
      {ALIGN_BOTTOM_LEFT, 0, 0, 10, 20 + 41},
      {ALIGN_BOTTOM_MID, 0, 0, 35, 61},
      {ALIGN_BOTTOM_RIGHT, 0, 0, 61, 61},
      {ALIGN_OUT_BOTTOM_LEFT, 0, 4, 10, 20 + 61 + 4},
      {ALIGN_OUT_TOP_LEFT, 0, 0, 10, 0},
      {ALIGN_OUT_RIGHT_MID, 2, 0, 10 + 101 + 2, 40},
      {ALIGN_OUT_LEFT_TOP, 0, 0, -40, 20},
  };
  for (const AlignCase& c : table) {
    int32_t x = 0, y = 0;
    align_place(c.align, 10, 20, 101, 61, 50, 20, c.ofs_x, c.ofs_y, &x, &y);
    EXPECT_EQ(x, c.x) << "align " << int(c.align);
    EXPECT_EQ(y, c.y) << "align " << int(c.align);
  }
}

// Arguments after the path are start, end, elapsed time and duration. Every path must hit both
// ends exactly and stay at the end value when time runs over, as with 900 of 400.
TEST(AnimPath, EndsExactlyAndEasesInBetween) {
  for (AnimPath p : {ANIM_PATH_LINEAR, ANIM_PATH_EASE_IN, ANIM_PATH_EASE_OUT, ANIM_PATH_EASE_IN_OUT}) {
    EXPECT_EQ(anim_path_value(p, 100, 300, 0, 400), 100) << int(p);
    EXPECT_EQ(anim_path_value(p, 100, 300, 400, 400), 300) << int(p);
    EXPECT_EQ(anim_path_value(p, 100, 300, 900, 400), 300) << int(p);
  }
  EXPECT_EQ(anim_path_value(ANIM_PATH_LINEAR, 0, 1000, 250, 1000), 250);
  // The eased curves are checked against bounds, not exact values, so their shape may change a
  // little. At a quarter of the time a linear path would be at 250; easing out must already be
  // past 500 and easing in still below 100.
  EXPECT_GT(anim_path_value(ANIM_PATH_EASE_OUT, 0, 1000, 250, 1000), 500);  // fast start
  EXPECT_LT(anim_path_value(ANIM_PATH_EASE_IN, 0, 1000, 250, 1000), 100);   // slow start
  EXPECT_EQ(anim_path_value(ANIM_PATH_EASE_IN_OUT, 0, 360, 500, 1000), 180);  // symmetric
  EXPECT_EQ(anim_path_value(ANIM_PATH_EASE_OUT, 500, 0, 400, 400), 0);        // downwards
}

}  // namespace
