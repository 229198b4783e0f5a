// The text list of the player page: its scroll limits (page up / down, make visible, with
// their glide),
// selection, clicks on rows and drags that scroll instead of clicking.
#include <QCoreApplication>
#include <QPaintEvent>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui_screen.h"
#include "ui/pages/media/text_list.h"
#include "ui/toolkit/fonts.h"

namespace {

class TextListTest : public ScreenTest {
 protected:
  // A list `view_rows` rows high (inside its padding) with `rows` rows.
  TextList* make(int rows, int view_rows) {
    auto* list = new TextList(screen);
    list->set_text_font(*font_20);
    list->set_pad_all(0);
    list->set_size(300, view_rows * list->row_height());
    obj_set_pos(list, 100, 100);
    for (int i = 0; i < rows; ++i) list->add(("row " + std::to_string(i)).c_str(), "(1)", 1000 + i);
    layout();
    return list;
  }
  QPoint row_point(TextList* list, int row) {
    const QRect r = obj_coords(list);
    return QPoint(r.left() + 20, r.top() + list->offset() + row * list->row_height() + list->row_height() / 2);
  }
};

// A scan fills the lists row by row: only rows in view are painted again.
TEST_F(TextListTest, ChangesRepaintTheRowsInViewOnly) {
  TextList* list = make(12, 10);
  QCoreApplication::processEvents();
  struct Paints : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
      return false;
    }
    QRegion region;
  } paints;
  list->installEventFilter(&paints);
  const int h = list->row_height();
  const QRect area = list->content_rect();
  struct Case {
    const char* what;
    void (*act)(TextList*);
    int first, last;  // rows repainted, [first, last); none when equal
  } cases[] = {
      {"a row added below the view", [](TextList* l) { l->add("new", "", 0); }, 0, 0},
      {"a suffix below the view", [](TextList* l) { l->set_suffix(11, "(2)"); }, 0, 0},
      {"a suffix in view", [](TextList* l) { l->set_suffix(3, "(2)"); }, 3, 4},
      {"a row put in at 7", [](TextList* l) { l->add("in", "", 0, 7); }, 7, 10},
  };
  for (const Case& c : cases) {
    paints.region = QRegion();
    c.act(list);
    QCoreApplication::processEvents();
    const QRegion expected =
        c.first == c.last ? QRegion() : QRegion(area.left(), area.top() + c.first * h, area.width(), (c.last - c.first) * h);
    EXPECT_EQ(paints.region, expected) << c.what;
  }
  list->removeEventFilter(&paints);
}

TEST_F(TextListTest, ScrollStaysWithinTheList) {
  TextList* list = make(25, 10);
  const int h = list->row_height();
  struct Case {
    const char* what;
    void (*act)(TextList*);
    int offset_rows;  // expected offset in rows (0 or negative)
  } cases[] = {
      {"page down", [](TextList* l) { l->page_down(); }, -10},
      {"page down again", [](TextList* l) { l->page_down(); }, -15},  // the end stays at the bottom
      {"page down at the end", [](TextList* l) { l->page_down(); }, -15},
      {"page up", [](TextList* l) { l->page_up(); }, -5},
      {"page up to the top", [](TextList* l) { l->page_up(); }, 0},
      {"make a low row visible", [](TextList* l) { l->make_visible(12); }, -12},
      {"a visible row keeps the offset", [](TextList* l) { l->make_visible(15); }, -12},
      {"the last row: the end at the bottom", [](TextList* l) { l->make_visible(24); }, -15},
      {"scroll past the top", [](TextList* l) { l->scroll_by(10000); }, 0},
      {"out of range ignored", [](TextList* l) { l->make_visible(25); }, 0},
  };
  for (const Case& c : cases) {
    c.act(list);
    EXPECT_EQ(list->target_offset(), c.offset_rows * h) << c.what;
    step(250);  // the glide
    EXPECT_EQ(list->offset(), c.offset_rows * h) << c.what;
  }
  // Everything fits: no scrolling at all.
  TextList* short_list = make(3, 10);
  short_list->page_down();
  EXPECT_EQ(short_list->offset(), 0);
}

TEST_F(TextListTest, ClickSelectsAndReportsDragScrolls) {
  TextList* list = make(25, 10);
  static std::vector<int64_t> clicked;
  clicked.clear();
  list->set_click_handler([](TextList*, int64_t value, void*) { clicked.push_back(value); }, nullptr);
  click(row_point(list, 3));
  EXPECT_EQ(list->selected(), 3);
  list->page_down();
  step(100);
  EXPECT_GT(list->offset(), -10 * list->row_height()) << "under way";
  EXPECT_LT(list->offset(), 0);
  step(150);
  click(row_point(list, 12));
  EXPECT_EQ(list->selected(), 12);
  EXPECT_EQ(clicked, (std::vector<int64_t>{1003, 1012}));
  // A drag upwards scrolls and clicks nothing.
  const int before = list->offset();
  drag(row_point(list, 14), QPoint(0, -2 * list->row_height()), 6);
  EXPECT_EQ(list->offset(), before - 2 * list->row_height());
  EXPECT_EQ(clicked.size(), 2u);
  // Rows added in front keep the selection on its row; out-of-range selects are ignored.
  list->add("first", "", 7, 0);
  EXPECT_EQ(list->selected(), 13);
  list->select(99);
  EXPECT_EQ(list->selected(), 13);
  EXPECT_EQ(list->text(0).toStdString(), "first");
  // Texts are cut at 63 bytes without splitting a character.
  list->add(std::string(62, 'x').append("\xE5\xAD\x90").c_str(), "", 8);
  EXPECT_EQ(list->text(list->count() - 1).toStdString(), std::string(62, 'x'));
}

}  // namespace
