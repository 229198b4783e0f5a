/*
 * Checks which strips move together, through the link table and through the member masks of a DCA.
 * The link table is a snapshot: it is built from an array or from the group parameters, and
 * queries use it until the next build. DCA members are read from param_store at each query, so
 * those tests just write the mask and ask.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/model_fixture.h"

namespace {

using LinkGroupTest = ModelTest;

std::vector<int> others(int strip) {
  // Room for 40, more than the 32 members a query returns at most, so this helper never shortens a
  // result.
  int buffer[40];
  const int n = link_group_others(strip, buffer, 40);
  return {buffer, buffer + n};
}

TEST_F(LinkGroupTest, GroupsOfTwoOrMoreStripsLink) {
  const int groups[] = {1, 1, 2};
  ASSERT_TRUE(link_table_build(groups, 3));
  EXPECT_EQ(others(0), std::vector<int>{1});
  EXPECT_EQ(others(1), std::vector<int>{0});
  EXPECT_TRUE(others(2).empty());  // alone in its group
  // Strip 5 lies beyond the three entries given and counts as ungrouped.
  EXPECT_TRUE(others(5).empty());
}

TEST_F(LinkGroupTest, RebuildReadsTheGroupParametersOnlyWhenAsked) {
  for (int s : {2, 30, 37}) param_store[link_group_param(s)] = 4;
  link_table_rebuild();
  EXPECT_EQ(others(30), (std::vector<int>{2, 37}));
  param_store[link_group_param(5)] = 4;  // a changed value alone changes nothing
  EXPECT_EQ(others(30), (std::vector<int>{2, 37}));
  link_table_rebuild();
  EXPECT_EQ(others(30), (std::vector<int>{2, 5, 37}));
  // Group 0 means "not linked": strips that share it are no partners.
  for (int s = 0; s < STRIP_COUNT; ++s) param_store[link_group_param(s)] = 0;
  link_table_rebuild();
  EXPECT_TRUE(others(30).empty());
}

TEST_F(LinkGroupTest, LimitsOfTheTableAndTheQueries) {
  std::vector<int> all(48, 7);
  ASSERT_TRUE(link_table_build(all.data(), 48));
  int buffer[48];
  EXPECT_EQ(link_group_others(0, buffer, 48), 32);  // at most 32 members per query
  EXPECT_EQ(link_group_others(0, buffer, 3), 3);
  // The strip asked about is left out, so the buffer holds 1, 2, 3.
  EXPECT_EQ(buffer[2], 3);
  std::vector<int> too_long(49, 1);
  EXPECT_FALSE(link_table_build(too_long.data(), 49));
  EXPECT_EQ(link_group_others(0, buffer, 48), 32);  // refused: the table is unchanged
}

TEST_F(LinkGroupTest, DcaMembersInTheirOrder) {
  // Bits 0 to 21 are inputs, 22 to 29 outputs, 30 and 31 effects; members come in rising bit
  // order.
  struct Case {
    uint32_t mask;
    std::vector<std::pair<int, int>> members;
  } cases[] = {
      {0, {}},
      {1u << 31, {{KIND_EFFECT, 1}}},
      {(1u << 31) | (1u << 30) | (1u << 29) | (1u << 22) | (1u << 21) | 1u,
       {{KIND_INPUT, 0}, {KIND_INPUT, 21}, {KIND_OUTPUT, 0}, {KIND_OUTPUT, 7}, {KIND_EFFECT, 0}, {KIND_EFFECT, 1}}},
  };
  for (const Case& c : cases) {
    // Slot 3 holds the upper 16 bits of the mask and slot 4 the lower 16.
    param_store[dca_param(1, 3)] = static_cast<uint16_t>(c.mask >> 16);
    param_store[dca_param(1, 4)] = static_cast<uint16_t>(c.mask);
    DcaMember buffer[32];
    const int n = dca_members(1, buffer, 32);
    std::vector<std::pair<int, int>> got;
    for (int i = 0; i < n; ++i) got.emplace_back(buffer[i].kind, buffer[i].index);
    EXPECT_EQ(got, c.members) << c.mask;
  }
  param_store[dca_param(0, 4)] = 0xFFFF;
  DcaMember two[2];
  EXPECT_EQ(dca_members(0, two, 2), 2);  // stops at the capacity
}

}  // namespace
