#pragma once
#include <gtest/gtest.h>
#include <lo/lo_lowlevel.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bridge/osc_handlers.h"
#include "bridge/osc_map.h"
#include "bridge/osc_modes.h"
#include "bridge/osc_out.h"
#include "bridge/osc_subscribe.h"
#include "core/base/timer.h"
#include "core/text/translate.h"
#include "core/tools/mode_progress.h"
#include "support/fake_clock.h"
#include "support/model_reset.h"
#include "support/osc_client.h"

// A message the bridge sent, decoded: its path and its arguments written as
// "i:1100 f:-10 s:Vocals".
struct OscSent {
  OscPeer to;
  std::string path;
  std::string args;
};

inline std::vector<OscSent> osc_sent;

inline void osc_record(const OscPeer& to, const uint8_t* bytes, size_t size) {
  const std::optional<OscReceived> r = osc_decode(bytes, size);
  ASSERT_TRUE(r) << "the bridge sent a message liblo cannot read";
  osc_sent.push_back({to, r->path, r->args});
}

// Hands a message to the bridge's handlers as if it came from `from`.
inline void osc_deliver(const OscPeer& from, const char* path, const std::vector<OscArg>& args = {}) {
  lo_message m = lo_message_new();
  for (const OscArg& a : args) osc_message_add(m, a);
  osc_handle(from, path, m);
  lo_message_free(m);
}

constexpr OscPeer OSC_PEER_A{0x7F000001, 40001};
constexpr OscPeer OSC_PEER_B{0x7F000001, 40002};

// The model at its start, the map built, a fake clock, answers recorded, the link ready.
class OscTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_reset();
    tr_init(tr_builtin_packs);
    tr_select("en");
    osc_map_build();
    mode_progress = {};
    osc_subscribe_reset();
    osc_sent.clear();
    osc_send_fn = osc_record;
    osc_link_ready = true;
  }
  void TearDown() override {
    osc_modes_reset();
    osc_send_fn = nullptr;
    osc_link_ready = false;
    timer_delete_all();
    model_reset();
  }
  // The messages sent to one peer.
  std::vector<OscSent> sent_to(const OscPeer& peer) const {
    std::vector<OscSent> out;
    for (const OscSent& s : osc_sent)
      if (s.to == peer) out.push_back(s);
    return out;
  }
  FakeClock clock;
};
