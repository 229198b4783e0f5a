// Typed text to a raw value, for every value type: no crash, no change to the store (the
// caller stores), and the same text gives the same value.
// Input: byte 0 picks the type, byte 1 the id among that type's ids, byte 2 the
// selector; the rest is the typed text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/model/param_descriptor.h"
#include "core/model/param_store.h"
#include "core/model/param_types.h"
#include "core/model/value_parse.h"
#include "fuzz/fuzz_check.h"
#include "support/model_reset.h"

namespace {

std::vector<std::vector<ParamId>> ids_by_type;
std::vector<uint16_t> snapshot;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  model_reset();
  ids_by_type.assign(PARAM_TYPE_COUNT, {});
  for (int id = 0; id < PARAM_COUNT; ++id) {
    const int type = param_type(static_cast<ParamId>(id));
    if (type >= 0 && type < PARAM_TYPE_COUNT) ids_by_type[type].push_back(static_cast<ParamId>(id));
  }
  snapshot.assign(param_store, param_store + PARAM_COUNT);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // Skip the types no id has.
  int type = data[0] % PARAM_TYPE_COUNT;
  for (int k = 0; k < PARAM_TYPE_COUNT && ids_by_type[type].empty(); ++k) type = (type + 1) % PARAM_TYPE_COUNT;
  const auto& ids = ids_by_type[type];
  if (ids.empty()) return 0;
  const ParamId id = ids[data[1] % ids.size()];
  const int selector = data[2] % 3;
  const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);

  const uint16_t first = parse_value(text.c_str(), id, selector);
  const uint16_t second = parse_value(text.c_str(), id, selector);
  FUZZ_CHECK(first == second);
  FUZZ_CHECK(std::memcmp(param_store, snapshot.data(), sizeof param_store) == 0);
  return 0;
}
