/*
 * Builds the table of OSC addresses from compact layout tables and answers lookups by path, by
 * ParamId and by strip. osc_map_build expands each strip set into entries per strip and slot, then
 * makes three indexes that point into the finished address vector, so it has to run before the
 * lookups and the vector must not change afterwards. An entry stores only path, leaf and target;
 * its range and unit are worked out on each call from the leaf and the target's value type.
 */
#include "bridge/osc_map.h"

#include <array>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/model/effects.h"
#include "core/model/param_descriptor.h"
#include "core/model/param_types.h"
#include "core/model/value_format.h"

namespace {

// A slot of a strip record under a name of its own, and a run of slots named by number
// ("send/%d": slot first + stride x (n - 1) for n = 1..count).
struct SlotName {
  const char* name;
  uint8_t slot;
};
struct SlotRun {
  const char* format;
  uint8_t first;
  uint8_t count;
  uint8_t stride;
};

constexpr SlotName INPUT_NAMES[] = {
    {"phantom", 1},         {"gate/on", 2},          {"gate/threshold", 3},    {"gain", 4},
    {"phase", 5},           {"on", 6},               {"pan", 7},               {"fader", 8},
    {"limiter/on", 25},     {"limiter/ratio", 26},   {"limiter/attack", 27},   {"limiter/release", 28},
    {"limiter/threshold", 29}, {"eq/on", 32},        {"hpf/freq", 35},         {"lpf/freq", 37},
};
// For an input, send/1 to send/10 land on slots 9 to 18, and fxsend/1 and fxsend/2 on 21 and 22:
// send/3 is 9 + 1 x 2 = 11.
constexpr SlotRun INPUT_RUNS[] = {{"send/%d", 9, 10, 1}, {"fxsend/%d", 21, 2, 1}};

constexpr SlotName OUTPUT_NAMES[] = {
    {"fader", 0},           {"phase", 1},            {"on", 2},                {"shift", 3},
    {"delay", 5},           {"limiter/on", 6},       {"limiter/ratio", 7},     {"limiter/attack", 8},
    {"limiter/release", 9}, {"limiter/threshold", 10}, {"eq/on", 14},          {"hpf/freq", 17},
    {"lpf/freq", 19},
};


constexpr SlotName EFFECT_NAMES[] = {
    {"fader", 0}, {"on", 1}, {"eq/on", 14}, {"hpf/freq", 17}, {"lpf/freq", 19},
    {"type", 40}, {"param1", 41}, {"param2", 42},
};
constexpr SlotRun EFFECT_RUNS[] = {{"send/%d", 2, 10, 1}};

constexpr SlotName DCA_NAMES[] = {{"fader", 0}, {"on", 1}, {"monitor", 2}};

// EQ bands: band n's record starts at slot first + 4 x (n - 1) with its band type, then
// frequency, gain and Q.
constexpr const char* BAND_LEAVES[3] = {"freq", "gain", "q"};

struct StripSet {
  const char* prefix;  // "/ch"
  ParamKind kind;
  int count;
  std::span<const SlotName> names;
  std::span<const SlotRun> runs;
  uint8_t band_first;
  uint8_t band_count;
  int first_strip;  // strip number of index 0 (its name slot); -1 when it has no names
};

const StripSet STRIP_SETS[] = {
    {"/ch", KIND_INPUT, INPUT_COUNT, INPUT_NAMES, INPUT_RUNS, 38, 4, 0},
    {"/bus", KIND_OUTPUT, OUTPUT_COUNT, OUTPUT_NAMES, {}, 20, 7, STRIP_FIRST_OUTPUT},
    {"/fx", KIND_EFFECT, EFFECT_COUNT, EFFECT_NAMES, EFFECT_RUNS, 20, 4, STRIP_FIRST_EFFECT},
    {"/dca", KIND_DCA, DCA_COUNT, DCA_NAMES, {}, 0, 0, -1},
};

// Values outside the strip records that people reach for.
struct SystemName {
  const char* path;
  ParamId id;
  OscLeaf leaf;  // OSC_LEAF_RAW: from the value type
};
constexpr SystemName SYSTEM_NAMES[] = {
    {"/headphone", PARAM_HEADPHONE, OSC_LEAF_RAW},
    {"/fx/1/number", PARAM_EFFECT_NUMBER_1, OSC_LEAF_RAW},
    {"/fx/2/number", PARAM_EFFECT_NUMBER_2, OSC_LEAF_RAW},
    {"/mode/current", PARAM_MODE, OSC_LEAF_READ_ONLY},
};

// The index counts strips from 0, whereas the paths count them from 1, and the slot counts within
// one strip's record.
ParamId strip_param(ParamKind kind, int index, int slot) {
  switch (kind) {
    case KIND_INPUT:
      return input_param(index, slot);
    case KIND_OUTPUT:
      return output_param(index, slot);
    case KIND_EFFECT:
      return effect_param(index, slot);
    case KIND_DCA:
      return dca_param(index, slot);
    case KIND_NONE:
      break;
  }
  return PARAM_NONE;
}

// Owns the path strings. The keys of g_index are views of these strings and the other tables hold
// pointers to the entries, so adding one after the build could move the storage and leave them
// dangling.
std::vector<OscAddress> g_addresses;
std::unordered_map<std::string_view, const OscAddress*> g_index;
std::vector<std::vector<const OscAddress*>> g_readable;
std::array<const OscAddress*, STRIP_COUNT> g_names{};

void add(std::string path, OscLeaf leaf, uint16_t target) { g_addresses.push_back({std::move(path), leaf, target}); }

void add_slot(const std::string& strip, const char* leaf_name, ParamId id) {
  add(strip + "/" + leaf_name, osc_leaf_of_type(param_type(id)), id);
}

void add_strips(const StripSet& set) {
  char text[32];
  for (int index = 0; index < set.count; ++index) {
    const std::string strip = std::string(set.prefix) + "/" + std::to_string(index + 1);
    for (const SlotName& n : set.names) add_slot(strip, n.name, strip_param(set.kind, index, n.slot));
    for (const SlotRun& run : set.runs)
      for (int n = 1; n <= run.count; ++n) {
        std::snprintf(text, sizeof text, run.format, n);
        add_slot(strip, text, strip_param(set.kind, index, run.first + run.stride * (n - 1)));
      }
    for (int band = 1; band <= set.band_count; ++band)
      for (int leaf = 0; leaf < 3; ++leaf) {
        std::snprintf(text, sizeof text, "eq/%d/%s", band, BAND_LEAVES[leaf]);
        // The + 1 steps over the band type, which gets no path. Input band 2 gain is 38 + 4 x 1 +
        // 1 + 1 = slot 44.
        add_slot(strip, text, strip_param(set.kind, index, set.band_first + 4 * (band - 1) + 1 + leaf));
      }
    if (set.first_strip >= 0) add(strip + "/name", OSC_LEAF_NAME, static_cast<uint16_t>(set.first_strip + index));
  }
}

// The cases here take precedence over the model's unit; other types use the model's, with null
// turned into an empty text so that callers can print it.
const char* type_unit(int type) {
  switch (type) {
    case 2:
    case 37:
      return "%";
    case 11:
      return "ratio";
    case 22:
      return "Q";
    case 10:
    case 12:
    case 32:
      return "ms";  // the model writes "mS"
    default:
      break;
  }
  const char* unit = param_type_info(type).unit;
  return unit ? unit : "";
}

}  // namespace

// A type not listed falls back to the raw leaf, which takes an integer over the full 0 to 65535
// instead of a range from the model.
OscLeaf osc_leaf_of_type(int type) {
  switch (type) {
    case 2: case 3: case 4: case 9: case 10: case 11: case 12: case 13: case 14: case 15:
    case 18: case 19: case 20: case 21: case 22: case 32: case 37:
      return OSC_LEAF_NUMBER;
    case 0: case 1: case 23: case 26: case 33: case 34:
      return OSC_LEAF_CHOICE;
    case 24: case 25:
      return OSC_LEAF_EFFECT;
    default:
      return OSC_LEAF_RAW;
  }
}

void osc_map_build() {
  if (!g_addresses.empty()) return;
  // The room set aside avoids repeated regrowth. Correctness does not rest on the number, since
  // pointers are taken only after the last add.
  g_addresses.reserve(PARAM_COUNT + 2048);
  // These must come first and without gaps, because osc_map_raw uses the id as the position in the
  // vector.
  for (int id = 0; id < PARAM_COUNT; ++id) add("/param/" + std::to_string(id), OSC_LEAF_RAW, static_cast<uint16_t>(id));
  for (const StripSet& set : STRIP_SETS) add_strips(set);
  for (const SystemName& s : SYSTEM_NAMES)
    add(s.path, s.leaf == OSC_LEAF_RAW ? osc_leaf_of_type(param_type(s.id)) : s.leaf, s.id);
  // The addresses stay where they are from here on: the index points into them.
  g_readable.assign(PARAM_COUNT, {});
  for (const OscAddress& a : g_addresses) {
    g_index.emplace(a.path, &a);
    // A name entry's target 5 is strip 5, while a slot entry's target 5 is ParamId 5, so the two
    // must go to separate tables. The /param/ entries are left out of g_readable because
    // osc_map_raw finds them by position.
    if (a.leaf == OSC_LEAF_NAME) g_names[a.target] = &a;
    else if (a.path.compare(0, 7, "/param/") != 0) g_readable[a.target].push_back(&a);
  }
}

std::span<const OscAddress> osc_map() { return g_addresses; }

// The match is on the whole path, case included; OSC wildcard patterns are not expanded.
const OscAddress* osc_map_find(const char* path) {
  const auto it = g_index.find(path);
  return it == g_index.end() ? nullptr : it->second;
}

const OscAddress& osc_map_raw(ParamId id) { return g_addresses[id]; }

std::span<const OscAddress* const> osc_map_readable_of(ParamId id) {
  // Before the build this gives an empty span instead of indexing an empty table.
  if (id > PARAM_LAST || g_readable.empty()) return {};
  return g_readable[id];
}

const OscAddress* osc_map_name_of(int strip) { return strip >= 0 && strip < STRIP_COUNT ? g_names[strip] : nullptr; }

// Starts from the raw range and narrows it by leaf; a raw leaf keeps 0 to 65535. For an effect
// parameter the upper bound depends on the engine's effect at the time of the call, so a result
// should not be kept for later.
void osc_leaf_range(const OscAddress& address, int* low, int* high) {
  *low = 0;
  *high = 65535;
  const int type = param_type(address.target);
  switch (address.leaf) {
    case OSC_LEAF_CHOICE:
      // Plain values on readable paths are the on switches.
      if (type != 0) {
        *low = param_type_info(type).minimum;
        *high = param_type_info(type).maximum;
      } else {
        *high = 1;
      }
      break;
    case OSC_LEAF_EFFECT:
      *high = type == 24 ? effect_a_max(param_effect_type(address.target))
                         : effect_b_max(param_effect_type(address.target));
      break;
    case OSC_LEAF_READ_ONLY:
      *low = 1;
      *high = 16;
      break;
    default:
      break;
  }
}

// The model's bounds are divided by the type's scale to give the value as shown: a bound of 196 at
// scale 10 becomes 19.6. The cast comes first so that the division keeps its fraction.
void osc_number_range(const OscAddress& address, double* low, double* high) {
  const ParamTypeInfo& row = param_type_info(param_type(address.target));
  *low = static_cast<double>(row.minimum) / row.scale;
  *high = static_cast<double>(row.maximum) / row.scale;
}

int osc_number_decimals(const OscAddress& address) {
  const int scale = param_type_info(param_type(address.target)).scale;
  // A scale of 100 gives two decimals, 10 gives one and 1 gives none; a scale in between, such as
  // 50, takes the lower step and gives one.
  return scale >= 100 ? 2 : scale >= 10 ? 1 : 0;
}

const char* osc_unit(const OscAddress& address) {
  return address.leaf == OSC_LEAF_NUMBER ? type_unit(param_type(address.target)) : "";
}

void osc_map_print(std::FILE* out) {
  for (const OscAddress& a : g_addresses) {
    char range[64];
    char type = 'i';
    int low = 0, high = 0;
    switch (a.leaf) {
      case OSC_LEAF_NUMBER: {
        double lo = 0, hi = 0;
        osc_number_range(a, &lo, &hi);
        const int decimals = osc_number_decimals(a);
        std::snprintf(range, sizeof range, "%.*f .. %.*f", decimals, lo, decimals, hi);
        type = 'f';
        break;
      }
      // The limit changes with the engine's effect, so the text names the parameter instead of
      // printing a number that would soon be out of date.
      case OSC_LEAF_EFFECT:
        std::snprintf(range, sizeof range, "0 .. the effect's largest (%s)",
                      param_type(a.target) == 24 ? "parameter A" : "parameter B");
        break;
      case OSC_LEAF_NAME:
        std::snprintf(range, sizeof range, "text of at most 31 bytes");
        type = 's';
        break;
      case OSC_LEAF_READ_ONLY:
        osc_leaf_range(a, &low, &high);
        std::snprintf(range, sizeof range, "%d .. %d, asked only", low, high);
        break;
      default:
        osc_leaf_range(a, &low, &high);
        std::snprintf(range, sizeof range, "%d .. %d", low, high);
        break;
    }
    const char* unit = a.leaf == OSC_LEAF_RAW ? "raw" : osc_unit(a);
    std::fprintf(out, "%-26s %c  %-5s  %s\n", a.path.c_str(), type, *unit ? unit : "-", range);
  }
}
