// The scene file import: the file's bytes unscrambled and checked, then what an accepted
// import fills is compared with an independent reading of the same JSON, written back out
// and read again, loaded without a device, sent to a device that acknowledges everything,
// and described as the command-line tool describes it.
// Input: byte 0 holds the choices, the rest is the file.
//   bit 0     the rest is plain JSON (what `tavro8-scene pack` reads) instead of file bytes
//   bit 1     the two checksums are made right first, so that the content behind them is
//             reached (the text is then cJSON's own printing of what was read)
//   bits 2..5 the target mode minus 1
//   bits 6, 7 both set: also the tool's reports (slow: every value that differs from the
//             factory state is formatted)
#include <cJSON.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/base/crc16.h"
#include "core/link/protocol.h"
#include "core/link/scene_transfer.h"
#include "core/model/names.h"
#include "core/model/param_store.h"
#include "core/text/translate.h"
#include "core/tools/scene_file.h"
#include "core/tools/scene_job.h"
#include "core/tools/scene_offline.h"
#include "core/tools/scene_report.h"
#include "fuzz/fuzz_check.h"
#include "support/fake_clock.h"
#include "support/fake_link.h"
#include "support/model_reset.h"

namespace {

using Json = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;
constexpr size_t TEXT_MAX = SCENE_NAME_SIZE - 1;

uint16_t crc_of(const std::string& text) {
  return crc16_link(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
}

const char* string_of(const cJSON* item) { return cJSON_IsString(item) ? item->valuestring : nullptr; }

// Sets both "magic" members (where present) to the checksums of what they cover.
std::string with_checksums(const std::string& text) {
  Json root(cJSON_Parse(text.c_str()), cJSON_Delete);
  if (!root || !cJSON_IsObject(root.get())) return text;
  const char* code = string_of(cJSON_GetObjectItemCaseSensitive(root.get(), "code"));
  const char* type = string_of(cJSON_GetObjectItemCaseSensitive(root.get(), "type"));
  if (code && type && cJSON_GetObjectItemCaseSensitive(root.get(), "magic"))
    cJSON_ReplaceItemInObjectCaseSensitive(root.get(), "magic",
                                           cJSON_CreateNumber(crc_of(std::string(code) + type)));
  cJSON* scenes = cJSON_GetObjectItemCaseSensitive(root.get(), "scenes");
  cJSON* scene = cJSON_IsArray(scenes) ? cJSON_GetArrayItem(scenes, 0) : nullptr;
  const char* data = cJSON_IsObject(scene) ? string_of(cJSON_GetObjectItemCaseSensitive(scene, "data")) : nullptr;
  if (data && cJSON_GetObjectItemCaseSensitive(scene, "magic"))
    cJSON_ReplaceItemInObjectCaseSensitive(scene, "magic", cJSON_CreateNumber(crc_of(data)));
  char* printed = cJSON_PrintUnformatted(root.get());
  std::string out = printed ? printed : "";
  cJSON_free(printed);
  return out;
}

void copy_prefix(char* slot, const char* text) {
  const size_t n = std::min(std::strlen(text), TEXT_MAX);
  std::memcpy(slot, text, n);
  slot[n] = '\0';
}

// What an accepted document holds, read here on its own: the first scene's name and
// first 40 texts cut to 31 bytes, and every complete 8-character group of "data" whose
// two halves are 4 hexadecimal digits, stored at its id when that is in range.
void expected_contents(const char* text, SceneContents* out) {
  Json root(cJSON_Parse(text), cJSON_Delete);
  FUZZ_CHECK(root != nullptr);
  const cJSON* scenes = cJSON_GetObjectItemCaseSensitive(root.get(), "scenes");
  FUZZ_CHECK(cJSON_IsArray(scenes) && cJSON_GetArraySize(scenes) >= 1);
  const cJSON* scene = cJSON_GetArrayItem(scenes, 0);
  for (const char* key : {"name", "text", "data", "magic"})
    FUZZ_CHECK(cJSON_GetObjectItemCaseSensitive(scene, key) != nullptr);

  std::memset(out, 0, sizeof *out);
  if (const char* name = string_of(cJSON_GetObjectItemCaseSensitive(scene, "name"))) copy_prefix(out->name, name);
  const cJSON* texts = cJSON_GetObjectItemCaseSensitive(scene, "text");
  if (cJSON_IsArray(texts)) {
    const int count = std::min(cJSON_GetArraySize(texts), SCENE_TEXTS);
    for (int k = 0; k < count; ++k)
      if (const char* t = string_of(cJSON_GetArrayItem(texts, k))) copy_prefix(out->texts[k], t);
  }
  const char* data = string_of(cJSON_GetObjectItemCaseSensitive(scene, "data"));
  if (!data) return;
  const size_t length = std::strlen(data);
  for (size_t at = 0; at + 8 <= length; at += 8) {
    unsigned id = 0, value = 0;
    const auto a = std::from_chars(data + at, data + at + 4, id, 16);
    const auto b = std::from_chars(data + at + 4, data + at + 8, value, 16);
    if (a.ec == std::errc() && a.ptr == data + at + 4 && b.ec == std::errc() && b.ptr == data + at + 8 &&
        id <= PARAM_LAST)
      out->values[id] = static_cast<uint16_t>(value);
  }
}

// A document every reader must accept: this device's code and type written as the
// program writes them, and both checksums right.
bool plainly_valid(const char* text) {
  Json root(cJSON_Parse(text), cJSON_Delete);
  if (!root) return false;
  const char* code = string_of(cJSON_GetObjectItemCaseSensitive(root.get(), "code"));
  const char* type = string_of(cJSON_GetObjectItemCaseSensitive(root.get(), "type"));
  const cJSON* magic = cJSON_GetObjectItemCaseSensitive(root.get(), "magic");
  if (!code || !type || std::strcmp(code, "0xE002") != 0 || std::strcmp(type, "0x20") != 0) return false;
  if (!cJSON_IsNumber(magic) || magic->valuedouble != crc_of("0xE0020x20")) return false;
  const cJSON* scenes = cJSON_GetObjectItemCaseSensitive(root.get(), "scenes");
  const cJSON* scene = cJSON_IsArray(scenes) ? cJSON_GetArrayItem(scenes, 0) : nullptr;
  if (!scene) return false;
  for (const char* key : {"name", "text", "data", "magic"})
    if (!cJSON_GetObjectItemCaseSensitive(scene, key)) return false;
  const char* data = string_of(cJSON_GetObjectItemCaseSensitive(scene, "data"));
  const cJSON* data_magic = cJSON_GetObjectItemCaseSensitive(scene, "magic");
  return !data || (cJSON_IsNumber(data_magic) && data_magic->valuedouble == crc_of(data));
}

bool same_contents(const SceneContents& a, const SceneContents& b) {
  if (std::memcmp(a.values, b.values, sizeof a.values) != 0) return false;
  for (int k = 0; k < SCENE_TEXTS; ++k)
    if (std::strcmp(a.texts[k], b.texts[k]) != 0) return false;
  return std::strcmp(a.name, b.name) == 0;
}

// A stored name is what was imported, cut to at most 31 bytes (at a character border).
void check_stored_name(const char* stored, const char* imported) {
  const size_t n = std::strlen(stored);
  FUZZ_CHECK(n <= TEXT_MAX);
  FUZZ_CHECK(std::strncmp(stored, imported, n) == 0);
}

// Without a device: the store, the strip names and the mode's name take the scene.
void check_offline(int mode, const SceneContents& scene) {
  model_reset();
  scene_offline_apply(mode, scene);
  for (ParamId id = 0; id < PARAM_COUNT; ++id)
    if (!param_is_meter(id)) FUZZ_CHECK(param_get(id) == scene.values[id]);
  for (int k = 0; k < SCENE_TEXTS; ++k) check_stored_name(strip_name(k), scene.texts[k]);
  check_stored_name(mode_name(mode), scene.name);
}

// The transfer into `mode` against a device that acknowledges every request: every value,
// text and the name arrive exactly as imported, in order, and the job ends in success.
void check_transfer(int mode, const SceneContents& scene) {
  FakeClock clock;
  fake_link::install();
  scene_transfer = {};
  scene_job = {};
  auto device = std::make_unique<SceneContents>();
  std::memset(device.get(), 0, sizeof *device);
  int next_start = 0, next_text = 0;
  bool name_written = false, committed = false;
  FUZZ_CHECK(scene_import_begin(mode, scene, clock.now()));
  SceneJobEvent event = SCENE_JOB_RUNNING;
  for (int tick = 0; tick < 1000 && event == SCENE_JOB_RUNNING; ++tick) {
    for (const fake_link::Bytes& f : fake_link::take_sent()) {
      FUZZ_CHECK(f.size() >= 6);
      const uint8_t* p = f.data() + 3;
      const int payload = static_cast<int>(f.size()) - 5;
      FUZZ_CHECK(p[0] == mode);
      fake_link::Bytes reply;
      switch (f[2]) {
        case CMD_SCENE_DATA_WRITE: {
          const int start = p[2] << 8 | p[3];
          const int count = std::min(SCENE_CHUNK, PARAM_COUNT - start);
          FUZZ_CHECK(start == next_start && p[1] == count && payload == 4 + 2 * count);
          for (int i = 0; i < count; ++i)
            device->values[start + i] = static_cast<uint16_t>(p[4 + 2 * i] << 8 | p[5 + 2 * i]);
          next_start += count;
          reply = {p[0], 0, p[2], p[3]};
          break;
        }
        case CMD_SCENE_TEXT_WRITE:
          FUZZ_CHECK(next_start == PARAM_COUNT && p[1] == next_text);
          FUZZ_CHECK(payload >= 2 && payload - 2 <= static_cast<int>(TEXT_MAX));
          std::memcpy(device->texts[p[1]], p + 2, static_cast<size_t>(payload - 2));
          ++next_text;
          reply = {p[0], p[1]};
          break;
        case CMD_SCENE_NAME_WRITE:
          FUZZ_CHECK(next_text == SCENE_TEXTS);
          FUZZ_CHECK(payload >= 1 && payload - 1 <= static_cast<int>(TEXT_MAX));
          std::memcpy(device->name, p + 1, static_cast<size_t>(payload - 1));
          name_written = true;
          reply = {p[0]};
          break;
        case CMD_SCENE_COMMIT:
          FUZZ_CHECK(name_written);
          committed = true;
          reply = {p[0]};
          break;
        default:
          FUZZ_CHECK(!"an import sends only writes and the commit");
      }
      const fake_link::Bytes answer = fake_link::frame(f[2], reply);
      scene_transfer_reply(answer.data(), static_cast<int>(answer.size()));
    }
    clock.advance(SCENE_TICK_MS);
    event = scene_job_tick(clock.now());
  }
  FUZZ_CHECK(event == SCENE_JOB_SUCCESS && committed);
  FUZZ_CHECK(same_contents(*device, scene));
}

// The tool's reports: one line per named strip and per value off the factory state, and
// a scene differs from itself in nothing.
void check_reports(const SceneContents& scene) {
  const std::vector<std::string> shown = scene_report_show(scene);
  FUZZ_CHECK(!shown.empty());
  for (const std::string& line : shown) FUZZ_CHECK(!line.empty());
  FUZZ_CHECK(scene_report_diff(scene, scene).empty());
  // One value, one strip name and the name changed: three lines.
  auto other = std::make_unique<SceneContents>(scene);
  other->values[scene.values[0] % PARAM_COUNT] ^= 1;
  other->texts[scene.values[1] % SCENE_TEXTS][0] ^= 1;
  other->name[0] ^= 1;
  FUZZ_CHECK(scene_report_diff(scene, *other).size() == 3);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tr_init(tr_builtin_packs);
  tr_select("en");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The reader refuses larger files before reading them.
  if (size < 1 || size - 1 > SCENE_FILE_MAX_BYTES) return 0;
  const uint8_t choices = data[0];
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string text = choices & 1 ? std::string(bytes.c_str()) : scene_file_text(bytes);
  if (choices & 2) text = with_checksums(text);
  const int mode = 1 + (choices >> 2 & 0x0F);

  auto got = std::make_unique<SceneContents>();
  const SceneCheck check = scene_document_parse(text.c_str(), got.get());
  if (check != SCENE_OK) {
    FUZZ_CHECK(check == SCENE_NOT_JSON || check == SCENE_WRONG_DEVICE || check == SCENE_REFUSED);
    FUZZ_CHECK(!plainly_valid(text.c_str()));
    return 0;
  }

  auto expected = std::make_unique<SceneContents>();
  expected_contents(text.c_str(), expected.get());
  FUZZ_CHECK(same_contents(*got, *expected));

  // Exported again, the scene reads back the same, also through the file's scrambling.
  std::string file = scene_document_build(mode, *got);
  scene_scramble(reinterpret_cast<uint8_t*>(file.data()), file.size());
  const std::string again_text = scene_file_text(file);
  auto again = std::make_unique<SceneContents>();
  FUZZ_CHECK(scene_document_parse(again_text.c_str(), again.get()) == SCENE_OK);
  FUZZ_CHECK(same_contents(*again, *got));

  check_offline(mode, *got);
  check_transfer(mode, *got);
  if ((choices & 0xC0) == 0xC0) check_reports(*got);
  return 0;
}
