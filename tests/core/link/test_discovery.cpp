// Which discovery replies make it into the device list, and under what name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/env_config.h"
#include "core/link/discovery.h"
#include "core/link/frame.h"
#include "core/link/protocol.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An identity reply: [0][code][type][0][name].
Bytes reply(const std::string& name, uint16_t code = DEVICE_CODE, uint8_t type = DEVICE_TYPE,
            uint8_t command = CMD_IDENTIFY) {
  // The device code goes high byte first, and the name follows the five fixed bytes without a
  // terminating zero; its end is given only by the frame's length.
  Bytes payload = {0, static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF), type, 0};
  payload.insert(payload.end(), name.begin(), name.end());
  uint8_t buffer[FRAME_CAPACITY];
  const int n = frame_build(buffer, FRAME_CAPACITY, command, payload.data(), static_cast<int>(payload.size()));
  return Bytes(buffer, buffer + n);
}

constexpr uint32_t A = 0x7F000002, B = 0x7F000003;

TEST(DiscoveryAccept, RepliesTable) {
  Bytes bad_crc = reply("Mixer");
  // Flips one bit in the last CRC byte and leaves the payload intact, so the checksum is the only
  // reason to refuse this reply.
  bad_crc.back() ^= 1;
  const Bytes bare = {0x80, 0x04, 0x00, 0x00, 0x25, 0x68};  // our own query: too short for an identity
  struct Case {
    const char* what;
    Bytes datagram;
    bool listed;
    const char* name;
  } cases[] = {
      {"compatible device", reply("FOH mixer"), true, "FOH mixer"},
      {"other device code", reply("X", 0xE003), false, ""},
      {"other device type", reply("X", DEVICE_CODE, 0x21), false, ""},
      {"not an identity reply", reply("X", DEVICE_CODE, DEVICE_TYPE, CMD_PARAM_GET), false, ""},
      {"bad CRC", bad_crc, false, ""},
      {"a query, not a reply", bare, false, ""},
      {"empty datagram", {}, false, ""},
      {"unnamed becomes TAVRO8", reply("unnamed"), true, "TAVRO8"},
      {"unnamed only when whole", reply("unnamed2"), true, "unnamed2"},
      {"40-byte name keeps 31", reply(std::string(40, 'n')), true, "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
      {"31-byte name is whole", reply(std::string(31, 'm')), true, "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm"},
      {"empty name", reply(""), true, ""},
      {"name ends at a zero byte", reply(std::string("Deck\0junk", 9)), true, "Deck"},
  };
  for (const Case& c : cases) {
    // A fresh list for each case, because all of them use address A and a second reply from it
    // would be refused as a duplicate.
    std::vector<DeviceEntry> list;
    const bool added = discovery_accept(c.datagram.data(), static_cast<int>(c.datagram.size()), A, &list);
    EXPECT_EQ(added, c.listed) << c.what;
    // Must stop the test on a mismatch, as list[0] is read below.
    ASSERT_EQ(list.size(), c.listed ? 1u : 0u) << c.what;
    if (c.listed) {
      EXPECT_STREQ(list[0].name, c.name) << c.what;
      EXPECT_EQ(list[0].address, A) << c.what;
    }
  }
}

TEST(DiscoveryAccept, ListsEachAddressOnceInArrivalOrder) {
  std::vector<DeviceEntry> list;
  const Bytes first = reply("first"), second = reply("second");
  EXPECT_TRUE(discovery_accept(first.data(), static_cast<int>(first.size()), B, &list));
  // The address alone decides: a different name from B neither adds an entry nor renames the first
  // one, which is still "first" below.
  EXPECT_FALSE(discovery_accept(second.data(), static_cast<int>(second.size()), B, &list));  // same sender
  EXPECT_TRUE(discovery_accept(second.data(), static_cast<int>(second.size()), A, &list));
  ASSERT_EQ(list.size(), 2u);
  // B is the larger address yet stays in front, so the list is not sorted by address.
  EXPECT_EQ(list[0].address, B);
  EXPECT_STREQ(list[0].name, "first");
  EXPECT_EQ(list[1].address, A);
}

TEST(DiscoveryAccept, StopsAt256Devices) {
  std::vector<DeviceEntry> list;
  const Bytes r = reply("m");
  // Each reply comes from its own address, 0x0A000000 to 0x0A0000FF, so the duplicate rule never
  // applies; the equal names do not matter.
  for (uint32_t i = 0; i < 256; ++i)
    ASSERT_TRUE(discovery_accept(r.data(), static_cast<int>(r.size()), 0x0A000000 + i, &list));
  // This address is new as well, which leaves the full list as the only reason for the refusal.
  EXPECT_FALSE(discovery_accept(r.data(), static_cast<int>(r.size()), 0x0B000000, &list));
  EXPECT_EQ(list.size(), 256u);
}

TEST(DiscoveryTargets, BroadcastOfAnAddressAndTheScanList) {
  // Only the last byte is replaced, 0x17 by 0xFF; no netmask is passed in.
  EXPECT_EQ(discovery_broadcast_of(0xC0A80117), 0xC0A801FFu);  // 192.168.1.23 -> .255
  EXPECT_EQ(discovery_broadcast_of(0x0A0000FF), 0x0A0000FFu);
  // Configured addresses replace the broadcasts and are not rewritten: 0x7F000002 keeps its last
  // byte 2.
  env_config.scan_addresses = {0x7F000002, 0x7F000003};
  EXPECT_EQ(discovery_targets(), (std::vector<uint32_t>{0x7F000002, 0x7F000003}));  // as given
  // Clears the scan list, so that the next call falls back to the adapters and later tests do not
  // inherit it.
  env_config = EnvConfig{};
  // The adapters differ from machine to machine, so only the last byte of each target can be
  // checked.
  for (const uint32_t t : discovery_targets()) EXPECT_EQ(t & 0xFF, 0xFFu);  // the adapters' broadcasts
}

}  // namespace
