// The substrate's picture: every Box style and stock widget on the dark theme, in one
// 1280 x 800 screen (build/shots/substrate.png).
#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

#include <string>

#include "support/shots.h"
#include "support/ui_screen.h"
#include "ui/toolkit/bar.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/checkbox.h"
#include "ui/toolkit/dropdown.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/list.h"
#include "ui/toolkit/overlay.h"
#include "ui/toolkit/scroll.h"
#include "ui/toolkit/slider.h"
#include "ui/toolkit/spinner.h"
#include "ui/toolkit/switch.h"
#include "ui/toolkit/theme.h"

namespace {

// Keeps the family of the application font. Pixel sizes, unlike point sizes, do not depend on the
// screen's resolution setting, so the layout stays the same between machines.
QFont font_px(int px, bool bold = false) {
  QFont f = QApplication::font();
  f.setPixelSize(px);
  f.setBold(bold);
  return f;
}

// A small white test icon (a knob with a pointer) for the image samples.
QImage icon(int size) {
  QImage img(size, size, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so it is cleared first. The clear area matters, because
  // recolouring keeps the icon's alpha.
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, size / 10.0));
  p.setBrush(Qt::NoBrush);
  // The circle is inset by 15% and half the pen, 5%, lies outside its line, so a 10% margin stays
  // free and nothing is cut off. At size 40 the ring's outer edge is 4 px from the border.
  p.drawEllipse(QRectF(size * 0.15, size * 0.15, size * 0.7, size * 0.7));
  p.drawLine(QPointF(size * 0.5, size * 0.5), QPointF(size * 0.5, size * 0.2));
  return img;
}

// The title is the first child of the column, so whatever the caller adds to the returned box
// lands below it. Border and padding take 15 px on both sides: a 500 px panel has 470 px for its
// content.
Box* panel(QWidget* parent, const char* title, int32_t w, int32_t h) {
  Box* p = new Box(parent);
  obj_set_size(p, w, h);
  p->set_bg_color(THEME_SURFACE);
  p->set_bg_opa(OPA_COVER);
  p->set_radius(10);
  p->set_border_width(1);
  p->set_border_color(0x31A6);
  p->set_pad_all(14);
  p->set_pad_row(10);
  p->set_flex_flow(FLEX_FLOW_COLUMN);
  // Keeps content that is slightly too large from making the panel scroll or show a scroll bar.
  p->clear_flag(FLAG_SCROLLABLE);
  Label* t = new Label(p, title);
  t->set_text_font(font_px(12, true));
  t->set_text_color(THEME_TEXT_DIM);
  return p;
}

// An unpainted box used just for arranging. The one cross value serves both for the items and for
// the tracks, and gap is set both ways so that it also holds if the flow wraps.
Box* row_box(QWidget* parent, int32_t w, int32_t h, int32_t gap, FlexAlign main = FLEX_ALIGN_START,
             FlexAlign cross = FLEX_ALIGN_CENTER) {
  Box* r = new Box(parent);
  obj_set_size(r, w, h);
  r->set_flex_flow(FLEX_FLOW_ROW);
  r->set_flex_align(main, cross, cross);
  r->set_pad_column(gap);
  r->set_pad_row(gap);
  r->clear_flag(FLAG_SCROLLABLE);
  return r;
}

// Like row_box for the other direction. With a single column, the gap between rows is the one that
// counts.
Box* column_box(QWidget* parent, int32_t w, int32_t h, int32_t gap, FlexAlign cross = FLEX_ALIGN_START) {
  Box* c = new Box(parent);
  obj_set_size(c, w, h);
  c->set_flex_flow(FLEX_FLOW_COLUMN);
  c->set_flex_align(FLEX_ALIGN_START, cross, cross);
  c->set_pad_row(gap);
  c->clear_flag(FLAG_SCROLLABLE);
  return c;
}

Label* caption(QWidget* parent, const char* text, uint16_t color = THEME_TEXT_DIM, int px = 12) {
  Label* l = new Label(parent, text);
  l->set_text_color(color);
  l->set_text_font(font_px(px));
  return l;
}

// One Box style sample: a tile and its caption.
Box* sample(Box* parent, const char* text) {
  // The cell wraps tile and caption, but the tile is what gets returned. Callers that need the
  // cell reach it through the tile's parentWidget().
  Box* cell = column_box(parent, SIZE_CONTENT, SIZE_CONTENT, 8, FLEX_ALIGN_CENTER);
  Box* tile = new Box(cell);
  obj_set_size(tile, 84, 64);
  tile->set_bg_color(0x3186);
  tile->set_bg_opa(OPA_COVER);
  tile->clear_flag(FLAG_SCROLLABLE);
  caption(cell, text);
  return tile;
}

// The text sits at the top of the box, so centring it vertically is left to the padding below. The
// width may be overruled later by a grow factor.
Box* chip(QWidget* parent, int32_t w, int32_t h, uint16_t color, const char* text = "") {
  Box* c = new Box(parent);
  obj_set_size(c, w, h);
  c->set_bg_color(color);
  c->set_bg_opa(OPA_COVER);
  c->set_radius(4);
  c->set_text(text);
  c->set_text_align(TEXT_ALIGN_CENTER);
  c->set_text_font(font_px(12, true));
  c->set_text_color(0x0000);
  // Takes a line of the 12 px font as 16 px high: a chip of 24 gets 4 px above the text, one of 16
  // gets 0. The max keeps the padding from going negative on lower chips.
  c->set_pad_top(std::max(0, (h - 16) / 2));
  return c;
}

// Returns the inner box, not the captioned column around it, so chips added by the caller are
// placed by the flow under test. In the 500 px panel that box has 470 - 12 = 458 px for its chips.
Box* demo(QWidget* parent, const char* title, uint8_t flow, FlexAlign main, FlexAlign cross, int32_t h) {
  Box* c = column_box(parent, pct(100), SIZE_CONTENT, 5);
  caption(c, title, 0x7BEF, 12);
  Box* box = new Box(c);
  obj_set_size(box, pct(100), h);
  box->set_bg_color(0x18C3);
  box->set_bg_opa(OPA_COVER);
  box->set_radius(6);
  box->set_pad_all(6);
  box->set_pad_gap(6);
  box->set_flex_flow(flow);
  box->set_flex_align(main, cross, cross);
  box->clear_flag(FLAG_SCROLLABLE);
  return box;
}

using GalleryTest = ScreenTest;

TEST_F(GalleryTest, SubstrateShot) {
  // Set before any widget is built, so the whole gallery starts out with this font. The end of the
  // test puts the application font back.
  theme_set_font(font_px(15));
  // Stops the test on failure, because the toast further down is built on one of these layers.
  ASSERT_TRUE(overlay_create(screen));
  Box* root = new Box(screen);
  obj_set_size(root, pct(100), pct(100));
  root->set_bg_color(THEME_SCREEN);
  root->set_bg_opa(OPA_COVER);
  root->set_pad_all(16);
  root->set_pad_gap(12);
  root->set_flex_flow(FLEX_FLOW_COLUMN);
  root->clear_flag(FLAG_SCROLLABLE);
  // The root is created after the overlay, and Qt stacks newer siblings on top. Sent to the back,
  // it stays under the overlay layers instead of covering the toast.
  obj_move_background(root);

  // ---- header ----
  Box* header = row_box(root, pct(100), SIZE_CONTENT, 12, FLEX_ALIGN_START, FLEX_ALIGN_CENTER);
  Box* mark = new Box(header);
  obj_set_size(mark, 8, 28);
  mark->set_bg_color(THEME_ACCENT);
  mark->set_bg_opa(OPA_COVER);
  mark->set_radius(RADIUS_CIRCLE);
  Label* title = new Label(header, "TAVRO8  \u00B7  UI substrate");
  title->set_text_font(font_px(22, true));
  caption(header, "Box, FlexLayout, Pressable, scrolling, overlay layers and stock widgets on the dark theme", 0x8C71, 13);
  Box* spacer = new Box(header);
  obj_set_size(spacer, 1, 1);
  // An invisible box that takes up the free width, which pushes the spinner and its caption to the
  // right end of the header.
  obj_set_flex_grow(spacer, 1);
  Spinner* busy = new Spinner(header, 1000, 60);
  obj_set_size(busy, 28, 28);
  busy->set_arc_width(4);
  // The width is set per part. The line before covers the main part, and this one keeps the
  // indicator's arc equally thick.
  busy->set_arc_width(4, PART_INDICATOR);
  caption(header, "busy", THEME_TEXT_DIM, 13);

  // ---- Box styles ----
  Box* styles = panel(root, "BOX STYLES", pct(100), SIZE_CONTENT);
  // No fixed gap: space-between spreads the leftover width between the tiles. Cross start keeps
  // their tops level although two tiles are smaller than the rest.
  Box* tiles = row_box(styles, pct(100), SIZE_CONTENT, 0, FLEX_ALIGN_SPACE_BETWEEN, FLEX_ALIGN_START);
  sample(tiles, "bg 0x3186");
  Box* t = sample(tiles, "bg opa 50%");
  t->set_bg_color(THEME_ACCENT);
  t->set_bg_opa(OPA_50);
  t = sample(tiles, "border 2 r8");
  t->set_border_width(2);
  t->set_border_color(0xA514);
  t->set_radius(8);
  t = sample(tiles, "side bottom");
  t->set_border_width(4);
  t->set_border_color(PALETTE_ORANGE);
  t->set_border_side(BORDER_SIDE_BOTTOM);
  t = sample(tiles, "radius circle");
  obj_set_size(t, 64, 64);
  t->set_radius(RADIUS_CIRCLE);
  t->set_bg_color(0x4208);
  t->set_border_width(2);
  t->set_border_color(THEME_ACCENT);
  t = sample(tiles, "shadow 12/5");
  // Room around it in its cell: a parent clips what its children draw.
  static_cast<Box*>(t->parentWidget())->set_pad_all(10);
  // Has to follow set_pad_all, which would overwrite it.
  static_cast<Box*>(t->parentWidget())->set_pad_bottom(0);
  // With the padding the cell comes to 64 + 2 * 10 = 84 wide and 10 + 54 = 64 down to the tile's
  // lower edge, the same as an ordinary tile, so the captions stay in line.
  obj_set_size(t, 64, 54);
  t->set_shadow_width(12);
  t->set_shadow_spread(5);
  t->set_shadow_color(0x24BE);
  t->set_shadow_opa(OPA_60);
  t->set_radius(6);
  t = sample(tiles, "checked");
  // Values for a state show just while that state is set, so this tile keeps its grey default
  // until set_checked below.
  t->set_bg_color(PALETTE_PINK, STATE_CHECKED);
  t->set_bg_opa(OPA_50, STATE_CHECKED);
  t->set_border_width(1);
  t->set_border_color(0xA514);
  t->set_radius(4);
  t->set_checked(true);
  t = sample(tiles, "pressed");
  t->set_bg_color(0xF800, STATE_PRESSED);
  t->set_radius(4);
  // Sets the state directly, without any input, so the pressed look holds still for the picture.
  t->add_state(STATE_PRESSED);
  t = sample(tiles, "disabled");
  // Theme styles go on first, so the values set after them for this tile are the ones that count.
  theme_apply_button(t);
  t->set_pad_top(20);
  t->set_text("Off");
  t->set_disabled(true);
  t = sample(tiles, "img recolour");
  t->set_image(icon(40));
  t->set_img_recolor(COLOR_GREEN);
  // At full cover the recolour replaces the icon's white with green, while the transparent area
  // stays clear.
  t->set_img_recolor_opa(OPA_COVER);
  t->set_radius(6);
  t = sample(tiles, "img opa 40%");
  t->set_image(icon(40));
  t->set_img_opa(OPA_40);
  t->set_radius(6);
  t = sample(tiles, "text right");
  t->set_text("-12.5dB");
  t->set_text_color(COLOR_YELLOW);
  t->set_text_align(TEXT_ALIGN_RIGHT);
  t->set_pad_all(8);
  t->set_bg_color(0x422A);
  t->set_border_width(1);
  t->set_border_color(0x1BD0);
  t = sample(tiles, "opa 50% all");
  t->set_text("CH 1");
  t->set_text_align(TEXT_ALIGN_CENTER);
  t->set_pad_top(22);
  t->set_bg_color(0x7458);
  // Fades the tile with its background and text. The caption is a sibling in the cell, not a
  // child, so it keeps its full strength.
  t->set_opa(OPA_50);

  // ---- middle: flex layouts and controls ----
  Box* middle = row_box(root, pct(100), SIZE_CONTENT, 12, FLEX_ALIGN_START, FLEX_ALIGN_START);
  Box* flex = panel(middle, "FLEX LAYOUT", 500, SIZE_CONTENT);
  const uint16_t chip_colors[] = {0x4D6A, 0x8E09, 0xF567, 0x7458, 0x24BE, 0xE8EC, 0xFCC0, 0x9CF3, 0x055E};
  Box* d = demo(flex, "row  \u00B7  space-evenly  \u00B7  cross center", FLEX_FLOW_ROW, FLEX_ALIGN_SPACE_EVENLY,
                FLEX_ALIGN_CENTER, 44);
  // Heights run from 16 to 32 px. The demo box is 44 high with 6 px of padding, so the tallest
  // chip just fills the 32 px inside, and the centring shows on the others.
  for (int i = 0; i < 5; ++i) chip(d, 48, 16 + 4 * i, chip_colors[i], std::to_string(i + 1).c_str());
  d = demo(flex, "row  \u00B7  space-between  \u00B7  cross end", FLEX_FLOW_ROW, FLEX_ALIGN_SPACE_BETWEEN,
           FLEX_ALIGN_END, 44);
  for (int i = 0; i < 4; ++i) chip(d, 60, 16 + 5 * i, chip_colors[i + 2], std::to_string(i + 1).c_str());
  d = demo(flex, "row wrap  \u00B7  gap 6", FLEX_FLOW_ROW_WRAP, FLEX_ALIGN_START, FLEX_ALIGN_START, SIZE_CONTENT);
  obj_set_height(d, SIZE_CONTENT);
  // Widths repeat 56, 70, 84. Six chips with five gaps need 420 + 30 = 450 of the 458 px, so the
  // seventh starts a second line. The colour index wraps because there are nine colours for eleven
  // chips.
  for (int i = 0; i < 11; ++i) chip(d, 56 + (i % 3) * 14, 20, chip_colors[i % 9], std::to_string(i + 1).c_str());
  d = demo(flex, "grow 1 : 2 : 1 beside a fixed 60 px", FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, 34);
  chip(d, 60, 24, 0x9CF3, "60");
  // The fixed chip and three gaps use 60 + 18 of the 458 px, which leaves 380 for these three.
  // Their set width of 10 gives way to the grow factor.
  for (int g : {1, 2, 1}) {
    Box* c = chip(d, 10, 24, g == 2 ? 0x24BE : 0x4D6A, ("grow " + std::to_string(g)).c_str());
    obj_set_flex_grow(c, static_cast<uint8_t>(g));
  }
  d = demo(flex, "row reverse  \u00B7  main end", FLEX_FLOW_ROW_REVERSE, FLEX_ALIGN_END, FLEX_ALIGN_CENTER, 34);
  for (int i = 0; i < 5; ++i) chip(d, 40, 24, chip_colors[(i + 4) % 9], std::to_string(i + 1).c_str());

  Box* controls = panel(middle, "STOCK WIDGETS", SIZE_CONTENT, SIZE_CONTENT);
  // Growing overrides the content width, so the panel takes what the flex panel leaves: 1248 - 500
  // - 12 = 736 px.
  obj_set_flex_grow(controls, 1);
  controls->set_pad_row(14);
  Box* buttons = row_box(controls, pct(100), SIZE_CONTENT, 10);
  new Button(buttons, "Enter");
  Button* mute = new Button(buttons, "Mute");
  mute->set_checkable(true);
  mute->set_checked(true);
  // Overrides the theme's checked colours for this button alone. Solo, also checked, keeps them,
  // so the picture shows both looks.
  mute->set_bg_color(0xF800, STATE_CHECKED);
  mute->set_border_color(0xF800, STATE_CHECKED);
  Button* solo = new Button(buttons, "Solo");
  solo->set_checkable(true);
  solo->set_checked(true);
  Button* locked = new Button(buttons, "Locked");
  locked->set_disabled(true);
  Button* pressed = new Button(buttons, "Pressed");
  pressed->add_state(STATE_PRESSED);

  Box* sliders = row_box(controls, pct(100), SIZE_CONTENT, 18, FLEX_ALIGN_START, FLEX_ALIGN_CENTER);
  Box* hs = column_box(sliders, 220, SIZE_CONTENT, 14);
  caption(hs, "Slider  \u00B7  62 %");
  Slider* s1 = new Slider(hs);
  obj_set_size(s1, pct(100), 8);
  s1->set_value(62);
  caption(hs, "Pan  \u00B7  symmetrical  \u00B7  L 30%");
  Slider* pan = new Slider(hs);
  obj_set_size(pan, pct(100), 8);
  // The range comes before the value, so that -30 lies inside it when it is set.
  pan->set_range(-100, 100);
  pan->set_mode(BAR_MODE_SYMMETRICAL);
  pan->set_value(-30);
  pan->set_bg_color(PALETTE_ORANGE, PART_INDICATOR);
  // Checked serves as a switch for the glow here: the shadow values below exist for that state
  // alone.
  pan->set_checked(true);
  pan->set_shadow_color(0x24BE, STATE_CHECKED);
  pan->set_shadow_width(12, STATE_CHECKED);
  pan->set_shadow_spread(5, STATE_CHECKED);
  pan->set_shadow_opa(OPA_60, STATE_CHECKED);
  caption(hs, "Bar  \u00B7  range mode 20..70");
  Bar* range = new Bar(hs);
  obj_set_size(range, pct(100), 8);
  range->set_mode(BAR_MODE_RANGE);
  range->set_start_value(20);
  range->set_value(70);

  // The bars fill this height of 120 px and have a range of 0 to 120, so one unit is about one
  // pixel.
  Box* meters = row_box(sliders, SIZE_CONTENT, 120, 6, FLEX_ALIGN_START, FLEX_ALIGN_END);
  const int levels[] = {96, 84, 70, 58, 40, 22, 12, 64};
  for (int v : levels) {
    Bar* m = new Bar(meters);
    obj_set_size(m, 8, pct(100));
    m->set_range(0, 120);
    m->set_value(v);
    m->set_radius(2);
    m->set_radius(2, PART_INDICATOR);
    // Both limits are strict: 96 is above 90 and turns red, 84 turns yellow, and 70 is still
    // green.
    m->set_bg_color(v > 90 ? 0xF800 : v > 70 ? 0xFFE0 : 0x07E0, PART_INDICATOR);
  }
  Box* minis = row_box(sliders, SIZE_CONTENT, 128, 10, FLEX_ALIGN_START, FLEX_ALIGN_END);
  // Leaves 128 - 2 * 4 = 120 px for the faders, the same height as the meters beside them.
  minis->set_pad_ver(4);  // room for the knobs at the ends
  const int faders[] = {80, 55, 100, 30, 70};
  for (int v : faders) {
    Slider* f = new Slider(minis);
    obj_set_size(f, 6, pct(100));
    f->set_value(v);
    f->set_pad_all(1, PART_KNOB);
    f->set_shadow_width(0, PART_KNOB);
    f->set_clickable(false);
  }

  Box* toggles = row_box(controls, pct(100), SIZE_CONTENT, 16, FLEX_ALIGN_START, FLEX_ALIGN_CENTER);
  new Switch(toggles);
  Switch* on = new Switch(toggles);
  on->set_checked(true);
  Checkbox* c1 = new Checkbox(toggles, "Phantom +48V");
  c1->set_checked(true);
  new Checkbox(toggles, "Link");
  DropDown* rate = new DropDown(toggles);
  rate->set_options("44.1 kHz\n48 kHz\n96 kHz");
  rate->set_selected(1);
  obj_set_width(rate, 150);

  Box* texts = row_box(controls, pct(100), SIZE_CONTENT, 16, FLEX_ALIGN_START, FLEX_ALIGN_START);
  // Both labels get the same text in columns of the same width, so the long mode is the one
  // difference between them.
  const char* long_text = "Long names wrap at a fixed width, or end in an ellipsis";
  Box* lc = column_box(texts, 200, SIZE_CONTENT, 4);
  caption(lc, "Label  \u00B7  wrap", 0x7BEF);
  Label* wrap = new Label(lc, long_text);
  obj_set_width(wrap, pct(100));
  Box* dc = column_box(texts, 200, SIZE_CONTENT, 4);
  caption(dc, "Label  \u00B7  dot", 0x7BEF);
  Label* dot = new Label(dc, long_text);
  obj_set_width(dot, pct(100));
  dot->set_long_mode(LONG_MODE_DOT);
  Box* vc = column_box(texts, SIZE_CONTENT, SIZE_CONTENT, 4);
  caption(vc, "Image", 0x7BEF);
  Image* img = new Image(vc);
  img->set_src(icon(32));
  img->set_img_recolor(PALETTE_ORANGE);
  img->set_img_recolor_opa(OPA_COVER);

  // ---- bottom: scrolling row, list, open drop-down ----
  Box* bottom = row_box(root, pct(100), SIZE_CONTENT, 12, FLEX_ALIGN_START, FLEX_ALIGN_START);
  // The root is a column, so growing gives this row the height that header, styles and middle
  // leave. The scroller below grows in width within it.
  obj_set_flex_grow(bottom, 1);
  Box* scroller = panel(bottom, "DRAG-TO-SCROLL ROW  \u00B7  SCROLL BAR AUTO", SIZE_CONTENT, pct(100));
  obj_set_flex_grow(scroller, 1);
  Box* strip_row = row_box(scroller, pct(100), SIZE_CONTENT, 4, FLEX_ALIGN_START, FLEX_ALIGN_START);
  obj_set_flex_grow(strip_row, 1);
  // row_box switches scrolling off, so it has to be switched on again for this row.
  strip_row->add_flag(FLAG_SCROLLABLE);
  // Keeps a strip free below the channels, where the horizontal scroll bar can lie without
  // covering their names.
  strip_row->set_pad_bottom(12);
  std::vector<Box*> strips;
  // Sixteen strips of 92 px and fifteen gaps of 4 need 1532 px, about twice the room in the panel,
  // so the row has to scroll.
  for (int i = 0; i < 16; ++i) {
    Box* st = column_box(strip_row, 92, pct(100), 6, FLEX_ALIGN_CENTER);
    st->set_bg_color(0x3186);
    st->set_bg_opa(OPA_COVER);
    st->set_radius(6);
    st->set_pad_all(6);
    // Strips 0, 5, 10 and 15 show minus infinity; the others count down by 3, so i = 7 gives
    // "-21.0dB". The temporary string lives until the end of this statement, long enough for the
    // call but not for keeping the pointer.
    Label* db = caption(st, i % 5 == 0 ? "-\u221E" : (std::to_string(-3 * i) + ".0dB").c_str(), COLOR_YELLOW, 12);
    (void)db;
    Bar* lvl = new Bar(st);
    obj_set_size(lvl, 10, SIZE_CONTENT);
    // The level bar takes the height that the caption above and the name below leave free, so the
    // strips fill the row whatever its height.
    obj_set_flex_grow(lvl, 1);
    lvl->set_range(0, 120);
    // Falls from 110 to 20 over the sixteen strips and so stays inside the range.
    lvl->set_value(110 - 6 * i);
    lvl->set_bg_color(0x07E0, PART_INDICATOR);
    lvl->set_radius(2);
    lvl->set_radius(2, PART_INDICATOR);
    Box* name = new Box(st);
    obj_set_size(name, pct(100), SIZE_CONTENT);
    // Three colour groups: CH 1 to 10, CH 11 to 14, then CH 15 and 16.
    name->set_bg_color(i < 10 ? 0x8410 : i < 14 ? 0x7458 : 0xF567);
    name->set_bg_opa(OPA_COVER);
    name->set_radius(4);
    name->set_pad_ver(4);
    name->set_text_align(TEXT_ALIGN_CENTER);
    name->set_text_font(font_px(13, true));
    name->set_text(("CH " + std::to_string(i + 1)).c_str());
    strips.push_back(st);
  }

  List* list = new List(bottom);
  obj_set_size(list, 230, pct(100));
  list->add_text("Scenes");
  list->add_button(icon(20), "Rehearsal");
  // add_button returns the entry's box, which is kept here just to mark this entry as checked.
  Box* live = list->add_button(icon(20), "Live set A");
  live->set_checked(true);
  list->add_button(icon(20), "Live set B");
  // A null image makes an entry without an icon, to show the text beside entries that have one.
  list->add_button(QImage(), "Speech");
  list->add_button(QImage(), "Band (long name that is cut)");

  Box* side = column_box(bottom, 200, pct(100), 10);
  caption(side, "DROP-DOWN (OPEN)", THEME_TEXT_DIM, 12);
  DropDown* input = new DropDown(side);
  obj_set_width(input, pct(100));
  input->set_options("USB disk\nUSB audio\nBluetooth\nOptical\nCoaxial");
  input->set_selected(2);
  caption(side, "SPINNER", THEME_TEXT_DIM, 12);
  Spinner* sp = new Spinner(side);
  obj_set_size(sp, 56, 56);

  // Scrolling and opening both work from settled geometry: the scroll range comes from the strips'
  // sizes, and the open list belongs next to its drop-down. So the layout must run before them.
  layout();
  // The strips overflow by far more than 230 px, so this offset can be reached in full. The check
  // near the end relies on that.
  scroll_to(strip_row, 230, 0, false);
  input->open();
  // A toast on the top layer.
  Box* toast = new Box(overlay_top_layer());
  obj_set_size(toast, SIZE_CONTENT, SIZE_CONTENT);
  // Centred, with its lower edge 28 px above the bottom of the layer. The toast is sized by its
  // content, so its final place is not known until the next layout.
  obj_align(toast, ALIGN_BOTTOM_MID, 0, -28);
  toast->set_pad_ver(12);
  toast->set_pad_hor(40);
  toast->set_bg_color(0x4208);
  toast->set_bg_opa(OPA_COVER);
  toast->set_border_width(1);
  toast->set_border_color(0xFFFF);
  toast->set_radius(12);
  toast->set_text_color(COLOR_GREEN);
  toast->set_text_font(font_px(18));
  toast->set_text("Scene saved  \u00B7  top layer");
  toast->set_clickable(false);
  step(300);  // spinners part way round
  // A second pass for what came after the first one: the open drop-down and the toast.
  layout();
  // The pointer is tested first, since a null bar must fail the check and not crash the test.
  EXPECT_TRUE(strip_row->scroll.bar_h && strip_row->scroll.bar_h->isVisible());
  EXPECT_EQ(scroll_x(strip_row), 230);
  EXPECT_TRUE(save_shot(screen, "substrate"));
  // Runs even when a check above failed, because EXPECT does not end the test; the 15 px font must
  // not carry over into later tests.
  theme_set_font(QApplication::font());
}

}  // namespace
