/*
 * Answers which strips move together and which strips belong to a DCA. Link groups come from a
 * table that is a snapshot, so changed group numbers take effect only after a rebuild. DCA members
 * are decoded from the parameters on each query.
 */
#include "core/model/link_groups.h"

#include <cstddef>
#include <vector>

#include "core/model/param_ids.h"
#include "core/model/param_store.h"

namespace {

constexpr int LINK_TABLE_MAX_ENTRIES = 48;
constexpr int LINK_QUERY_MAX = 32;

// Each group: the ascending strips that share one non-zero group number.
std::vector<std::vector<int>> g_groups;

}  // namespace

bool link_table_build(const int* groups, int count) {
  if (count > LINK_TABLE_MAX_ENTRIES) return false;
  g_groups.clear();
  std::vector<bool> visited(static_cast<std::size_t>(count), false);
  for (int i = 0; i < count; ++i) {
    if (visited[i] || groups[i] == 0) continue;
    std::vector<int> members;
    for (int j = i; j < count; ++j) {
      if (groups[j] == groups[i]) {
        members.push_back(j);
        visited[j] = true;
      }
    }
    // Groups {0, 2, 1, 2} give the single entry {1, 3}: strip 2 is alone in its group and is
    // dropped.
    if (members.size() >= 2) g_groups.push_back(std::move(members));
  }
  return true;
}

void link_table_rebuild() {
  int groups[STRIP_COUNT];
  for (int s = 0; s < STRIP_COUNT; ++s) groups[s] = param_get(link_group_param(s));
  link_table_build(groups, STRIP_COUNT);
}

int link_group_others(int strip, int* buffer, int capacity) {
  const int limit = capacity < LINK_QUERY_MAX ? capacity : LINK_QUERY_MAX;
  for (const auto& members : g_groups) {
    bool found = false;
    for (int m : members) found = found || m == strip;
    if (!found) continue;
    int n = 0;
    for (int m : members) {
      // Skipped before the limit test, so the strip itself takes up no capacity.
      if (m == strip) continue;
      if (n == limit) break;
      buffer[n++] = m;
    }
    return n;
  }
  return 0;
}

int dca_members(int dca, DcaMember* buffer, int capacity) {
  // Slot 3 holds the high 16 bits: output 0, bit 22 of the mask, is bit 6 of slot 3.
  const uint32_t mask = (static_cast<uint32_t>(param_get(dca_param(dca, 3))) << 16) | param_get(dca_param(dca, 4));
  int n = 0;
  auto add = [&](int kind, int index) {
    // Members beyond the capacity are dropped and not counted.
    if (n < capacity) buffer[n++] = {kind, index};
  };
  for (int i = 0; i <= 21; ++i)
    if (mask & (1u << i)) add(KIND_INPUT, i);
  for (int b = 0; b < 8; ++b)
    if (mask & (1u << (22 + b))) add(KIND_OUTPUT, b);
  if (mask & (1u << 30)) add(KIND_EFFECT, 0);
  if (mask & (1u << 31)) add(KIND_EFFECT, 1);
  return n;
}
