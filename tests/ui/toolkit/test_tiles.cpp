// Value box and band box: states, texts, geometry, row hits under the pointer, and their
// pictures (build/shots/valuebox.png, build/shots/bandbox.png).
#include <QFontMetrics>
#include <QImage>
#include <gtest/gtest.h>

#include <string>

#include "support/shots.h"
#include "support/ui_screen.h"
#include "ui/toolkit/area_qt.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/tile.h"
#include "ui/toolkit/widget_kind.h"
#include "ui/widgets/band_box.h"
#include "ui/widgets/value_box.h"

namespace {

// The volume font's pixel size whose line height is `line` (0 when there is none).
int size_for_line_height(int line) {
  // Sizes are tried in rising order, so the smallest match wins when several sizes share a line
  // height.
  for (int s = 1; s <= 64; ++s)
    if (tile_line_height(*font_get(s)) == line) return s;
  return 0;
}

// Fixture for both tiles. The make functions run a layout before returning, so areas and pixels
// can be checked at once. Positions are screen coordinates, and the expected numbers in the tests
// follow from the default sizes given here.
class TileTest : public ScreenTest {
 protected:
  // At (100,100) the default size covers x 100..259 and y 100..199, since an Area includes its
  // last pixel.
  ValueBox* make_value_box(int x, int y, int w = 160, int h = 100) {
    ValueBox* v = value_box_create(screen);
    obj_set_size(v, w, h);
    obj_set_pos(v, x, y);
    layout();
    return v;
  }
  // At (400,100) the default size covers x 400..519 and y 100..299.
  BandBox* make_band_box(int x, int y, int w = 120, int h = 200) {
    BandBox* b = band_box_create(screen);
    obj_set_size(b, w, h);
    obj_set_pos(b, x, y);
    layout();
    return b;
  }
  // Whether some pixel of `r` (screen coordinates) has exactly this RGB565 colour.
  bool has_color(const QRect& r, uint16_t color) {
    // The grab renders the screen as it is now. Pixels are reduced to RGB565 before comparing, so
    // the match is exact in the form the tile colours are written in. One matching pixel is
    // enough; a true result says nothing about how much of the area has the colour.
    const QImage img = screen->grab(r).toImage();
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (color_to_565(img.pixel(x, y)) == color) return true;
    return false;
  }
  static QPoint area_centre(const Area& a) { return area_to_rect(a).center(); }
};

TEST_F(TileTest, KindTagsTellTheTilesApart) {
  ValueBox* v = make_value_box(10, 10);
  BandBox* b = make_band_box(200, 10);
  Label* label = new Label(screen, "label");
  Box* plain = new Box(screen);
  // Each tile class has its own tag; 0 stands for everything else, a null pointer included.
  EXPECT_EQ(widget_kind(v), 100);
  EXPECT_EQ(widget_kind(b), 101);
  EXPECT_EQ(widget_kind(label), 0);
  EXPECT_EQ(widget_kind(plain), 0);
  EXPECT_EQ(widget_kind(screen), 0);
  EXPECT_EQ(widget_kind(nullptr), 0);
  // The tag holds in every state.
  v->set_checked(true);
  EXPECT_EQ(widget_kind(v), 100);
  // The value box's functions leave other boxes alone and the other way round.
  value_box_set_title(b, "x");
  band_box_set_title(v, "x");
  // "title" is the text both tiles are created with, so finding it shows that neither call above
  // wrote anything.
  EXPECT_STREQ(b->state.title, "title");
  EXPECT_STREQ(v->state.title, "title");
  // -1 is also what a band box without a selection returns, so callers cannot tell the two cases
  // apart by this value.
  EXPECT_EQ(band_box_selected_row(v), -1);
}

TEST_F(TileTest, ValueBoxStartsAsDescribedAndKeepsAtMost23Bytes) {
  ValueBox* v = make_value_box(10, 10);
  EXPECT_TRUE(v->checkable());
  EXPECT_FALSE(v->checked());
  EXPECT_EQ(v->state.title_color, 0xFFFF);
  EXPECT_STREQ(v->state.title, "title");
  EXPECT_STREQ(v->state.value, "value");
  EXPECT_FALSE(v->state.p_mark);
  EXPECT_EQ(v->border_width(), 2);
  EXPECT_EQ(v->style_prop(STYLE_RADIUS), 4);
  EXPECT_EQ(v->pad_top(), 0);

  value_box_set_title(v, "0123456789abcdefghijklmnopqrstuvwxyz");
  // The ten digits and the letters a to m make 23 bytes.
  EXPECT_STREQ(v->state.title, "0123456789abcdefghijklm");
  value_box_set_value(v, "-20.0dB");
  EXPECT_STREQ(v->state.value, "-20.0dB");
  value_box_set_value(v, "这是一个很长的数值文本");  // 3 bytes a character
  EXPECT_STREQ(v->state.value, "这是一个很长的");     // 21 bytes: the eighth would pass 23
  value_box_set_value(v, nullptr);
  EXPECT_STREQ(v->state.value, "");
}

TEST_F(TileTest, ValueBoxDrawsPlainCheckedAndPMark) {
  ValueBox* v = make_value_box(100, 100);  // (100,100)-(259,199); font line 24: strip 32
  value_box_set_title(v, "阈值");
  value_box_set_value(v, "-20.0dB");
  // Inside the 2-px border and below the 32-px strip: x = 100 + 2, y = 100 + 2 + 32 = 134, width
  // 160 - 4 = 156, height 100 - 4 - 32 = 64.
  const QRect value_rect(102, 134, 156, 64);
  EXPECT_EQ(area_to_rect(value_box_area(v)), value_rect);

  EXPECT_EQ(pixel565({100, 150}), TILE_BG);        // border
  EXPECT_EQ(pixel565({104, 104}), TILE_BG);        // title strip
  // The strip covers y 102..133, so this is its last pixel row. With no line colour set it looks
  // like the rest of the strip.
  EXPECT_EQ(pixel565({104, 133}), TILE_BG);        // the line on top of the value area
  EXPECT_EQ(pixel565({104, 136}), TILE_ITEMS_BG);  // value area
  EXPECT_TRUE(has_color(value_rect, 0xFFFF));      // white value text
  // The highlight colour must be absent here, otherwise finding it after the click would prove
  // nothing about the value text.
  EXPECT_FALSE(has_color(value_rect, TILE_CHECKED_HI));
  EXPECT_FALSE(has_color(QRect(236, 138, 18, 18), 0xF206));

  click(centre(v));  // checkable: a click checks it
  EXPECT_TRUE(v->checked());
  EXPECT_EQ(pixel565({100, 150}), TILE_CHECKED_HI);
  EXPECT_EQ(pixel565({104, 104}), TILE_CHECKED_BG);
  EXPECT_EQ(pixel565({104, 136}), TILE_ITEMS_BG);  // the value area keeps its colour
  EXPECT_TRUE(has_color(value_rect, TILE_CHECKED_HI));  // the value turns red
  // 34 rows: the 2-px border and the 32-px strip, stopping just above the value area.
  EXPECT_TRUE(has_color(QRect(100, 100, 160, 34), 0xFFFF));  // the title stays white

  value_box_set_p_mark(v, true);
  // 18 x 18, 4 px inside the value area's top-right corner: (236,138)-(253,155).
  EXPECT_EQ(pixel565({236, 138}), 0x0000);
  // The value area ends at x = 257, so the mark's right edge is 257 - 4 = 253 and its left edge
  // 253 - 17 = 236; from the top, 134 + 4 = 138 down to 155. The corners are black and the fill
  // starts one pixel further in, which shows a 1-px outline.
  EXPECT_EQ(pixel565({253, 155}), 0x0000);
  EXPECT_EQ(pixel565({237, 139}), 0xF206);
  // One pixel to the left and one to the right of the mark, to pin its width.
  EXPECT_EQ(pixel565({235, 138}), TILE_ITEMS_BG);
  EXPECT_EQ(pixel565({254, 138}), TILE_ITEMS_BG);
  EXPECT_TRUE(has_color(QRect(237, 139, 16, 16), 0xFFFF));  // the white "P"
  // Clearing the mark must bring the value area's own colour back where the fill was.
  value_box_set_p_mark(v, false);
  EXPECT_EQ(pixel565({237, 139}), TILE_ITEMS_BG);
}

TEST_F(TileTest, ValueBoxTitleStripFollowsTheFontButNotBelow32) {
  // Sizes are looked up by line height because the pixel size that gives 20 or 40 depends on the
  // font.
  const int size20 = size_for_line_height(20);
  const int size40 = size_for_line_height(40);
  ASSERT_GT(size20, 0);
  ASSERT_GT(size40, 0);
  // The strip is as tall as the font's line but at least 32: a line of 20 gives 32, a line of 40
  // gives 40.
  const struct {
    int size, strip;
  } cases[] = {{size20, 32}, {size40, 40}};
  for (const auto& c : cases) {
    ValueBox* v = make_value_box(100, 100);
    v->set_text_font(*font_get(c.size));
    // The value area starts below border and strip: 100 + 2 + 32 = 134 in the first case, 142 in
    // the second.
    EXPECT_EQ(value_box_area(v).y1, 100 + 2 + c.strip) << c.size;
    value_box_set_line_color(v, 0x07E0);
    // The line takes the last pixel row of the strip, y = 133 or 141. The checks just above and
    // just below it show that it is one pixel thick.
    EXPECT_EQ(pixel565({110, 100 + 2 + c.strip - 1}), 0x07E0) << c.size;
    EXPECT_EQ(pixel565({110, 100 + 2 + c.strip - 2}), TILE_BG) << c.size;
    EXPECT_EQ(pixel565({110, 100 + 2 + c.strip}), TILE_ITEMS_BG) << c.size;
    // The next case puts its box in the same place, so this one has to go first.
    delete v;
  }
}

TEST_F(TileTest, ValueBoxColourSettersChangeTheDefaultLookOnly) {
  ValueBox* v = make_value_box(100, 100);
  value_box_set_value(v, "0dB");
  value_box_set_border_color(v, 0x001F);
  value_box_set_bg_color(v, 0x4208);
  value_box_set_value_bg_color(v, 0x2104);
  value_box_set_value_color(v, 0x07E0);
  value_box_set_title_color(v, 0xFFE0);
  // The title and value need glyphs on screen, since the text colours are looked for among the
  // drawn pixels.
  value_box_set_title(v, "增益");
  EXPECT_EQ(pixel565({100, 150}), 0x001F);
  EXPECT_EQ(pixel565({104, 104}), 0x4208);
  EXPECT_EQ(pixel565({104, 136}), 0x2104);
  EXPECT_TRUE(has_color(QRect(102, 134, 156, 64), 0x07E0));
  EXPECT_TRUE(has_color(QRect(102, 102, 156, 32), 0xFFE0));
  // Checking replaces the border, strip and value colours with the fixed checked ones, whatever
  // the setters chose.
  v->set_checked(true);
  EXPECT_EQ(pixel565({100, 150}), TILE_CHECKED_HI);
  EXPECT_EQ(pixel565({104, 104}), TILE_CHECKED_BG);
  EXPECT_TRUE(has_color(QRect(102, 134, 156, 64), TILE_CHECKED_HI));
  EXPECT_TRUE(has_color(QRect(102, 102, 156, 32), 0xFFE0));  // the title colour is the box's own
}

TEST_F(TileTest, ValueAreaFollowsTheBoxBeforeItIsDrawnAgain) {
  ValueBox* v = make_value_box(100, 100);
  obj_set_pos(v, 400, 300);
  layout();
  // No pixel is read between the move and this call, so the area has to come from the new
  // position: 400 + 2 = 402, 300 + 2 + 32 = 334, and the far corner 559 - 2 = 557, 399 - 2 = 397.
  EXPECT_EQ(value_box_area(v), (Area{402, 334, 557, 397}));
  EXPECT_EQ(v->state.value_area, (Area{402, 334, 557, 397}));
  // A null box yields a default Area, so callers may ask without checking first.
  EXPECT_EQ(value_box_area(nullptr), (Area{}));
}

TEST_F(TileTest, BandBoxRowsAreHitByThePress) {
  BandBox* b = make_band_box(400, 100);  // rows (134..186), (189..241), (244..297)
  EXPECT_TRUE(b->checkable());
  EXPECT_EQ(band_box_selected_row(b), -1);
  EXPECT_STREQ(b->state.title, "title");
  EXPECT_STREQ(b->state.rows[2], "item 2");
  // Below the strip, y 134..297 leaves 164 px. Two separators of 2 px take 4, and 160 / 3 gives 53
  // px a row with 1 px left over, which goes to the last row: 53 + 2 + 53 + 2 + 54 = 164.
  EXPECT_EQ(band_box_row_area(b, 0), (Area{402, 134, 517, 186}));
  EXPECT_EQ(band_box_row_area(b, 1), (Area{402, 189, 517, 241}));
  EXPECT_EQ(band_box_row_area(b, 2), (Area{402, 244, 517, 297}));

  // The row is chosen at the press, before the release checks the box.
  press({460, 200});
  // A handler that runs on the check can therefore already read the new row.
  EXPECT_EQ(band_box_selected_row(b), 1);
  EXPECT_FALSE(b->checked());
  release({460, 200});
  EXPECT_TRUE(b->checked());

  // The order matters: each click starts from the selection the one before it left, and a click
  // outside the rows must keep that selection. The points sit on row corners and just beyond them,
  // to pin the edges to the pixel.
  const struct {
    QPoint at;
    int row;  // selection after the click
  } clicks[] = {
      {{460, 150}, 0}, {{402, 186}, 0}, {{460, 120}, 0},  // title strip: no change
      {{460, 187}, 0},                                   // separator: no change
      {{517, 244}, 2}, {{460, 297}, 2}, {{460, 298}, 2},  // bottom border: no change
      {{460, 189}, 1}, {{401, 220}, 1},                   // left border: no change
  };
  for (const auto& c : clicks) {
    click(c.at);
    EXPECT_EQ(band_box_selected_row(b), c.row) << c.at.x() << "," << c.at.y();
  }
}

TEST_F(TileTest, BandBoxSelectionClampsAndRowTextsKeep15Bytes) {
  BandBox* b = make_band_box(400, 100);
  // Too large a row selects the last one, 2; anything below zero means no selection, -1.
  band_box_select_row(b, 7);
  EXPECT_EQ(band_box_selected_row(b), 2);
  band_box_select_row(b, -5);
  EXPECT_EQ(band_box_selected_row(b), -1);
  band_box_select_row(b, 1);
  EXPECT_EQ(band_box_selected_row(b), 1);

  band_box_set_title(b, "0123456789abcdefghij");
  // At most 15 bytes are kept: ten digits and five letters.
  EXPECT_STREQ(b->state.title, "0123456789abcde");
  band_box_set_row(b, 0, "1.00kHz and more text");
  EXPECT_STREQ(b->state.rows[0], "1.00kHz and mor");
  // Setting a text does not clamp as selecting does: an index outside 0..2 is dropped, and the
  // neighbouring rows keep their texts.
  band_box_set_row(b, 3, "ignored");
  band_box_set_row(b, -1, "ignored");
  EXPECT_STREQ(b->state.rows[1], "item 1");
  EXPECT_STREQ(b->state.rows[2], "item 2");
  // For a row that does not exist the area is the whole box, borders included, so an odd index
  // cannot be recognised by an empty area.
  EXPECT_EQ(band_box_row_area(b, 3), (Area{400, 100, 519, 299}));
  EXPECT_EQ(band_box_row_area(b, -1), (Area{400, 100, 519, 299}));
}

TEST_F(TileTest, BandBoxDrawsSeparatorsAndTheSelectedRow) {
  BandBox* b = make_band_box(400, 100);
  for (int i = 0; i < 3; ++i) band_box_set_row(b, i, "");
  // The separators lie at y 187..188 and 242..243, between the row areas.
  EXPECT_EQ(pixel565({460, 187}), TILE_BG);  // separators in the indicator colour
  EXPECT_EQ(pixel565({460, 243}), TILE_BG);
  // A tenth of 120 px is 12, so x = 405 is still left of where the line begins.
  EXPECT_EQ(pixel565({405, 187}), TILE_ITEMS_BG);  // inset by a tenth of the width
  EXPECT_EQ(pixel565({460, 160}), TILE_ITEMS_BG);
  band_box_select_row(b, 0);
  EXPECT_EQ(pixel565({460, 160}), TILE_ITEMS_BG);  // unchecked: the selection looks like the rows
  b->set_checked(true);
  // The highlight needs both a selected row and a checked box; row 1, sampled next at y = 215,
  // keeps the plain row colour.
  EXPECT_EQ(pixel565({460, 160}), TILE_CHECKED_HI);
  EXPECT_EQ(pixel565({460, 215}), TILE_ITEMS_BG);
  EXPECT_EQ(pixel565({400, 200}), TILE_CHECKED_HI);  // border
  EXPECT_EQ(pixel565({404, 110}), TILE_CHECKED_BG);  // title strip
}

TEST_F(TileTest, MultilineRowTextsUseThe21PixelFont) {
  EXPECT_EQ(tile_line_height(tile_font_for_line_height(TILE_MULTILINE_LINE_HEIGHT)), 21);
  EXPECT_EQ(tile_line_height(tile_font_for_line_height(TILE_MARK_LINE_HEIGHT)), 18);
  // Two lines of 21 px, centred in a 53-px row: the glyphs reach into both halves.
  BandBox* b = make_band_box(400, 100);
  band_box_set_row(b, 1, "BUTTER\nWORTH");
  const Area row = band_box_row_area(b, 1);
  // Row 1 covers y 189..241, so mid = 215. The upper half is 189..214 and the lower 216..241, 26
  // px each, with the middle pixel row in neither.
  const int mid = (row.y1 + row.y2) / 2;
  EXPECT_TRUE(has_color(QRect(row.x1, row.y1, area_width(row), mid - row.y1), 0xFFFF));
  EXPECT_TRUE(has_color(QRect(row.x1, mid + 1, area_width(row), row.y2 - mid), 0xFFFF));
  band_box_set_row(b, 1, "LINKWITZ\r-RILEY");  // a lone carriage return breaks the line too
  EXPECT_TRUE(has_color(QRect(row.x1, row.y1, area_width(row), mid - row.y1), 0xFFFF));
  EXPECT_TRUE(has_color(QRect(row.x1, mid + 1, area_width(row), row.y2 - mid), 0xFFFF));
}

// ---- pictures ----

Box* shot_panel(QWidget* parent, int w, int h) {
  // The panel lays its tiles out from left to right, centred vertically, with 12 px of padding and
  // 8 px between tiles. The callers work out its size from these numbers, so a change here means
  // changing their sums too.
  Box* p = new Box(parent);
  obj_set_size(p, w, h);
  p->set_bg_color(0x18C3);
  p->set_bg_opa(OPA_COVER);
  p->set_pad_all(12);
  p->set_pad_column(8);
  p->set_flex_flow(FLEX_FLOW_ROW);
  p->set_flex_align(FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER);
  // Keeps scrolling, and with it any scroll bar, out of the picture.
  p->clear_flag(FLAG_SCROLLABLE);
  return p;
}

TEST_F(TileTest, ValueBoxPicture) {
  // Each tile is 120 px wide plus an 8-px gap, and the last gap is taken off again: 12 + 640 - 8 +
  // 12 = 656. The height is the tile's 96 plus the padding above and below.
  Box* p = shot_panel(screen, 12 + 5 * 128 - 8 + 12, 96 + 24);
  // Covers the four combinations of checked and P mark, with the plain one twice.
  struct {
    const char* title;
    const char* value;
    bool checked, p_mark;
  } boxes[] = {
      {"阈值", "-20.0dB", false, false}, {"比率", "4.0:1", true, false}, {"AUX 1", "-6.0dB", false, true},
      {"AUX 2", "0.0dB", true, true},    {"平衡", "L = R", false, false},
  };
  for (const auto& s : boxes) {
    ValueBox* v = value_box_create(p);
    obj_set_size(v, 120, 96);
    value_box_set_title(v, s.title);
    value_box_set_value(v, s.value);
    value_box_set_p_mark(v, s.p_mark);
    v->set_checked(s.checked);
  }
  layout();
  // This asserts only that saving worked; exact colours are checked by the pixel tests above.
  EXPECT_TRUE(save_shot(p, "valuebox"));
}

TEST_F(TileTest, BandBoxPicture) {
  // Six tiles of 140 px with their gaps: 12 + 888 - 8 + 12 = 904 wide, and 220 + 24 = 244 high.
  Box* p = shot_panel(screen, 12 + 6 * 148 - 8 + 12, 220 + 24);
  // Boxes "1" and "2" both select row 1, but only "2" is checked, so the picture shows the same
  // selection without and with the highlight. The others pass -1 and select nothing.
  struct {
    const char* title;
    const char* rows[3];
    bool checked;
    int selected;
  } boxes[] = {
      {"高通", {"80.0Hz", "BUTTER\nWORTH", "24dB"}, false, -1},
      {"低通", {"OFF", "LINKWITZ\n-RILEY", "12dB"}, false, -1},
      {"1", {"100Hz", "+3.0dB", "1.41"}, false, 1},
      {"2", {"1.00kHz", "-4.5dB", "2.00"}, true, 1},
      {"3", {"4.00kHz", "0.0dB", "0.71"}, false, -1},
      {"4", {"12.0kHz", "+1.5dB", "0.50"}, false, -1},
  };
  for (const auto& s : boxes) {
    BandBox* b = band_box_create(p);
    obj_set_size(b, 140, 220);
    b->set_text_font(*font_20);
    // Fonts are set per part, so the items get a larger font than the one set on the box just
    // before.
    b->set_text_font(*font_24, PART_ITEMS);
    band_box_set_title(b, s.title);
    for (int i = 0; i < 3; ++i) band_box_set_row(b, i, s.rows[i]);
    band_box_select_row(b, s.selected);
    b->set_checked(s.checked);
  }
  layout();
  EXPECT_TRUE(save_shot(p, "bandbox"));
}

}  // namespace
