#pragma once
#include <cstddef>
#include <cstdint>

#include "core/model/param_ids.h"

// The factory default of every parameter.

// Fills `values` (length entries, indexed by id); ids beyond the length are skipped.
void defaults_build(uint16_t* values, size_t length);
// Builds the start-up copy used by default_value().
void defaults_init();
// Default of one id from the start-up copy (0 above 2606).
uint16_t default_value(ParamId id);
// The start-up copy itself (PARAM_COUNT values).
const uint16_t* defaults_table();

// The preset file: 16 identical 8192-byte records of the defaults.
constexpr size_t PRESET_RECORD_SIZE = 8192;
constexpr size_t PRESET_RECORD_COUNT = 16;
constexpr size_t PRESET_FILE_SIZE = PRESET_RECORD_SIZE * PRESET_RECORD_COUNT;

// One record: the defaults little-endian, "Factory", CRC-16 of bytes 0..8189 at 8190.
void preset_record_build(uint8_t record[PRESET_RECORD_SIZE]);
// Makes `file_name` in the temporary folder ($TMPDIR, else /tmp), or in the cache folder
// of an installed program (settings_cache_folder), hold exactly the current defaults,
// writing only when it does not. Returns false when the file had to be written and
// could not be.
bool preset_file_sync(const char* file_name);
// The temporary folder.
const char* temp_folder();
