#include <gtest/gtest.h>

#include <cstring>

#include "core/text/translate.h"

namespace {

class Translate : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(tr_init(tr_builtin_packs), 0); }
};

TEST_F(Translate, InitSelectsTheFirstPackAndRefusesEmptyLists) {
  EXPECT_STREQ(tr_current_code(), "en");
  const UiLanguage* const empty[] = {nullptr};
  EXPECT_EQ(tr_init(empty), -1);
  EXPECT_EQ(tr_init(nullptr), -1);
  EXPECT_STREQ(tr_current_code(), "en");  // a refused init changes nothing
}

TEST_F(Translate, SelectIsExactAndCaseSensitive) {
  EXPECT_EQ(tr_select("zh-cn"), 0);
  EXPECT_EQ(tr_select("EN"), -1);
  EXPECT_STREQ(tr_current_code(), "zh-cn");
  EXPECT_EQ(tr_select("zh-CN"), -1);
  EXPECT_EQ(tr_select(""), -1);
  EXPECT_EQ(tr_select("en"), 0);
  EXPECT_STREQ(tr_current_code(), "en");
}

TEST_F(Translate, LookupsInBothPacks) {
  struct Case {
    const char* pack;
    const char* key;
    const char* text;
  } cases[] = {
      {"zh-cn", "主页", "主页"},
      {"zh-cn", "静音", "静音"},  // a pack with a table never falls back
      {"zh-cn", "导入成功!", "导入成功!"},
      {"en", "主页", "HOME"},
      {"en", "静音", "MUTE"},
      {"en", "正相", "0"},
      {"en", "反相", "180"},
      {"en", "通道%d/%d", "CH%d/%d"},
      {"en", "保存成功!\n重启设备后生效!", "Configuration saved!\nTake effect after reboot!"},
      {"en", "巴特沃斯", "BUTTER\nWORTH"},
      {"en", "出厂设置已成功恢复! 设备将自动重新启动.",
       "Factory settings restored successfully!\nThe device will restart automatically."},
      {"en", "没有这个键", "没有这个键"},
      {"en", "静音 ", "静音 "},  // byte-for-byte keys
      // Text-less pairs never match, even by their own key.
      {"en", "导入失败!: IMPORT FAIL!:", "导入失败!: IMPORT FAIL!:"},
      // Scene-file transfer messages are translated too.
      {"en", "导入到场景%d...", "Importing to scene%d..."},
      {"en", "导入失败!", "Import fail!"},
      {"en", "导入成功!", "Import success!"},
      {"en", "导出成功!", "Export success!"},
      {"en", "导出失败!", "Export fail!"},
      {"en", "从场景%d导出...", "Exporting from scene%d..."},
      {"en", "不正确的场景模式文件!", "Wrong scene file!"},
      {"en", "不正确的设备码!", "Wrong device code!"},
      // The channel copy's failure, in both packs.
      {"en", "复制失败！", "Copy failed!"},
      {"zh-cn", "复制失败！", "复制失败！"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(tr_select(c.pack), 0);
    EXPECT_STREQ(tr(c.key), c.text) << c.pack << " " << c.key;
  }
}

TEST_F(Translate, LongTextKeepsItsIndentedLineBreaks) {
  const char* text = tr("警告:\n    如果你设置了错误的网络参数, 你将无法连接此设备.\n    但是你可以长按设备的复位键直至LED快速闪烁来重置网络配置.");
  EXPECT_EQ(std::strncmp(text, "Warning:\n    If you set incorrect network parameters", 51), 0);
  EXPECT_NE(std::strstr(text, "device.\n    However, you can reset"), nullptr);
}

TEST_F(Translate, EnglishTableHasItsEntriesInOrder) {
  // The first 98 translated pairs, nine text-less ones, then the rest.
  const TrPair* table = nullptr;
  for (const UiLanguage* const* p = tr_builtin_packs; *p; ++p)
    if (std::strcmp((*p)->code, "en") == 0) table = (*p)->table;
  ASSERT_NE(table, nullptr);
  int count = 0, textless = 0;
  for (const TrPair* pair = table; pair->key; ++pair, ++count) {
    if (!pair->text) {
      EXPECT_GE(count, 98);
      EXPECT_LT(count, 107);
      ++textless;
    }
  }
  EXPECT_EQ(textless, 9);
  // 42 for undo and redo, 16 for the desktop (the key overlay and the mixer used last).
  EXPECT_EQ(count, 163 + 9 + 10 + 42 + 16);
  EXPECT_STREQ(table[97].key, "请选择一个场景模式!");
  EXPECT_STREQ(table[107].key, "导入");
  EXPECT_STREQ(table[171].text, "Factory settings restored successfully!\nThe device will restart automatically.");
}

TEST(TranslateNoInit, PacksWithoutATableBorrowTheDefaultOnly) {
  static const TrPair table[] = {{"静音", "MUTE"}, {"复制", nullptr}, {"复制", "Copy"}, {nullptr, nullptr}};
  static const UiLanguage first = {"en", table};
  static const UiLanguage borrowing = {"xx", nullptr};
  static const UiLanguage* const packs[] = {&first, &borrowing, nullptr};
  ASSERT_EQ(tr_init(packs), 0);
  EXPECT_STREQ(tr("复制"), "Copy");  // the text-less pair is skipped, the scan goes on
  ASSERT_EQ(tr_select("xx"), 0);
  EXPECT_STREQ(tr("静音"), "MUTE");
  EXPECT_STREQ(tr("其他"), "其他");

  static const UiLanguage bare = {"en", nullptr};
  static const UiLanguage* const bare_packs[] = {&bare, &borrowing, nullptr};
  ASSERT_EQ(tr_init(bare_packs), 0);
  EXPECT_STREQ(tr("静音"), "静音");  // the default pack without a table returns keys
  ASSERT_EQ(tr_select("xx"), 0);
  EXPECT_STREQ(tr("静音"), "静音");
}

}  // namespace
