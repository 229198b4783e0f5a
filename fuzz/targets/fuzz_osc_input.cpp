// The OSC bridge's input: an arbitrary datagram from an allowed sender, checked, decoded
// by liblo and handled as the bridge does. A datagram that is dropped changes nothing and
// is answered with nothing; whatever the bridge sends back is a message liblo can read;
// a stored name is clean text of at most 31 bytes.
// Input: the datagram as it arrived.
#include <lo/lo_lowlevel.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bridge/osc_handlers.h"
#include "bridge/osc_map.h"
#include "bridge/osc_modes.h"
#include "bridge/osc_packet.h"
#include "bridge/osc_subscribe.h"
#include "bridge/osc_value.h"
#include "core/base/timer.h"
#include "core/model/names.h"
#include "core/model/param_store.h"
#include "core/text/translate.h"
#include "core/tools/mode_progress.h"
#include "fuzz/fuzz_check.h"
#include "support/fake_clock.h"
#include "support/model_reset.h"

namespace {

constexpr OscPeer SENDER{0x7F000001, 40000};
int g_sent = 0;

void check_sent(const OscPeer&, const uint8_t* bytes, size_t size) {
  ++g_sent;
  std::vector<uint8_t> copy(bytes, bytes + size);
  int status = 0;
  lo_message m = lo_message_deserialise(copy.data(), copy.size(), &status);
  FUZZ_CHECK(m != nullptr);
  lo_message_free(m);
}

void handle(const char* path, lo_message m, void*) { osc_handle(SENDER, path, m); }

FakeClock* g_clock = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_clock = new FakeClock;
  tr_init(tr_builtin_packs);
  tr_select("en");
  osc_map_build();
  osc_send_fn = check_sent;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  model_reset();
  mode_progress = {};
  osc_modes_reset();
  timer_delete_all();
  osc_subscribe_reset();
  osc_link_ready = true;
  g_sent = 0;
  const std::vector<uint16_t> before(param_store, param_store + PARAM_COUNT);

  const OscDrop drop = osc_packet_read(data, size, handle, nullptr);
  if (drop != OSC_DROP_NONE) {
    FUZZ_CHECK(g_sent == 0);
    FUZZ_CHECK(std::memcmp(before.data(), param_store, sizeof param_store) == 0);
    FUZZ_CHECK(!strip_name_write_queue.not_empty);
  }
  for (int s = 0; s < STRIP_NAME_COUNT; ++s) {
    FUZZ_CHECK(std::strlen(strip_name(s)) <= NAME_SIZE - 1);
    FUZZ_CHECK(osc_name_acceptable(strip_name(s)));
  }
  // Whatever it subscribed to goes out as readable messages.
  g_clock->advance(OSC_METER_PERIOD_MS);
  timer_handler();
  osc_changes_send();
  osc_meters_send();
  return 0;
}
