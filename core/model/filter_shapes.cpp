/*
 * Translates between raw filter codes and family and slope pairs by searching one high-pass table.
 * Low-pass codes have no table of their own: they are looked up as the code minus 1 and produced
 * as the code plus 1. The slope texts and stepping flags share the table's slope index.
 */
#include "core/model/filter_shapes.h"

#include "core/text/translate.h"

namespace {

// High-pass codes by slope index and family.
constexpr uint16_t HIGH_PASS_CODES[FILTER_SLOPE_COUNT][FILTER_FAMILY_COUNT] = {
    {8, 10, 12}, {14, 16, 18}, {20, 22, 24}, {46, 48, 50}, {52, 54, 56}, {58, 60, 62}, {26, 28, 30},
};
constexpr const char* SLOPE_TEXTS[FILTER_SLOPE_COUNT] = {"12dB", "18dB", "24dB", "30dB", "36dB", "42dB", "48dB"};
constexpr bool SLOPE_SELECTABLE[FILTER_SLOPE_COUNT] = {true, false, true, false, false, false, false};
constexpr const char* FAMILY_NAMES[FILTER_FAMILY_COUNT] = {"巴特沃斯", "贝塞尔", "林克-瑞尔"};

bool find_high_pass(uint16_t code, FilterShape* shape) {
  for (int slope = 0; slope < FILTER_SLOPE_COUNT; ++slope) {
    for (int family = 0; family < FILTER_FAMILY_COUNT; ++family) {
      if (HIGH_PASS_CODES[slope][family] == code) {
        *shape = {family, slope};
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool filter_shape_decode(int type, uint16_t raw, FilterShape* shape) {
  if (type == 16) return find_high_pass(raw, shape);
  // Raw 21 becomes 20, which is family 0 at slope 2 (24dB). Raw 20 is even, so it is refused here.
  if (type == 17) return (raw & 1) && find_high_pass(static_cast<uint16_t>(raw - 1), shape);
  return false;
}

bool filter_shape_lookup(uint16_t raw, FilterShape* shape) {
  return find_high_pass(raw, shape) || (raw > 0 && find_high_pass(static_cast<uint16_t>(raw - 1), shape));
}

// The shape indexes the table unchecked: family must be 0..2 and slope 0..6. Any type other than
// 17 gets the high-pass code.
uint16_t filter_shape_code(int type, FilterShape shape) {
  const uint16_t code = HIGH_PASS_CODES[shape.slope][shape.family];
  return type == 17 ? static_cast<uint16_t>(code + 1) : code;
}

bool filter_slope_selectable(int slope) { return slope >= 0 && slope < FILTER_SLOPE_COUNT && SLOPE_SELECTABLE[slope]; }

const char* filter_slope_text(int slope) {
  return slope >= 0 && slope < FILTER_SLOPE_COUNT ? SLOPE_TEXTS[slope] : "";
}

const char* filter_family_name(int family) {
  return family >= 0 && family < FILTER_FAMILY_COUNT ? tr(FAMILY_NAMES[family]) : "";
}
