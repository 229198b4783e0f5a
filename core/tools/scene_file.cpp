/*
 * Converts a scene between its in-memory contents and the scrambled JSON text of a scene file. On
 * export, scene_document_build writes the text, which is scrambled separately before it is stored.
 * On import, scene_file_text unscrambles the bytes and scene_document_parse checks the device,
 * both checksums and the required keys. Both directions share the same checksum and name-cutting
 * helpers, so a change to either affects the files written as well as the files accepted.
 */
#include "core/tools/scene_file.h"

#include <cJSON.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/base/crc16.h"
#include "core/link/protocol.h"

namespace {

// Our own table: a fixed pseudo-random sequence (seeded 0x7A5C) chosen once for this
// program. Files can only be exchanged between installations built with the same table,
// so it must never change.
constexpr uint8_t SCRAMBLE[128] = {
    0x8D, 0x11, 0xAC, 0x67, 0x8D, 0xAF, 0x33, 0xC5, 0x96, 0xAC, 0xC8, 0x91, 0x9A, 0x4E, 0x08, 0x75,
    0x74, 0x9A, 0x27, 0x01, 0xFE, 0x84, 0xF2, 0x74, 0xA2, 0xDF, 0xD4, 0x58, 0x22, 0x90, 0x97, 0x3B,
    0x66, 0xDA, 0x80, 0x3F, 0xC8, 0xCC, 0xAA, 0x67, 0x7B, 0x97, 0x40, 0xC6, 0xFD, 0x2E, 0x22, 0x0F,
    0x0E, 0x86, 0x97, 0x5B, 0x93, 0x80, 0x5E, 0xDE, 0x53, 0x5A, 0x8A, 0xE6, 0xD1, 0x91, 0x16, 0x93,
    0xC2, 0x74, 0x58, 0xEE, 0x3A, 0x8B, 0xE2, 0xB6, 0x18, 0x1A, 0x5C, 0x8B, 0x23, 0x30, 0x80, 0xD2,
    0x70, 0x49, 0x1C, 0xB2, 0x3E, 0xB8, 0xFA, 0x93, 0xD4, 0xF2, 0xE3, 0xF8, 0x0C, 0x55, 0x36, 0xB1,
    0x6D, 0x46, 0x87, 0xB6, 0x14, 0xBD, 0x51, 0x52, 0xF9, 0xC3, 0x10, 0x2D, 0x2F, 0xD8, 0x27, 0x02,
    0xA8, 0x69, 0x98, 0x91, 0x19, 0xFF, 0x17, 0xC5, 0xD7, 0x7F, 0x56, 0xC0, 0xB9, 0xE2, 0x48, 0xA2
};

// The checksum covers the characters only, without the terminating zero.
uint16_t crc_of(const char* text) {
  return crc16_link(reinterpret_cast<const uint8_t*>(text), static_cast<int>(std::strlen(text)));
}

void copy_name(char* slot, const char* text) {
  // At most 31 bytes; a cut inside a character is left to the device as it is.
  std::strncpy(slot, text, SCENE_NAME_SIZE - 1);
  // strncpy adds no terminator when the text has 31 bytes or more, so the last byte is set by
  // hand.
  slot[SCENE_NAME_SIZE - 1] = '\0';
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Four hex digits; -1 when one is not a digit.
long hex4(const char* p) {
  // "0A2E" goes through 0, 0xA and 0xA2 to 0xA2E, which is 2606. The signed long keeps the error
  // value -1 apart from the valid value 0xFFFF.
  long v = 0;
  for (int i = 0; i < 4; ++i) {
    const int d = hex_digit(p[i]);
    if (d < 0) return -1;
    v = v << 4 | d;
  }
  return v;
}

// Base 16 lets strtoul accept the "0x" prefix that the exporter writes.
unsigned long hex_of(const cJSON* item) {
  return cJSON_IsString(item) ? std::strtoul(item->valuestring, nullptr, 16) : 0;
}

using Json = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

}  // namespace

void scene_scramble(uint8_t* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) bytes[i] ^= SCRAMBLE[i % sizeof SCRAMBLE];
}

std::string scene_file_text(std::string bytes) {
  scene_scramble(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
  bytes.resize(std::strlen(bytes.c_str()));
  return bytes;
}

std::string scene_document_build(int num, const SceneContents& scene) {
  char code[8], type[8];
  std::snprintf(code, sizeof code, "0x%04X", DEVICE_CODE);
  std::snprintf(type, sizeof type, "0x%02X", DEVICE_TYPE);
  char both[16];
  std::snprintf(both, sizeof both, "%s%s", code, type);

  // The string has its full length from the start and each group replaces exactly eight
  // characters, so offsets never shift. Id 5 with value 300 becomes "0005012C" at offset 40.
  std::string data(SCENE_DATA_LENGTH, '0');
  char group[9];
  for (int id = 0; id < PARAM_COUNT; ++id) {
    std::snprintf(group, sizeof group, "%04X%04X", id, scene.values[id]);
    data.replace(static_cast<size_t>(id) * 8, 8, group, 8);
  }

  // Items added to the tree belong to it, so deleting the root frees the arrays and strings below
  // as well; none of them may be deleted separately.
  Json root(cJSON_CreateObject(), cJSON_Delete);
  cJSON_AddStringToObject(root.get(), "code", code);
  cJSON_AddStringToObject(root.get(), "type", type);
  cJSON_AddNumberToObject(root.get(), "magic", crc_of(both));
  cJSON* scenes = cJSON_AddArrayToObject(root.get(), "scenes");
  cJSON* one = cJSON_CreateObject();
  cJSON_AddItemToArray(scenes, one);
  cJSON_AddNumberToObject(one, "num", num);
  char name[SCENE_NAME_SIZE];
  copy_name(name, scene.name);
  cJSON_AddStringToObject(one, "name", name);
  cJSON* texts = cJSON_AddArrayToObject(one, "text");
  for (const auto& slot : scene.texts) {
    char t[SCENE_NAME_SIZE];
    copy_name(t, slot);
    cJSON_AddItemToArray(texts, cJSON_CreateString(t));
  }
  cJSON_AddStringToObject(one, "data", data.c_str());
  cJSON_AddNumberToObject(one, "magic", crc_of(data.c_str()));
  char* printed = cJSON_PrintUnformatted(root.get());
  // Printing gives null when memory runs out, and the result is then an empty string. The printed
  // text is cJSON's allocation, so it is copied before being freed.
  std::string text = printed ? printed : "";
  cJSON_free(printed);
  return text;
}

SceneCheck scene_document_parse(const char* text, SceneContents* out) {
  Json root(cJSON_Parse(text), cJSON_Delete);
  if (!root) return SCENE_NOT_JSON;
  const cJSON* code = cJSON_GetObjectItemCaseSensitive(root.get(), "code");
  const cJSON* type = cJSON_GetObjectItemCaseSensitive(root.get(), "type");
  const cJSON* magic = cJSON_GetObjectItemCaseSensitive(root.get(), "magic");
  const cJSON* scenes = cJSON_GetObjectItemCaseSensitive(root.get(), "scenes");
  if (!code || !type || !magic || !scenes) return SCENE_REFUSED;
  // The masks alone would let 0x1E002 pass as 0xE002, so the unmasked values are limited too. This
  // check precedes the checksum, so a file for another device gets its own message.
  if ((hex_of(code) & 0xFFFF) != DEVICE_CODE || (hex_of(type) & 0xFF) != DEVICE_TYPE || hex_of(code) > 0xFFFF ||
      hex_of(type) > 0xFF)
    return SCENE_WRONG_DEVICE;
  // Both are strings here (a number reads as 0 above and never matches).
  char both[16];
  // Fifteen characters and the terminator fill the buffer. The exporter's own pair, "0xE0020x20",
  // takes ten; without the limit a longer pair would be cut and its checksum taken over the wrong
  // text.
  if (std::strlen(code->valuestring) + std::strlen(type->valuestring) > 15) return SCENE_REFUSED;
  std::snprintf(both, sizeof both, "%s%s", code->valuestring, type->valuestring);
  // The checksum is taken over the strings as spelled in the file, so "0xe002" passes the device
  // check but needs a checksum of that spelling.
  if (!cJSON_IsNumber(magic) || magic->valuedouble != crc_of(both)) return SCENE_REFUSED;

  const cJSON* scene = cJSON_IsArray(scenes) ? cJSON_GetArrayItem(scenes, 0) : nullptr;
  if (!scene) return SCENE_REFUSED;
  const cJSON* name = cJSON_GetObjectItemCaseSensitive(scene, "name");
  const cJSON* texts = cJSON_GetObjectItemCaseSensitive(scene, "text");
  const cJSON* data = cJSON_GetObjectItemCaseSensitive(scene, "data");
  const cJSON* data_magic = cJSON_GetObjectItemCaseSensitive(scene, "magic");
  if (!name || !texts || !data || !data_magic) return SCENE_REFUSED;

  // From here on the caller's contents are overwritten, even if the data checksum then fails, so
  // they may be used only after SCENE_OK.
  std::memset(out, 0, sizeof *out);
  if (cJSON_IsString(name)) copy_name(out->name, name->valuestring);
  if (cJSON_IsArray(texts)) {
    int k = 0;
    // An entry that is not a string still uses up its slot, which stays empty, so the following
    // texts keep their places. Entries past the fortieth are ignored.
    for (const cJSON* t = texts->child; t && k < SCENE_TEXTS; t = t->next, ++k)
      if (cJSON_IsString(t)) copy_name(out->texts[k], t->valuestring);
  }
  if (!cJSON_IsString(data)) return SCENE_OK;
  const char* d = data->valuestring;
  if (!cJSON_IsNumber(data_magic) || data_magic->valuedouble != crc_of(d)) return SCENE_REFUSED;
  // An incomplete group at the end is dropped: 20 characters give two groups and the last four are
  // not read.
  const size_t groups = std::strlen(d) / 8;
  for (size_t g = 0; g < groups; ++g) {
    const long id = hex4(d + g * 8);
    const long value = hex4(d + g * 8 + 4);
    // The id in the group decides the place, so order does not matter and a repeated id keeps its
    // last value. A group with a bad digit or an id past the end is skipped, leaving zero where no
    // other group sets the value.
    if (id >= 0 && value >= 0 && id <= PARAM_LAST) out->values[id] = static_cast<uint16_t>(value);
  }
  return SCENE_OK;
}

const char* scene_check_key(SceneCheck check) {
  switch (check) {
    case SCENE_NOT_JSON:
      return "不正确的场景模式文件!";
    case SCENE_WRONG_DEVICE:
      return "不正确的设备码!";
    default:
      return "导入失败!";
  }
}

uint32_t scene_check_ms(SceneCheck check) { return check == SCENE_NOT_JSON ? 1500 : 2000; }
