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

// One argument of a message a test sends.
struct OscArg {
  OscArg(char t, double n = 0, std::string s = {}) : type(t), number(n), text(std::move(s)) {}
  char type;  // 'i', 'f', 'd', 'h', 's', 'T', 'F'
  double number;
  std::string text;
};

// A message the bridge sent, decoded: its path and its arguments written as
// "i:1100 f:-10 s:Vocals".
struct OscSent {
  OscPeer to;
  std::string path;
  std::string args;
};

inline std::vector<OscSent> osc_sent;

inline void osc_record(const OscPeer& to, const uint8_t* bytes, size_t size) {
  std::vector<uint8_t> copy(bytes, bytes + size);
  int status = 0;
  lo_message m = lo_message_deserialise(copy.data(), copy.size(), &status);
  ASSERT_NE(m, nullptr) << "the bridge sent a message liblo cannot read";
  OscSent sent{to, reinterpret_cast<const char*>(copy.data()), ""};
  const char* types = lo_message_get_types(m);
  lo_arg** argv = lo_message_get_argv(m);
  char text[512];
  for (int i = 0; i < lo_message_get_argc(m); ++i) {
    if (types[i] == 'i') std::snprintf(text, sizeof text, "i:%d", argv[i]->i);
    else if (types[i] == 'f') std::snprintf(text, sizeof text, "f:%g", argv[i]->f);
    else if (types[i] == 's') std::snprintf(text, sizeof text, "s:%s", &argv[i]->s);
    else std::snprintf(text, sizeof text, "%c", types[i]);
    sent.args += (sent.args.empty() ? "" : " ") + std::string(text);
  }
  lo_message_free(m);
  osc_sent.push_back(sent);
}

// Hands a message to the bridge's handlers as if it came from `from`.
inline void osc_deliver(const OscPeer& from, const char* path, const std::vector<OscArg>& args = {}) {
  lo_message m = lo_message_new();
  for (const OscArg& a : args) {
    switch (a.type) {
      case 'i': lo_message_add_int32(m, static_cast<int32_t>(a.number)); break;
      case 'f': lo_message_add_float(m, static_cast<float>(a.number)); break;
      case 'd': lo_message_add_double(m, a.number); break;
      case 'h': lo_message_add_int64(m, static_cast<int64_t>(a.number)); break;
      case 's': lo_message_add_string(m, a.text.c_str()); break;
      case 'T': lo_message_add_true(m); break;
      case 'F': lo_message_add_false(m); break;
      default: break;
    }
  }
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
