/*
 * Checks the scene document format in both directions. A scene filled from the defaults table is
 * built into JSON, scrambled, unscrambled and parsed back, while hand-made documents from doc()
 * probe what the parser accepts, refuses or ignores. Every checksum expected or supplied here goes
 * through crc(), so a deliberately broken one differs from the right value by a known delta.
 * defaults_scene() refills the shared defaults table before copying it, so its result does not
 * depend on which test ran earlier.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/base/crc16.h"
#include "core/model/defaults.h"
#include "core/tools/scene_file.h"

namespace {

// Covers the characters alone, without the terminating zero, so it can be applied to code and type
// joined together as well as to the data string.
uint16_t crc(const std::string& s) { return crc16_link(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size())); }

std::unique_ptr<SceneContents> defaults_scene() {
  auto s = std::make_unique<SceneContents>();
  // Zeroing the whole struct also clears padding and the bytes behind each string's end, which the
  // memcmp after the round trip compares too.
  std::memset(s.get(), 0, sizeof *s);
  defaults_init();
  const uint16_t* d = defaults_table();
  for (int id = 0; id < PARAM_COUNT; ++id) s->values[id] = d[id];
  std::strcpy(s->name, "Mode 1");
  return s;
}

// A document as a foreign or edited file may hold it; the checksums are right unless
// the case breaks them on purpose.
std::string doc(const std::string& code, const std::string& type, const std::string& data, const std::string& text,
                int top_magic_delta = 0, int data_magic_delta = 0) {
  // The top checksum runs over code and type joined without a separator, for example "0xE0020x20".
  // The inner one covers only the data string, so a case can break either of them alone.
  const int top = crc(code + type) + top_magic_delta;
  const int inner = crc(data) + data_magic_delta;
  return "{\"code\":\"" + code + "\",\"type\":\"" + type + "\",\"magic\":" + std::to_string(top) +
         ",\"scenes\":[{\"num\":4,\"name\":\"Show\",\"text\":" + text + ",\"data\":\"" + data +
         "\",\"magic\":" + std::to_string(inner) + "}]}";
}

TEST(SceneFileTest, DocumentOfAFreshDeviceIsCompactAndScramblesBothWays) {
  auto scene = defaults_scene();
  const std::string text = scene_document_build(1, *scene);
  const std::string head = "{\"code\":\"0xE002\",\"type\":\"0x20\",\"magic\":" + std::to_string(crc("0xE0020x20")) +
                           ",\"scenes\":[{\"num\":1,\"name\":\"Mode 1\",\"text\":[\"\",";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(text.find_first_of(" \n\r\t", head.size()), std::string::npos);  // the name holds the only space
  // The 8 is the length of "data":" with its quotes and colon, so at points to the first hex
  // digit.
  const size_t at = text.find("\"data\":\"") + 8;
  const std::string data = text.substr(at, text.find('"', at) - at);
  // Each parameter takes 8 hex digits, 4 for the id and 4 for the value: 2607 ids * 8 = 20856. The
  // last group therefore starts at 2606 * 8 = 20848.
  ASSERT_EQ(data.size(), 20856u);
  char first[9];
  std::snprintf(first, sizeof first, "0000%04X", scene->values[0]);
  EXPECT_EQ(data.substr(0, 8), first);
  EXPECT_EQ(data.substr(20848, 4), "0A2E");  // id 2606 last
  const std::string tail = "\",\"magic\":" + std::to_string(crc(data)) + "}]}";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

  std::string bytes = text;
  // Scrambling works in place and is its own inverse, so the second call with the same length
  // restores the text.
  scene_scramble(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
  EXPECT_NE(bytes, text);
  EXPECT_NE(bytes.substr(0, 128), bytes.substr(128, 128));
  scene_scramble(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
  EXPECT_EQ(bytes, text);

  // Read back whole.
  auto back = std::make_unique<SceneContents>();
  ASSERT_EQ(scene_document_parse(text.c_str(), back.get()), SCENE_OK);
  EXPECT_EQ(std::memcmp(back.get(), scene.get(), sizeof *scene), 0);
}

// The explicit lengths in the cases keep the zero byte inside the std::string; built from a plain
// literal it would end there. The first case with a zero has 7 characters, the zero and 7 more, 15
// in all, and only the first 7 may come back.
TEST(SceneFileTest, FileTextEndsAtAZeroByteInside) {
  struct Case {
    std::string text, expected;
  } cases[] = {
      {"", ""},
      {"{\"code\":1}", "{\"code\":1}"},
      {std::string("{\"a\":1}\0{\"b\":2}", 15), "{\"a\":1}"},
      {std::string("\0tail", 5), ""},
  };
  for (const Case& c : cases) {
    std::string bytes = c.text;
    // The case holds the plain text, so it is scrambled first to look like file contents;
    // scene_file_text has to undo that before it can find the zero.
    scene_scramble(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(scene_file_text(bytes), c.expected) << c.expected;
  }
}

// The order of the checks decides the result when several things are wrong: JSON syntax first,
// then code and type, then the checksums and the scene itself. In the edited case the delta
// cancels the checksum of the new data and leaves that of the old, as in a file changed by hand.
// The whitespace case drops the first 17 characters, {"code":"0xE002", and puts a spaced-out copy
// in their place.
TEST(SceneFileTest, ChecksInOrderWithTheirToasts) {
  const std::string data = "0001002A";  // id 1 = 42
  const std::string texts = "[\"a\"]";
  struct Case {
    const char* what;
    std::string text;
    SceneCheck expected;
  } cases[] = {
      {"damaged", doc("0xE002", "0x20", data, texts).substr(0, 60), SCENE_NOT_JSON},
      {"not an object", "[1,2", SCENE_NOT_JSON},
      {"no scenes", "{\"code\":\"0xE002\",\"type\":\"0x20\",\"magic\":1}", SCENE_REFUSED},
      {"other device", doc("0xE003", "0x20", data, texts), SCENE_WRONG_DEVICE},
      {"other type", doc("0xE002", "0x21", data, texts), SCENE_WRONG_DEVICE},
      {"code a number", "{\"code\":57346,\"type\":\"0x20\",\"magic\":1,\"scenes\":[]}", SCENE_WRONG_DEVICE},
      // Device first: a foreign file with a broken magic is reported as foreign.
      {"other device, bad magic", doc("0xE003", "0x20", data, texts, 1), SCENE_WRONG_DEVICE},
      {"bad top magic", doc("0xE002", "0x20", data, texts, 1), SCENE_REFUSED},
      {"long code", doc("0x00000000000E002", "0x20", data, texts), SCENE_REFUSED},
      {"edited data", doc("0xE002", "0x20", "0001002B", texts, 0, crc(data) - crc("0001002B")), SCENE_REFUSED},
      {"empty scenes",
       "{\"code\":\"0xE002\",\"type\":\"0x20\",\"magic\":" + std::to_string(crc("0xE0020x20")) + ",\"scenes\":[]}",
       SCENE_REFUSED},
      {"scene without data",
       "{\"code\":\"0xE002\",\"type\":\"0x20\",\"magic\":" + std::to_string(crc("0xE0020x20")) +
           ",\"scenes\":[{\"name\":\"x\",\"text\":[],\"magic\":0}]}",
       SCENE_REFUSED},
      {"good, with whitespace", " {\n \"code\" : \"0xE002\"," + doc("0xE002", "0x20", data, texts).substr(17),
       SCENE_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto out = std::make_unique<SceneContents>();
    EXPECT_EQ(scene_document_parse(c.text.c_str(), out.get()), c.expected);
  }
  EXPECT_STREQ(scene_check_key(SCENE_NOT_JSON), "不正确的场景模式文件!");
  EXPECT_EQ(scene_check_ms(SCENE_NOT_JSON), 1500u);
  EXPECT_STREQ(scene_check_key(SCENE_WRONG_DEVICE), "不正确的设备码!");
  EXPECT_STREQ(scene_check_key(SCENE_REFUSED), "导入失败!");
  EXPECT_EQ(scene_check_ms(SCENE_REFUSED), 2000u);
}

// Group 00050123 sets id 5 to 0x0123 and 0A2EFFFF sets id 2606, the last one. 0A2F would be id
// 2607, beyond the table, and 0003 has no value behind it, so both are ignored without refusing
// the file.
TEST(SceneFileTest, PartialDataFiftyTextsAndOddElements) {
  // Only ids 5 and 2606 (and a group for an id beyond the table, and a short tail).
  const std::string data = "00050123" "0A2EFFFF" "0A2F0001" "0003";
  std::string texts = "[\"Kick\",7,null,\"0123456789012345678901234567890123456789\"";
  // Four elements are already there, so this fills the array up to 50. Elements that are no
  // strings keep their place as empty texts, which is why the long one lands at index 3, where its
  // 40 characters are cut to 31.
  for (int i = 4; i < 50; ++i) texts += ",\"t" + std::to_string(i) + "\"";
  texts += "]";
  auto out = std::make_unique<SceneContents>();
  // The 0x55 filling shows up in any value the parser fails to clear; ids absent from the data
  // must read 0, not keep what the caller had there.
  std::memset(out.get(), 0x55, sizeof *out);
  ASSERT_EQ(scene_document_parse(doc("0xE002", "0x20", data, texts).c_str(), out.get()), SCENE_OK);
  for (int id = 0; id < PARAM_COUNT; ++id) {
    const uint16_t expected = id == 5 ? 0x0123 : id == 2606 ? 0xFFFF : 0;
    ASSERT_EQ(out->values[id], expected) << id;
  }
  EXPECT_STREQ(out->name, "Show");
  EXPECT_STREQ(out->texts[0], "Kick");
  EXPECT_STREQ(out->texts[1], "");
  EXPECT_STREQ(out->texts[2], "");
  EXPECT_STREQ(out->texts[3], "0123456789012345678901234567890");
  EXPECT_STREQ(out->texts[39], "t39");

  // "data" that is no string: everything 0, accepted.
  const std::string top = std::to_string(crc("0xE0020x20"));
  const std::string no_data = "{\"code\":\"0xE002\",\"type\":\"0x20\",\"magic\":" + top +
                              ",\"scenes\":[{\"name\":1,\"text\":\"x\",\"data\":5,\"magic\":0}]}";
  std::memset(out.get(), 0x55, sizeof *out);
  ASSERT_EQ(scene_document_parse(no_data.c_str(), out.get()), SCENE_OK);
  for (int id = 0; id < PARAM_COUNT; ++id) ASSERT_EQ(out->values[id], 0) << id;
  EXPECT_STREQ(out->name, "");
  EXPECT_STREQ(out->texts[0], "");
}

}  // namespace
