/*
 * Keeps the object-to-slot table as an unordered array of g_count entries, searched from the
 * front. Registering, looking up and unregistering all go through find, so an object appears once
 * at most.
 */
#include "core/view/slot_registry.h"

#include <utility>

namespace {

SlotEntry g_entries[SLOT_REGISTRY_SIZE];
int g_count = 0;

int find(const void* object) {
  for (int i = 0; i < g_count; ++i)
    if (g_entries[i].object == object) return i;
  return -1;
}

}  // namespace

bool slot_register(const void* object, int32_t slot) {
  if (!object) return false;
  const int i = find(object);
  if (i >= 0) {
    g_entries[i].slot = slot;
    return true;
  }
  if (g_count >= SLOT_REGISTRY_SIZE) return false;
  g_entries[g_count++] = {object, slot};
  return true;
}

int32_t slot_lookup(const void* object) {
  const int i = find(object);
  if (i < 0) return -1;
  // This moves entries, so table positions do not stay valid across a lookup.
  std::swap(g_entries[0], g_entries[i]);
  return g_entries[0].slot;
}

void slot_unregister(const void* object) {
  const int i = find(object);
  if (i < 0) return;
  g_entries[i] = g_entries[--g_count];
}

int slot_registry_count() { return g_count; }
const SlotEntry* slot_registry_entries() { return g_entries; }
void slot_registry_clear() { g_count = 0; }
