// Text entry over the native text box, and the edit icon: flags, commit and cancel by
// Enter, Escape and a tap outside, carriage returns, and the icon's two placements
// (build/shots/textentry.png).
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "core/base/timer.h"
#include "core/view/anim.h"
#include "support/fake_clock.h"
#include "support/shots.h"
#include "ui/toolkit/area_qt.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/overlay.h"
#include "ui/toolkit/text_box.h"
#include "ui/toolkit/window.h"
#include "ui/widgets/band_box.h"
#include "ui/widgets/text_entry.h"
#include "ui/widgets/value_box.h"

namespace {

struct Commit {
  QWidget* target;
  uint16_t id;
  uint8_t code;
  void* user;
  std::string text;
};
std::vector<Commit> g_commits;
void on_commit(QWidget* target, uint16_t id, uint8_t code, void* user, const char* text) {
  g_commits.push_back({target, id, code, user, text});
}

struct IconClick {
  QWidget* target;
  uint16_t id;
  uint16_t flags;
  void* user;
};
std::vector<IconClick> g_icon_clicks;
void on_icon(QWidget* target, uint16_t id, uint16_t flags, void* user) {
  g_icon_clicks.push_back({target, id, flags, user});
}

int g_user = 0;

// The program's window with a row of value boxes on its screen, under a fake clock.
class TextEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(timer_count(), 0);
    ASSERT_TRUE(window_create(SCREEN_WIDTH, SCREEN_HEIGHT));
    // The offscreen screen is smaller than the window: keep the window at its own size.
    window_main()->showNormal();
    window_main()->resize(SCREEN_WIDTH, SCREEN_HEIGHT);
    g_commits.clear();
    g_icon_clicks.clear();
    screen = window_screen();
    for (int i = 0; i < 3; ++i) {
      ValueBox* v = value_box_create(screen);
      obj_set_size(v, 160, 100);
      obj_set_pos(v, 100 + i * 180, 300);
      boxes.push_back(v);
    }
    obj_update_layout(screen);
  }
  void TearDown() override {
    text_entry_cancel();
    edit_icon_hide();
    overlay_destroy();
    window_destroy();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    anim_delete_all();
    timer_delete_all();
  }

  QWindow* win() { return window_main()->windowHandle(); }
  void click(QPoint p) {
    QTest::mousePress(win(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(win(), Qt::LeftButton, Qt::NoModifier, p);
  }
  QLineEdit* edit() { return text_box_widget(); }
  void type(const char* text) { QTest::keyClicks(edit(), QString::fromUtf8(text)); }
  void key(Qt::Key k) { QTest::keyClick(edit(), k); }
  bool box_shown() { return edit() && edit()->isVisible(); }
  bool overlay_shown() { return text_entry_overlay() && !text_entry_overlay()->isHidden(); }
  void open_on(ValueBox* v, uint16_t flags, const char* text = "-20.0") {
    const Area a = value_box_area(v);
    text_entry_open(on_commit, &a, v, 0xFFFF, flags, &g_user, text);
  }

  FakeClock clock{10000};
  QWidget* screen = nullptr;
  std::vector<ValueBox*> boxes;
};

TEST_F(TextEntryTest, OpensTheBoxOverTheRectangleWithTheTextSelected) {
  open_on(boxes[0], 0xC000);
  ASSERT_TRUE(box_shown());
  EXPECT_TRUE(text_entry_typing());
  EXPECT_EQ(edit()->geometry(), QRect(102, 334, 156, 64));  // x2 - x1 + 1 wide
  EXPECT_EQ(edit()->text(), "-20.0");
  EXPECT_EQ(edit()->selectedText(), "-20.0");
  EXPECT_EQ(window_main()->focusWidget(), edit());  // the window is not active offscreen
  // The blocking layer covers the whole screen above the pages, under the text box.
  EXPECT_TRUE(overlay_shown());
  EXPECT_EQ(obj_coords(text_entry_overlay()), QRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT));
  const QObjectList& kids = screen->children();
  EXPECT_GT(kids.indexOf(text_entry_overlay()), kids.indexOf(boxes[2]));
  EXPECT_GT(kids.indexOf(edit()), kids.indexOf(text_entry_overlay()));

  // Without a rectangle the entry opens over the target itself.
  text_entry_cancel();
  text_entry_open(on_commit, nullptr, boxes[1], 7, 0xC000, nullptr, "abc");
  EXPECT_EQ(edit()->geometry(), QRect(280, 300, 160, 100));
}

TEST_F(TextEntryTest, EnterDeliversTheTextWithCodeIdAndUser) {
  open_on(boxes[0], 0xC005);
  type("-12.5");
  key(Qt::Key_Return);
  ASSERT_EQ(g_commits.size(), 1u);
  EXPECT_EQ(g_commits[0].target, boxes[0]);
  EXPECT_EQ(g_commits[0].id, 0xFFFF);
  EXPECT_EQ(g_commits[0].code, 5);
  EXPECT_EQ(g_commits[0].user, &g_user);
  EXPECT_EQ(g_commits[0].text, "-12.5");
  EXPECT_FALSE(box_shown());
  EXPECT_FALSE(overlay_shown());
  EXPECT_FALSE(text_entry_typing());
  // The handler is forgotten: a second commit only closes.
  text_entry_commit();
  EXPECT_EQ(g_commits.size(), 1u);
}

TEST_F(TextEntryTest, EmptyTextNeedsBit14) {
  const struct {
    uint16_t flags;
    bool delivered;
  } cases[] = {{0x8001, false}, {0xC000, true}, {0x4000, true}, {0x0000, false}};
  for (const auto& c : cases) {
    g_commits.clear();
    open_on(boxes[0], c.flags);
    key(Qt::Key_Backspace);  // the selected text goes
    key(Qt::Key_Return);
    ASSERT_EQ(g_commits.size(), c.delivered ? 1u : 0u) << std::hex << c.flags;
    if (c.delivered) {
      EXPECT_EQ(g_commits[0].text, "");
    }
    EXPECT_FALSE(box_shown()) << std::hex << c.flags;
    EXPECT_FALSE(overlay_shown()) << std::hex << c.flags;
  }
}

TEST_F(TextEntryTest, EscapeCancels) {
  open_on(boxes[0], 0xC000);
  type("3");
  key(Qt::Key_Escape);
  EXPECT_TRUE(g_commits.empty());
  EXPECT_FALSE(box_shown());
  EXPECT_FALSE(overlay_shown());
}

TEST_F(TextEntryTest, TapOutsideCommitsWithBit15AndCancelsWithout) {
  const struct {
    uint16_t flags;
    bool delivered;
  } cases[] = {{0x8001, true}, {0xC000, true}, {0x4001, false}, {0x0000, false}};
  for (const auto& c : cases) {
    g_commits.clear();
    open_on(boxes[0], c.flags);
    type("6");
    // A tap on another value box reaches the layer, not the box.
    click(obj_coords(boxes[2]).center());
    EXPECT_FALSE(boxes[2]->checked()) << std::hex << c.flags;
    ASSERT_EQ(g_commits.size(), c.delivered ? 1u : 0u) << std::hex << c.flags;
    if (c.delivered) {
      EXPECT_EQ(g_commits[0].text, "6");
    }
    EXPECT_FALSE(box_shown());
    EXPECT_FALSE(overlay_shown());
  }
  // Closed, taps reach the pages again.
  click(obj_coords(boxes[2]).center());
  EXPECT_TRUE(boxes[2]->checked());
}

TEST_F(TextEntryTest, TapInsideTheBoxKeepsTyping) {
  open_on(boxes[0], 0x8000);
  click(edit()->geometry().center());
  EXPECT_TRUE(box_shown());
  EXPECT_TRUE(g_commits.empty());
}

TEST_F(TextEntryTest, CarriageReturnsAreRemovedAndTheTextEndsAt255Bytes) {
  open_on(boxes[0], 0xC000, "");
  edit()->insert(QStringLiteral("12\r\n34"));  // as pasted
  text_entry_commit();
  ASSERT_EQ(g_commits.size(), 1u);
  EXPECT_EQ(g_commits[0].text, "12\n34");  // the line feed stays

  open_on(boxes[0], 0xC000, std::string(300, '7').c_str());
  key(Qt::Key_Enter);
  ASSERT_EQ(g_commits.size(), 2u);
  EXPECT_EQ(g_commits[1].text, std::string(255, '7'));
}

TEST_F(TextEntryTest, NoHandlerOrNoTargetOnlyCloses) {
  text_entry_open(nullptr, nullptr, boxes[0], 1, 0xC000, nullptr, "x");
  key(Qt::Key_Return);
  EXPECT_FALSE(box_shown());
  text_entry_open(on_commit, nullptr, nullptr, 1, 0xC000, nullptr, "x");
  key(Qt::Key_Return);
  EXPECT_FALSE(box_shown());
  EXPECT_TRUE(g_commits.empty());
  // A target deleted while typing counts as none.
  open_on(boxes[2], 0xC000);
  delete boxes[2];
  boxes.pop_back();
  key(Qt::Key_Return);
  EXPECT_TRUE(g_commits.empty());
  EXPECT_FALSE(box_shown());
}

void commit_then_open_next(QWidget* target, uint16_t id, uint8_t code, void* user, const char* text) {
  on_commit(target, id, code, user, text);
  if (id == 1) text_entry_open(on_commit, nullptr, target, 2, 0xC000, user, "second");
}

TEST_F(TextEntryTest, AHandlerMayOpenTheNextEntry) {
  text_entry_open(commit_then_open_next, nullptr, boxes[0], 1, 0xC000, nullptr, "first");
  key(Qt::Key_Return);
  ASSERT_EQ(g_commits.size(), 1u);
  EXPECT_EQ(g_commits[0].text, "first");
  ASSERT_TRUE(box_shown());
  EXPECT_TRUE(overlay_shown());
  EXPECT_EQ(edit()->text(), "second");
  key(Qt::Key_Return);
  ASSERT_EQ(g_commits.size(), 2u);
  EXPECT_EQ(g_commits[1].id, 2);
  EXPECT_FALSE(box_shown());
}

TEST_F(TextEntryTest, EditIconOnTheScreenSitsInTheRectanglesTopRightCorner) {
  ValueBox* v = boxes[1];  // (280,300)-(439,399)
  edit_icon_show(on_icon, nullptr, true, v, 9, 0x8001, &g_user);
  Box* icon = edit_icon();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->parentWidget(), screen);
  EXPECT_FALSE(icon->isHidden());
  ASSERT_EQ(icon->image().width(), 24);
  EXPECT_EQ(obj_coords(icon), QRect(439 - 24, 300, 24, 24));

  const Area row{300, 350, 399, 379};
  edit_icon_show(on_icon, &row, true, v, 9, 0x8001, &g_user);
  EXPECT_EQ(obj_coords(icon), QRect(399 - 24, 350, 24, 24));

  click(obj_coords(icon).center());
  ASSERT_EQ(g_icon_clicks.size(), 1u);
  EXPECT_EQ(g_icon_clicks[0].target, v);
  EXPECT_EQ(g_icon_clicks[0].id, 9);
  EXPECT_EQ(g_icon_clicks[0].flags, 0x8001);
  EXPECT_EQ(g_icon_clicks[0].user, &g_user);
  EXPECT_FALSE(v->checked());  // the tap was the icon's

  edit_icon_hide();
  EXPECT_TRUE(icon->isHidden());
  click(QPoint(399 - 12, 362));
  EXPECT_EQ(g_icon_clicks.size(), 1u);
}

TEST_F(TextEntryTest, EditIconInsideTheTargetKeepsClearOfItsBorder) {
  ValueBox* v = boxes[0];  // (100,300)-(259,399), 2-px border
  edit_icon_show(on_icon, nullptr, false, v, 3, 0, nullptr);
  Box* icon = edit_icon();
  EXPECT_EQ(icon->parentWidget(), v);
  // 3 px left of the right border edge (x2 = 259), at the top.
  EXPECT_EQ(obj_coords(icon), QRect(259 - 24 - 3, 300, 24, 24));
  EXPECT_EQ(obj_geometry(icon), QRect(159 - 24 - 3, 0, 24, 24));
  // It stays there through the box's layout passes and moves with the box.
  obj_set_pos(v, 120, 320);
  obj_update_layout(screen);
  EXPECT_EQ(obj_coords(icon), QRect(279 - 24 - 3, 320, 24, 24));

  // A band box's row: the row's top-right corner, inside the box.
  BandBox* b = band_box_create(screen);
  obj_set_size(b, 120, 200);
  obj_set_pos(b, 700, 100);
  obj_update_layout(screen);
  const Area row = band_box_row_area(b, 1);
  edit_icon_show(on_icon, &row, false, b, 4, 0, nullptr);
  EXPECT_EQ(icon->parentWidget(), b);
  EXPECT_EQ(obj_coords(icon), QRect(row.x2 - 24 - 3, row.y1, 24, 24));

  click(obj_coords(icon).center());
  ASSERT_EQ(g_icon_clicks.size(), 1u);
  EXPECT_EQ(g_icon_clicks[0].target, b);
  EXPECT_EQ(g_icon_clicks[0].id, 4);
  EXPECT_EQ(band_box_selected_row(b), -1);  // the press was the icon's, not a row's

  // Back onto the screen from inside a box.
  edit_icon_show(on_icon, nullptr, true, v, 3, 0, nullptr);
  EXPECT_EQ(icon->parentWidget(), screen);
}

TEST_F(TextEntryTest, EntryAndIconShareOneTarget) {
  edit_icon_show(on_icon, nullptr, false, boxes[0], 3, 0xC000, &g_user);
  open_on(boxes[0], 0xC000);
  // Hiding the icon forgets the shared target: the entry then only closes.
  edit_icon_hide();
  key(Qt::Key_Return);
  EXPECT_TRUE(g_commits.empty());
  EXPECT_FALSE(box_shown());
}

// A processing page's lower half: the EQ band row and a row of value boxes; the
// threshold box is selected, carries the edit icon and is being typed into.
TEST_F(TextEntryTest, EntryPicture) {
  for (ValueBox* v : boxes) delete v;
  boxes.clear();
  Box* page = new Box(screen);
  obj_set_size(page, SCREEN_WIDTH, SCREEN_HEIGHT);
  page->set_bg_color(0x10A2);
  page->set_bg_opa(OPA_COVER);
  page->set_pad_all(16);
  page->set_pad_row(12);
  page->set_flex_flow(FLEX_FLOW_COLUMN);
  page->set_flex_align(FLEX_ALIGN_END, FLEX_ALIGN_START, FLEX_ALIGN_START);  // the lower half
  page->clear_flag(FLAG_SCROLLABLE);
  auto row = [&](int32_t h) {
    Box* r = new Box(page);
    obj_set_size(r, pct(100), h);
    r->set_bg_color(0x18C3);
    r->set_bg_opa(OPA_COVER);
    r->set_radius(6);
    r->set_pad_all(10);
    r->set_pad_column(8);
    r->set_flex_flow(FLEX_FLOW_ROW);
    r->clear_flag(FLAG_SCROLLABLE);
    return r;
  };
  Box* bands = row(260);
  const char* band_titles[] = {"高通", "低通", "1", "2", "3", "4"};
  const char* band_rows[][3] = {{"80.0Hz", "BUTTER\nWORTH", "24dB"}, {"OFF", "LINKWITZ\n-RILEY", "12dB"},
                                {"100Hz", "+3.0dB", "1.41"},          {"1.00kHz", "-4.5dB", "2.00"},
                                {"4.00kHz", "0.0dB", "0.71"},         {"12.0kHz", "+1.5dB", "0.50"}};
  for (int i = 0; i < 6; ++i) {
    BandBox* b = band_box_create(bands);
    obj_set_height(b, pct(100));
    obj_set_min_width(b, 120);
    obj_set_flex_grow(b, 1);
    b->set_text_font(*font_20);
    b->set_text_font(*font_24, PART_ITEMS);
    band_box_set_title(b, band_titles[i]);
    for (int r = 0; r < 3; ++r) band_box_set_row(b, r, band_rows[i][r]);
  }
  Box* values = row(130);
  const char* titles[] = {"阈值", "比率", "启动", "释放", "增益", "AUX 1", "AUX 2"};
  const char* texts[] = {"-20.0dB", "4.0:1", "10ms", "200ms", "0.0dB", "-6.0dB", "0.0dB"};
  ValueBox* threshold = nullptr;
  for (int i = 0; i < 7; ++i) {
    ValueBox* v = value_box_create(values);
    obj_set_height(v, pct(100));
    obj_set_min_width(v, 100);
    obj_set_flex_grow(v, 1);
    value_box_set_title(v, titles[i]);
    value_box_set_value(v, texts[i]);
    value_box_set_value_font(v, *font_24);
    value_box_set_p_mark(v, i == 5);
    if (i == 0) threshold = v;
  }
  obj_update_layout(screen);
  threshold->set_checked(true);
  edit_icon_show(on_icon, nullptr, false, threshold, 0xFFFF, 0xC000, nullptr);
  open_on(threshold, 0xC000, "-20.0");
  EXPECT_TRUE(save_shot(window_main(), "textentry"));
}

}  // namespace

namespace {

// Where the text handed to the handler lies; the handler may open the next entry with it.
const char* g_handed = nullptr;
bool g_reopen = false;
void on_commit_noting_buffer(QWidget* target, uint16_t id, uint8_t code, void* user, const char* text) {
  g_handed = text;
  on_commit(target, id, code, user, text);
  if (g_reopen) text_entry_open(on_commit, nullptr, target, id, 0xC000 | TEXT_ENTRY_MASKED, user, text);
}

// A secret is masked while typed, still delivered in full, and leaves nothing behind in
// the box (neither its text nor an undo step) or in the entry's text buffer.
TEST_F(TextEntryTest, MaskedEntryHidesTheTextAndForgetsIt) {
  for (Qt::Key end : {Qt::Key_Return, Qt::Key_Escape}) {
    g_commits.clear();
    g_handed = nullptr;
    g_reopen = false;
    const Area a = value_box_area(boxes[0]);
    text_entry_open(on_commit_noting_buffer, &a, boxes[0], 0xFFFF, 0xC000 | TEXT_ENTRY_MASKED, &g_user, "");
    EXPECT_EQ(edit()->echoMode(), QLineEdit::Password);
    type("s3cr3t");
    EXPECT_NE(edit()->displayText(), "s3cr3t");
    key(end);
    EXPECT_EQ(g_commits.size(), end == Qt::Key_Return ? 1u : 0u);
    if (!g_commits.empty()) {
      EXPECT_EQ(g_commits[0].text, "s3cr3t");
    }
    if (g_handed) {
      EXPECT_EQ(std::string(g_handed, TEXT_ENTRY_BUFFER_SIZE).find("s3cr3t"), std::string::npos);
    }
    EXPECT_TRUE(edit()->text().isEmpty());
    EXPECT_FALSE(edit()->isUndoAvailable());
    // The next, ordinary entry shows its text again.
    open_on(boxes[1], 0xC000, "-3.0");
    EXPECT_EQ(edit()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(edit()->displayText(), "-3.0");
    text_entry_cancel();
  }
  // A handler that opens the entry again with the text (to have it corrected): the box
  // has it, the buffer does not.
  g_reopen = true;
  g_handed = nullptr;
  const Area a = value_box_area(boxes[0]);
  text_entry_open(on_commit_noting_buffer, &a, boxes[0], 0xFFFF, 0xC000 | TEXT_ENTRY_MASKED, &g_user, "");
  type("t00long99");
  key(Qt::Key_Return);
  g_reopen = false;
  ASSERT_TRUE(g_handed);
  EXPECT_TRUE(text_entry_typing());
  EXPECT_EQ(edit()->text(), "t00long99");
  EXPECT_EQ(std::string(g_handed, TEXT_ENTRY_BUFFER_SIZE).find("t00long99"), std::string::npos);
  text_entry_cancel();
}

}  // namespace
