/*
 * Exercises the table that maps an object's address to a slot number: registering, looking up,
 * replacing, filling up and unregistering. The table is shared by all tests, and a lookup that
 * hits also reorders it, so the sequence of calls within a test matters. The fixture empties it
 * around each test.
 */
#include "core/view/slot_registry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SlotRegistry : public ::testing::Test {
 protected:
  // Cleared on both sides because the entries hold addresses inside this fixture object, which
  // mean nothing once the test ends.
  void SetUp() override { slot_registry_clear(); }
  void TearDown() override { slot_registry_clear(); }
  // Distinct addresses standing in for controls.
  char objects[SLOT_REGISTRY_SIZE + 1] = {};
  // i may run up to SLOT_REGISTRY_SIZE inclusive; that last address is the one too many for a full
  // table.
  const void* obj(int i) const { return &objects[i]; }
};

// Reads the entries directly, since slot_lookup would change the order being checked.
std::vector<int> slots_in_order() {
  std::vector<int> out;
  for (int i = 0; i < slot_registry_count(); ++i) out.push_back(slot_registry_entries()[i].slot);
  return out;
}

TEST_F(SlotRegistry, LookupsAndReRegistration) {
  struct Step {
    const char* what;
    int object;
    int register_slot;  // -1: a lookup instead
    int expect;         // lookup result, or the count after registering
  };
  // The steps share one table and build on each other: object 0 moves from slot 4 to 35 while the
  // count stays at 2.
  const Step steps[] = {
      {"unknown object", 0, -1, -1},
      {"first entry", 0, 4, 1},
      {"second entry", 1, 7, 2},
      {"lookup finds it", 1, -1, 7},
      {"re-register replaces, no new entry", 0, 35, 2},
      {"replaced slot is found", 0, -1, 35},
      {"band box row change", 1, 40, 2},
      {"still unknown", 2, -1, -1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.register_slot >= 0) {
      EXPECT_TRUE(slot_register(obj(s.object), s.register_slot));
      EXPECT_EQ(slot_registry_count(), s.expect);
    } else {
      EXPECT_EQ(slot_lookup(obj(s.object)), s.expect);
    }
  }
}

TEST_F(SlotRegistry, AHitSwapsWithTheFirstEntry) {
  for (int i = 0; i < 4; ++i) slot_register(obj(i), 10 + i);
  EXPECT_EQ(slot_lookup(obj(2)), 12);
  EXPECT_EQ(slots_in_order(), (std::vector<int>{12, 11, 10, 13}));  // swapped, not rotated
  EXPECT_EQ(slot_lookup(obj(2)), 12);                                // already first: no change
  EXPECT_EQ(slots_in_order(), (std::vector<int>{12, 11, 10, 13}));
  // The hit at the end trades places with the first entry only, so 12 goes to the back and 11 and
  // 10 stay put.
  EXPECT_EQ(slot_lookup(obj(3)), 13);
  EXPECT_EQ(slots_in_order(), (std::vector<int>{13, 11, 10, 12}));
  EXPECT_EQ(slot_lookup(obj(9)), -1);  // a miss leaves the order
  EXPECT_EQ(slots_in_order(), (std::vector<int>{13, 11, 10, 12}));
}

TEST_F(SlotRegistry, FullTableRefusesNewObjectsButStillReplaces) {
  for (int i = 0; i < SLOT_REGISTRY_SIZE; ++i) ASSERT_TRUE(slot_register(obj(i), i));
  EXPECT_FALSE(slot_register(obj(SLOT_REGISTRY_SIZE), 1));
  EXPECT_EQ(slot_registry_count(), SLOT_REGISTRY_SIZE);
  EXPECT_EQ(slot_lookup(obj(SLOT_REGISTRY_SIZE)), -1);
  EXPECT_TRUE(slot_register(obj(SLOT_REGISTRY_SIZE - 1), 5));  // the last entry, replaced in place
  EXPECT_EQ(slot_lookup(obj(SLOT_REGISTRY_SIZE - 1)), 5);
  EXPECT_FALSE(slot_register(nullptr, 3));
}

TEST_F(SlotRegistry, UnregisterFreesTheEntry) {
  for (int i = 0; i < 3; ++i) slot_register(obj(i), i);
  slot_unregister(obj(0));
  EXPECT_EQ(slot_lookup(obj(0)), -1);
  // The remaining objects must still be found by address, however the gap was closed.
  EXPECT_EQ(slot_lookup(obj(1)), 1);
  EXPECT_EQ(slot_lookup(obj(2)), 2);
  EXPECT_EQ(slot_registry_count(), 2);
}

}  // namespace
