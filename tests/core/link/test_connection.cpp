// The version check: a device of another kind shuts the link down for good.
#include <gtest/gtest.h>

#include "core/base/ui_handlers.h"
#include "core/link/connection.h"
#include "core/link/protocol.h"
#include "core/link/transport.h"
#include "core/link/transport_kinds.h"

namespace {

int g_warnings = 0;
void count_warning() { ++g_warnings; }

class VersionCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    env_config.transport = TRANSPORT_NONE;
    link_open();
    polling_enabled = keepalive_allowed = true;
    mismatch_seen = false;
    device_address = 0x7F000002;
    g_warnings = 0;
    ui_handlers.version_warning = count_warning;
  }
  void TearDown() override {
    ui_handlers.version_warning = nullptr;
    env_config = EnvConfig{};
    device_address = 0;
    polling_enabled = keepalive_allowed = true;
    mismatch_seen = false;
  }
};

TEST_F(VersionCheck, OurIdentityChangesNothing) {
  version_check(DEVICE_CODE, DEVICE_TYPE, 7);
  EXPECT_FALSE(mismatch_seen);
  EXPECT_TRUE(polling_enabled);
  EXPECT_TRUE(keepalive_allowed);
  EXPECT_EQ(device_address.load(), 0x7F000002u);
  EXPECT_EQ(link_transport(), TRANSPORT_NONE);
  EXPECT_EQ(g_warnings, 0);
}

TEST_F(VersionCheck, AnyOtherCodeOrTypeDisablesTheLinkAndWarns) {
  const struct {
    uint16_t code;
    uint8_t type;
  } others[] = {{DEVICE_CODE, 0x21}, {0xE003, DEVICE_TYPE}, {0, 0}};
  for (const auto& o : others) {
    SetUp();
    version_check(o.code, o.type, 0);
    EXPECT_TRUE(mismatch_seen);
    EXPECT_FALSE(polling_enabled);
    EXPECT_FALSE(keepalive_allowed);
    EXPECT_EQ(device_address.load(), 0u);
    EXPECT_EQ(link_transport(), TRANSPORT_DISABLED);
    EXPECT_EQ(g_warnings, 1);
    // A matching identity afterwards does not bring the link back.
    version_check(DEVICE_CODE, DEVICE_TYPE, 0);
    EXPECT_EQ(link_transport(), TRANSPORT_DISABLED);
    EXPECT_TRUE(mismatch_seen);
  }
}

TEST_F(VersionCheck, WithoutAWarningHandlerItStillShutsDown) {
  ui_handlers.version_warning = nullptr;
  version_check(DEVICE_CODE, 0x21, 0);
  EXPECT_EQ(link_transport(), TRANSPORT_DISABLED);
}

// The transport opened before the mismatch (a UDP socket with its receive thread) is
// still released when the program closes the link at its end; nothing is sent or polled.
TEST_F(VersionCheck, DisabledLinkStillReleasesItsTransportAtClose) {
  static int sends, polls, closes;
  sends = polls = closes = 0;
  static const TransportOps counting = {[] { return true; }, [](const uint8_t*, int) { ++sends; },
                                        [](ByteFifo*) { return ++polls, 0; }, [] { ++closes; }};
  link_open_ops(TRANSPORT_UDP, &counting);
  version_check(DEVICE_CODE, 0x21, 0);
  const uint8_t frame[6] = {0x80, 0x04, 0x00, 0x00, 0x25, 0x68};
  link_send(frame, 6);
  EXPECT_EQ(link_poll(nullptr), 0);
  link_close();
  link_close();
  EXPECT_EQ(sends, 0);
  EXPECT_EQ(polls, 0);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(link_transport(), TRANSPORT_DISABLED);
}

}  // namespace
