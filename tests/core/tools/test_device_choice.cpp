#include <gtest/gtest.h>

#include "core/link/transport.h"
#include "core/tools/device_choice.h"
#include "support/fake_link.h"

namespace {

TEST(DeviceChoice, OnlyUdpWithoutAPickedDeviceOrNoLinkAtAllIsDemo) {
  struct Case {
    TransportKind kind;
    uint32_t address;
    bool chosen;
  } cases[] = {
      {TRANSPORT_UDP, 0, false},          // "Demo", or the device list is open
      {TRANSPORT_UDP, 0x7F000002, true},  // picked, answering or not
      {TRANSPORT_TCP, 0, true},           // the local service
      {TRANSPORT_SERIAL, 0, true},
      {TRANSPORT_NONE, 0x7F000002, false},
      {TRANSPORT_DISABLED, 0, false},
  };
  for (const Case& c : cases) {
    fake_link::install(c.kind);
    device_address = c.address;
    EXPECT_EQ(device_chosen(), c.chosen) << c.kind << " " << c.address;
  }
  device_address = 0;
  fake_link::install();
}

}  // namespace
