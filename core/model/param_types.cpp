#include "core/model/param_types.h"

#include "core/model/param_descriptor.h"

// Rows 5..8, 24, 25, 27..31, 35 and 36 are empty: those codes use row 0 (effect
// parameters A and B take their ranges from the effect catalogue instead).
const ParamTypeInfo PARAM_TYPE_INFO[PARAM_TYPE_COUNT] = {
    /* 0 plain */ {1, 1, 0, 65535, 0, nullptr, 0, {0, 0}},
    /* 1 on/off */ {1, 1, 0, 1, 0, nullptr, 100, {0, 0}},
    /* 2 pan */ {1, 1, -100, 100, 0, nullptr, 0, {0, 0}},
    /* 3 preamp gain */ {1, 1, 0, 45, 0, nullptr, 5, {0, 0}},
    /* 4 gate threshold */ {1, 1, -120, 0, 0, "dB", 5, {0, 0}},
    /* 5 */ {},
    /* 6 */ {},
    /* 7 */ {},
    /* 8 */ {},
    /* 9 dynamics threshold */ {10, 5, -800, 100, 1, "dB", 5, {0, 0}},
    /* 10 attack */ {10, 1, 30, 10000, 1, "mS", 1, {0, 0}},
    /* 11 ratio */ {10, 1, 10, 200, 1, nullptr, 5, {0, 0}},
    /* 12 release */ {10, 10, 100, 50000, 0, "mS", 1, {0, 0}},
    /* 13 make-up gain */ {10, 1, 0, 200, 1, "dB", 0, {0, 0}},
    /* 14 fader */ {10, 1, -1200, 100, 1, "dB", 1, {0, 0}},
    /* 15 send / level */ {10, 1, -1200, 0, 1, "dB", 1, {0, 0}},
    /* 16 high-pass shape */ {1, 1, 0, 65535, 0, nullptr, 100, {0, 0}},
    /* 17 low-pass shape */ {1, 1, 0, 65535, 0, nullptr, 100, {0, 0}},
    /* 18 high-pass frequency */ {10, 1, 196, 200000, 0, "Hz", 0, {0, 0}},
    /* 19 low-pass frequency */ {10, 1, 197, 206000, 0, "Hz", 0, {0, 0}},
    /* 20 EQ band frequency */ {10, 1, 197, 200000, 0, "Hz", 0, {0, 0}},
    /* 21 EQ band gain */ {10, 1, -120, 120, 1, "dB", 0, {0, 0}},
    /* 22 EQ band Q */ {100, 1, 60, 2808, 2, nullptr, 0, {0, 0}},
    /* 23 effect type */ {1, 1, 1, 32, 0, nullptr, 0, {0, 0}},
    /* 24 */ {},
    /* 25 */ {},
    /* 26 effect number */ {1, 1, 1, 32, 0, nullptr, 0, {0, 0}},
    /* 27 */ {},
    /* 28 */ {},
    /* 29 */ {},
    /* 30 */ {},
    /* 31 */ {},
    /* 32 output delay */ {10, 1, 0, 400, 1, "mS", 1, {0, 0}},
    /* 33 polarity */ {1, 1, 0, 1, 0, nullptr, 50, {0, 0}},
    /* 34 off / 1..3 */ {1, 1, 0, 3, 0, nullptr, 20, {0, 0}},
    /* 35 */ {},
    /* 36 */ {},
    /* 37 percentage */ {1, 1, 0, 100, 0, nullptr, 5, {0, 0}},
};

const ParamTypeInfo& param_type_info(int type) {
  if (type < 0 || type >= PARAM_TYPE_COUNT || PARAM_TYPE_INFO[type].scale == 0) return PARAM_TYPE_INFO[0];
  return PARAM_TYPE_INFO[type];
}

const ParamTypeInfo& param_type_info_of(ParamId id) { return param_type_info(param_type(id)); }

int param_edit_hint(ParamId id) {
  const int hint = param_type_info_of(id).edit_hint;
  return hint ? hint : 5;
}
