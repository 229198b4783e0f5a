#pragma once
#include <cstdint>

// Which parameter slot an editable control edits: one program-wide table of (object,
// slot) pairs. Pages register their controls once (a band box again whenever its row
// changes) and look the slot up when a control is selected. Lookups move the found
// entry to the front, so the controls in use are found after a step or two.

constexpr int SLOT_REGISTRY_SIZE = 1024;

struct SlotEntry {
  const void* object;
  int32_t slot;
};

// Registers `object` with `slot`; an object already present gets the new slot in its
// place. False when the table is full (nothing changes then) or the object is nullptr.
bool slot_register(const void* object, int32_t slot);
// The slot of `object`, or -1. A hit swaps the entry with the first one.
int32_t slot_lookup(const void* object);
// Drops the object's entry (a control that is deleted); the last entry takes its place.
void slot_unregister(const void* object);
int slot_registry_count();
// The entries in table order (for tests of the ordering).
const SlotEntry* slot_registry_entries();
void slot_registry_clear();
