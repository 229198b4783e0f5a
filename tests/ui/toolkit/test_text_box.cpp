/*
 * Exercises one reusable text box laid over a real window: where it appears, what its keys report
 * and how its text is copied into a fixed-size buffer. The fixture opens the window first, then
 * installs handlers that bump two global counters, so a key sent to the QLineEdit shows up as a
 * number to compare. Teardown removes the handlers before the window. The closing test needs no
 * window and checks the UTF-8 cut on its own.
 */
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/startup.h"
#include "core/base/utf8.h"
#include "support/shots.h"
#include "ui/toolkit/text_box.h"
#include "ui/toolkit/window.h"

namespace {

// Globals, because the handlers are lambdas that capture nothing; SetUp puts both back to zero.
int g_commits = 0;
int g_cancels = 0;

class TextBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_create(SCREEN_WIDTH, SCREEN_HEIGHT));
    g_commits = g_cancels = 0;
    text_box_set_handlers({[] { ++g_commits; }, [] { ++g_cancels; }});
  }
  void TearDown() override {
    text_box_set_handlers({});
    window_destroy();
  }
};

TEST_F(TextBoxTest, ShowsAtTheRectangleWithAllTextSelectedAndNoMenu) {
  text_box_show(300, 200, 400, 48, "通道1");
  QLineEdit* box = text_box_widget();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->geometry(), QRect(300, 200, 400, 48));
  EXPECT_EQ(box->text(), QString::fromUtf8("通道1"));
  EXPECT_EQ(box->selectedText(), box->text());
  EXPECT_EQ(box->contextMenuPolicy(), Qt::NoContextMenu);
  EXPECT_EQ(box->font().pixelSize(), 24);
  EXPECT_TRUE(save_shot(window_main(), "text_box"));
  text_box_hide();
  EXPECT_FALSE(box->isVisible());
  text_box_show(0, 0, 100, 40, "x");
  EXPECT_EQ(text_box_widget(), box);  // created once, reused
}

TEST_F(TextBoxTest, EnterCommitsWithoutALineBreakAndEscapeCancels) {
  text_box_show(10, 10, 300, 40, "");
  QLineEdit* box = text_box_widget();
  QTest::keyClicks(box, "Vocal");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(g_commits, 1);
  QTest::keyClick(box, Qt::Key_Enter);
  EXPECT_EQ(g_commits, 2);
  // Both commits leave the box and its text in place, so the text can still be read and Escape
  // still arrives.
  char text[256];
  text_box_get_text(text, sizeof text);
  EXPECT_STREQ(text, "Vocal");
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_EQ(g_cancels, 1);
  EXPECT_EQ(g_commits, 2);
}

TEST_F(TextBoxTest, GetTextCutsAtTheBufferWithoutSplittingACharacter) {
  std::string ascii(300, 'a');
  text_box_show(10, 10, 300, 40, ascii.c_str());
  char buffer[256];
  text_box_get_text(buffer, sizeof buffer);
  EXPECT_EQ(std::strlen(buffer), 255u);

  std::string chinese;
  // The buffer leaves 255 bytes beside the terminator, and 85 x 3 = 255 fits exactly.
  for (int i = 0; i < 100; ++i) chinese += "通";  // 3 bytes each: 255 is a boundary
  text_box_show(10, 10, 300, 40, chinese.c_str());
  text_box_get_text(buffer, sizeof buffer);
  EXPECT_EQ(std::strlen(buffer), 255u);
  // 1 + 84 x 3 = 253; one more character would end at byte 256.
  text_box_show(10, 10, 300, 40, ("a" + chinese).c_str());  // 255 would split a character
  text_box_get_text(buffer, sizeof buffer);
  EXPECT_EQ(std::strlen(buffer), 253u);
  // Room for the terminator alone.
  char tiny[1];
  text_box_get_text(tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "");
}

TEST(Utf8Cut, NeverSplitsACharacter) {
  const char* text = "a\xc3\xa9\xe9\x80\x9a\xf0\x9f\x8e\x9a";  // a, é, 通, 🎚
  const size_t len = std::strlen(text);
  // Indexed by max. The characters take 1, 2, 3 and 4 bytes, so cuts may fall at 0, 1, 3, 6 and
  // 10: max 5 falls back to 3, and max 11 stops at the text's own 10 bytes.
  const size_t expected[] = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6, 10, 10};
  for (size_t max = 0; max < 12; ++max) EXPECT_EQ(utf8_cut_length(text, len, max), expected[max]) << max;
}

}  // namespace
