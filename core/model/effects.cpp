/*
 * Describes the effect types in one table and answers questions about them: names, ranges,
 * defaults and the text for a raw value. Each lookup goes through find, which gives nullptr for a
 * type outside the table, and each caller turns that into an empty, zero or undefined result.
 * effect_memory_defaults uses the same table to fill an engine's memory records.
 */
#include "core/model/effects.h"

#include "core/model/format_buffer.h"
#include "core/text/translate.h"

namespace {

// How a raw value is shown. MS5 counts steps of 5 ms, so 68 reads 340ms; TENTHS_S counts tenths of
// a second, so 78 reads 7.8s.
enum Display : uint8_t { MS, MS5, TENTHS_S, HZ, PLAIN, PERCENT };

struct EffectType {
  const char* name;
  const char* a_name;
  uint8_t a_max;
  Display a_display;
  const char* b_name;
  Display b_display;
  uint8_t a_default;
  uint8_t b_default;
};

// The row's position is its type number less one. Rows 1 to 16 belong to engine 0 and 17 to 32 to
// engine 1, so a row moved or inserted changes the meaning of stored numbers.
const EffectType EFFECT_TYPES[EFFECT_TYPE_COUNT] = {
    {"大厅混响", "混响预延时", 30, MS, "混响时间", TENTHS_S, 0, 78},
    {"房间混响", "混响预延时", 30, MS, "混响时间", TENTHS_S, 0, 78},
    {"板式混响", "混响预延时", 30, MS, "混响时间", TENTHS_S, 8, 80},
    {"人声混响1", "混响预延时", 30, MS, "混响时间", TENTHS_S, 0, 78},
    {"人声混响2", "混响预延时", 30, MS, "混响时间", TENTHS_S, 0, 78},
    {"人声回声1", "回声延时", 68, MS5, "回声次数", PERCENT, 30, 50},
    {"人声回声2", "回声延时", 68, MS5, "回声次数", PERCENT, 30, 50},
    {"延时1", "回声延时", 135, MS5, "回声次数", PERCENT, 30, 50},
    {"延时2", "回声延时", 135, MS5, "回声次数", PERCENT, 30, 50},
    {"调制延迟", "回声延时", 135, MS5, "回声次数", PERCENT, 30, 50},
    {"门限混响", "混响延时", 100, TENTHS_S, "回声延时", PERCENT, 78, 50},
    {"音高变化", "斜率", 63, PLAIN, "深度", PERCENT, 35, 50},
    {"合唱", "频率", 42, HZ, "深度", PERCENT, 25, 50},
    {"移相", "频率", 63, HZ, "深度", PERCENT, 35, 50},
    {"镶边", "频率", 63, HZ, "深度", PERCENT, 35, 50},
    {"颤音", "频率", 127, HZ, "深度", PERCENT, 35, 50},
    {"大厅混响", "混响预延时", 30, MS, "混响时间", TENTHS_S, 0, 78},
    {"房间混响", "混响预延时", 30, MS, "混响时间", TENTHS_S, 0, 78},
    {"板式混响", "混响预延时", 30, MS, "混响时间", TENTHS_S, 8, 80},
    {"人声混响1", "混响预延时", 30, MS, "混响时间", TENTHS_S, 0, 78},
    {"人声混响2", "混响预延时", 30, MS, "混响时间", TENTHS_S, 0, 78},
    {"人声回声1", "回声延时", 68, MS5, "回声次数", PERCENT, 30, 50},
    {"人声回声2", "回声延时", 68, MS5, "回声次数", PERCENT, 30, 50},
    {"延时1", "回声延时", 135, MS5, "回声次数", PERCENT, 30, 50},
    {"延时2", "回声延时", 135, MS5, "回声次数", PERCENT, 30, 50},
    {"早期反射", "混响延时", 100, TENTHS_S, "回声次数", PERCENT, 70, 50},
    {"门限混响", "混响延时", 100, TENTHS_S, "回声次数", PERCENT, 78, 50},
    {"人声增强", "频率", 42, HZ, "混合比例", PERCENT, 25, 50},
    {"镶边", "频率", 63, HZ, "混合比例", PERCENT, 35, 50},
    {"交响乐", "回声延时", 42, MS5, "回声次数", PERCENT, 30, 50},
    {"失真", "频率", 63, HZ, "深度", PERCENT, 35, 50},
    {"节拍延时", "回声延时", 135, MS5, "回声次数", PERCENT, 30, 50},
};

const EffectType* find(int type) {
  return (type >= 1 && type <= EFFECT_TYPE_COUNT) ? &EFFECT_TYPES[type - 1] : nullptr;
}

const char* format_display(Display display, uint16_t raw) {
  switch (display) {
    case MS: return format_into_buffer("%dms", raw);
    case MS5: return format_into_buffer("%dms", 5 * raw);
    case TENTHS_S: return format_into_buffer("%d.%ds", raw / 10, raw % 10);
    case HZ: return format_into_buffer("%dHz", raw);
    case PLAIN: return format_into_buffer("%d", raw);
    case PERCENT: return format_into_buffer("%d%%", raw);
  }
  // Reached only by a value outside the enumeration, since each Display returns above.
  return format_into_buffer("%s", "");
}

}  // namespace

const char* effect_name(int type) {
  const EffectType* e = find(type);
  return e ? tr(e->name) : "";
}

const char* effect_param_a_name(int type) {
  const EffectType* e = find(type);
  // An unknown type gets a translated placeholder here, while effect_name gives an empty string.
  return tr(e ? e->a_name : "未定义");
}

const char* effect_param_b_name(int type) {
  const EffectType* e = find(type);
  return tr(e ? e->b_name : "未定义");
}

const char* format_effect_a(int type, uint16_t raw) {
  const EffectType* e = find(type);
  // The raw value is shown as it comes, without a check against a_max.
  return e ? format_display(e->a_display, raw) : format_into_buffer("%s", "");
}

const char* format_effect_b(int type, uint16_t raw) {
  const EffectType* e = find(type);
  return e ? format_display(e->b_display, raw) : format_into_buffer("%s", "");
}

int effect_a_max(int type) {
  const EffectType* e = find(type);
  return e ? e->a_max : 0;
}

// The second parameter has one limit for all types, whatever its display: 100 is 100% in one row
// and 10.0s in another.
int effect_b_max(int type) { return find(type) ? 100 : 0; }

EffectDefaults effect_defaults(int type) {
  const EffectType* e = find(type);
  // The false tells an unknown type from a real default of 0, such as the first value of type 1.
  if (!e) return {0, 0, false};
  return {e->a_default, e->b_default, true};
}

// Choices count from 0 within an engine: engine 0, choice 15 is type 16, and engine 1, choice 0 is
// type 17.
int effect_type_of_choice(int engine, int choice) { return 16 * engine + choice + 1; }

const char* format_effect_number(int number) {
  // User effects count from 1 again, so 17 is shown as user 1, while 16 is still a plain number.
  if (number >= 17) return format_into_buffer(tr("效果(用户%d)"), number - 16);
  return format_into_buffer(tr("效果%d"), number);
}

void effect_memory_defaults(int engine, uint16_t out[EFFECT_MEMORY_RECORDS * EFFECT_MEMORY_RECORD_SIZE]) {
  for (int record = 0; record < EFFECT_MEMORY_RECORDS; ++record) {
    uint16_t* r = out + record * EFFECT_MEMORY_RECORD_SIZE;
    if (record < 16) {
      // The first 16 records hold one type each with its defaults. Engine 1, record 2 takes type
      // 19 and stores 3, 8, 80: the number kept is the one within the engine, not the type.
      const EffectDefaults d = effect_defaults(16 * engine + record + 1);
      r[0] = static_cast<uint16_t>(record + 1);
      r[1] = d.a;
      r[2] = d.b;
    } else {
      // The other records start as the engine's first type; 0 and 78 are the table's defaults of
      // types 1 and 17 and must follow them if those change.
      r[0] = 1;
      r[1] = 0;
      r[2] = 78;
    }
    r[3] = 0;
    r[4] = 0;
  }
}
