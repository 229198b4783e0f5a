/*
 * Builds the factory default of every parameter and keeps the preset file equal to it.
 * defaults_build lays the channel and effect layouts over zeros and then sets single ids, so later
 * steps override earlier ones and their order matters. The result fills the start-up table behind
 * default_value and, built afresh, the record that preset_file_sync compares with the file and
 * writes when they differ.
 */
#include "core/model/defaults.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/base/crc16.h"
#include "core/base/settings_paths.h"
#include "core/model/effects.h"
#include "core/model/param_layout.h"

namespace {

uint16_t g_defaults[PARAM_COUNT];

struct IdValue {
  uint16_t id;
  uint16_t value;
};

// Device system values that are not zero by default.
constexpr IdValue SYSTEM_DEFAULTS[] = {
    {2052, 100}, {2179, 360}, {2181, 360}, {2183, 360},  {2185, 360}, {2180, 480}, {2182, 480},
    {2184, 480}, {2186, 480}, {2188, 1},   {2189, 1},    {2190, 1},   {2193, 18},  {2194, 13398},
    {2196, 1},   {2197, 1},   {2199, 1000}, {2200, 6},   {2201, 1},   {2202, 128}, {2203, 1},
    {2204, 40},
};

template <size_t N>
void apply_layout(uint16_t* values, size_t length, int first, int count, const std::array<SlotInfo, N>& layout) {
  for (int channel = 0; channel < count; ++channel)
    for (size_t slot = 0; slot < N; ++slot) {
      // Channels lie one after another, N ids each: with N = 40, slot 3 of channel 2 is first +
      // 83.
      const size_t id = first + channel * N + slot;
      if (id < length) values[id] = layout[slot].default_value;
    }
}

}  // namespace

void defaults_build(uint16_t* values, size_t length) {
  auto set = [&](size_t id, uint16_t value) {
    if (id < length) values[id] = value;
  };
  // Ids that no later step sets keep this 0.
  std::memset(values, 0, length * sizeof *values);

  apply_layout(values, length, INPUT_FIRST, INPUT_COUNT, INPUT_LAYOUT);
  apply_layout(values, length, OUTPUT_FIRST, OUTPUT_COUNT, OUTPUT_LAYOUT);
  apply_layout(values, length, EFFECT_FIRST, EFFECT_COUNT, EFFECT_LAYOUT);
  for (int engine = 0; engine < EFFECT_COUNT; ++engine) set(effect_param(engine, 40), EFFECT_TYPE_DEFAULT[engine]);
  for (const IdValue& pair : SYSTEM_DEFAULTS) set(pair.id, pair.value);

  // Must follow the layouts, which write these same slots for every channel.
  for (int c = 0; c < INPUT_COUNT; ++c) set(input_param(c, 27), 100);
  for (int b = 0; b < OUTPUT_COUNT; ++b) set(output_param(b, 8), 100);

  // A stereo pair sends its left member only left and its right member only right.
  for (int left : {8, 10, 24}) {
    set(input_param(left, 18), 0);
    set(input_param(left + 1, 17), 0);
  }

  for (int dca = 0; dca < DCA_COUNT; ++dca) {
    set(dca_param(dca, 0), 1200);
    set(dca_param(dca, 1), 1);
  }
  set(2283, 0);

  for (int engine = 0; engine < EFFECT_COUNT; ++engine) {
    // The records of an engine are copied as one flat run, so they take consecutive ids from that
    // engine's first one.
    uint16_t memory[EFFECT_MEMORY_RECORDS * EFFECT_MEMORY_RECORD_SIZE];
    effect_memory_defaults(engine, memory);
    for (int i = 0; i < EFFECT_MEMORY_RECORDS * EFFECT_MEMORY_RECORD_SIZE; ++i)
      set(EFFECT_MEMORY_FIRST[engine] + i, memory[i]);
  }
  set(2444, 0);

  set(PARAM_EFFECT_NUMBER_1, 1);
  set(PARAM_EFFECT_NUMBER_2, 1);
  for (int id = 2056; id <= 2071; ++id) set(id, 100);
  for (int id = 2072; id <= 2087; ++id) set(id, 0);
  set(PARAM_HEADPHONE, 1200);
}

// Until this has run, default_value returns 0 for every id.
void defaults_init() { defaults_build(g_defaults, PARAM_COUNT); }

uint16_t default_value(ParamId id) { return id <= PARAM_LAST ? g_defaults[id] : 0; }

const uint16_t* defaults_table() { return g_defaults; }

void preset_record_build(uint8_t record[PRESET_RECORD_SIZE]) {
  uint16_t values[PARAM_COUNT];
  // Built here and not copied from g_defaults, so a record is right even before defaults_init.
  defaults_build(values, PARAM_COUNT);
  // Bytes that nothing sets must be 0, since both the CRC and the comparison with the file cover
  // them.
  std::memset(record, 0, PRESET_RECORD_SIZE);
  for (int id = 0; id < PARAM_COUNT; ++id) {
    record[2 * id] = static_cast<uint8_t>(values[id] & 0xFF);
    record[2 * id + 1] = static_cast<uint8_t>(values[id] >> 8);
  }
  // Eight bytes are the seven letters and the terminating zero. The name has to be in place before
  // the CRC is taken over it.
  std::memcpy(record + 8152, "Factory", 8);
  const uint16_t crc = crc16_link(record, PRESET_RECORD_SIZE - 2);
  record[8190] = static_cast<uint8_t>(crc & 0xFF);
  record[8191] = static_cast<uint8_t>(crc >> 8);
}

const char* temp_folder() {
  // An empty TMPDIR counts as unset. The returned text belongs to the environment or is a literal,
  // so the caller must not free it.
  const char* dir = std::getenv("TMPDIR");
  return (dir && *dir) ? dir : "/tmp";
}

namespace {

bool file_holds_records(const std::string& path, const uint8_t* record) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  // The size must be exactly 16 * 8192 = 131072 bytes, so a file with extra bytes after good
  // records is also written anew.
  bool equal = std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) == static_cast<long>(PRESET_FILE_SIZE) &&
               std::fseek(f, 0, SEEK_SET) == 0;
  uint8_t stored[PRESET_RECORD_SIZE];
  for (size_t r = 0; equal && r < PRESET_RECORD_COUNT; ++r)
    equal = std::fread(stored, 1, sizeof stored, f) == sizeof stored && std::memcmp(stored, record, sizeof stored) == 0;
  std::fclose(f);
  return equal;
}

}  // namespace

bool preset_file_sync(const char* file_name) {
  // Static keeps 8 KB off the stack, but the buffer is shared between calls, so two must not run
  // at once.
  static uint8_t record[PRESET_RECORD_SIZE];
  preset_record_build(record);
  // An installed program keeps the file in its cache folder, a build-tree one in the temporary folder.
  const std::string& cache = settings_cache_folder();
  const std::string path = (cache.empty() ? std::string(temp_folder()) : cache) + "/" + file_name;
  if (file_holds_records(path, record)) return true;

  // Written beside the file and renamed over it, so a reader never sees half a file.
  const std::string temp = path + ".new";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  for (size_t r = 0; r < PRESET_RECORD_COUNT && ok; ++r) ok = std::fwrite(record, 1, sizeof record, f) == sizeof record;
  // fclose stands first so that the file is closed even after a failed write; it can also report
  // an error in data still buffered until then.
  ok = (std::fclose(f) == 0) && ok;
  // On failure only the new file is removed, and an existing preset file stays as it was.
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}
