// The receive path as the transports feed it: arbitrary bytes arrive in chunks, the
// extraction cuts frames out of them and the dispatcher acts on every command.
// Input: byte 0 picks the flavour (bit 0: serial line instead of datagrams) and the
// chunk size (bits 1..7); the rest is the received byte stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/base/ui_handlers.h"
#include "core/link/link_rx.h"
#include "core/link/transport_kinds.h"
#include "core/model/names.h"
#include "core/model/param_store.h"
#include "core/text/translate.h"
#include "fuzz/fuzz_check.h"
#include "support/fake_clock.h"
#include "support/fake_link.h"
#include "support/model_reset.h"

namespace {

constexpr size_t NAME_MAX_BYTES = 31;
constexpr size_t CONFIG_VALUE_MAX = 63;

void check_text(const char* text, size_t max_bytes) {
  FUZZ_CHECK(text != nullptr);
  FUZZ_CHECK(std::strlen(text) <= max_bytes);
}

void check_name(const char* text) { check_text(text, NAME_MAX_BYTES); }

const UiHandlers CHECKING_HANDLERS = [] {
  UiHandlers h{};
  h.param_changed = [](ParamId id, uint16_t, int pushed) {
    FUZZ_CHECK(id <= PARAM_LAST);
    FUZZ_CHECK(pushed == 0 || pushed == 1);
  };
  h.top_bar_show_fader = [](int, int, double) {};
  h.mode_name_changed = [](int mode, const char* text) {
    FUZZ_CHECK(mode >= 1 && mode <= MODE_NAME_COUNT);
    check_name(text);
  };
  h.strip_name_changed = [](int strip, const char* text) {
    FUZZ_CHECK(strip >= 0 && strip < STRIP_NAME_COUNT);
    check_name(text);
  };
  h.toast = [](const char* text, uint16_t, uint32_t, int) { FUZZ_CHECK(text != nullptr); };
  h.device_name_show = [](const char* name) { check_text(name, CONFIG_VALUE_MAX); };
  h.firmware_version_show = [](const char* version) { check_text(version, CONFIG_VALUE_MAX); };
  h.network_value = [](const char* key, const char* value) {
    check_text(key, CONFIG_VALUE_MAX);
    check_text(value, CONFIG_VALUE_MAX);
  };
  h.wifi_list = [](const uint8_t* strings, int length, int) {
    FUZZ_CHECK(length >= 0 && length <= 256);
    // Touch every byte, so that a length past the frame shows under the address checker.
    volatile uint8_t sum = 0;
    for (int i = 0; i < length; ++i) sum = static_cast<uint8_t>(sum + strings[i]);
  };
  return h;
}();

// The names stay within their slots and no id past the store was written, whatever arrived.
void check_names() {
  for (int n = 1; n <= MODE_NAME_COUNT; ++n) {
    check_name(mode_name(n));
  }
  for (int s = 0; s < STRIP_NAME_COUNT; ++s) check_name(strip_name(s));
  FUZZ_CHECK(param_get(PARAM_LAST + 1) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tr_init(tr_builtin_packs);
  tr_select("en");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  FakeClock clock;
  model_reset();
  const bool serial = data[0] & 1;
  const size_t chunk = (data[0] >> 1) + 1;
  fake_link::install(serial ? TRANSPORT_SERIAL : TRANSPORT_UDP);
  ui_handlers = CHECKING_HANDLERS;
  for (size_t at = 1; at < size; at += chunk) {
    const size_t n = std::min(chunk, size - at);
    fake_link::arrive(fake_link::Bytes(data + at, data + at + n));
    link_receive();
    clock.advance(10);
  }
  for (const auto& sent : fake_link::take_sent()) FUZZ_CHECK(sent.size() <= 262);
  check_names();
  return 0;
}
