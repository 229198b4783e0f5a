#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/model/param_ids.h"

// The scene file: the compact JSON text of one stored mode, scrambled byte by byte.
//
//   {"code":"0xE002","type":"0x20","magic":M,"scenes":[{"num":N,"name":"...",
//    "text":[40 strings],"data":"IIIIVVVV...","magic":D}]}
//
// "magic" is the CRC-16 of the "code" string followed by the "type" string; "data" holds
// "%04X%04X" of (id, value) for every id 0..2606 in order and its own CRC-16 is the
// scene's "magic".

constexpr int SCENE_TEXTS = 40;
constexpr int SCENE_NAME_SIZE = 32;  // at most 31 bytes of text
constexpr size_t SCENE_DATA_LENGTH = static_cast<size_t>(PARAM_COUNT) * 8;
// Files above this are refused before they are read (a scene is about 23 KB).
constexpr size_t SCENE_FILE_MAX_BYTES = 1024 * 1024;

struct SceneContents {
  uint16_t values[PARAM_COUNT];
  char texts[SCENE_TEXTS][SCENE_NAME_SIZE];
  char name[SCENE_NAME_SIZE];
};

// XORs byte i with byte i mod 128 of the scramble table; the same call unscrambles.
void scene_scramble(uint8_t* bytes, size_t length);
// The text a scene file's bytes hold: unscrambled, and ended at a zero byte inside (as the
// parser would end it anyway).
std::string scene_file_text(std::string bytes);

// The compact JSON text of the scene exported from mode `num`.
std::string scene_document_build(int num, const SceneContents& scene);

enum SceneCheck : uint8_t {
  SCENE_OK,
  SCENE_NOT_JSON,      // "不正确的场景模式文件!", 1500 ms
  SCENE_WRONG_DEVICE,  // "不正确的设备码!", 2000 ms
  SCENE_REFUSED,       // "导入失败!", 2000 ms: a key missing, a checksum that does not match
};

// Runs the import checks in order and fills `out` (cleared first) when they pass.
SceneCheck scene_document_parse(const char* text, SceneContents* out);

// The red toast of a failed check (translation key) and its time.
const char* scene_check_key(SceneCheck check);
uint32_t scene_check_ms(SceneCheck check);
