// Discovery replies: any datagram from any sender. Only valid identity replies of our
// device are listed, each address once, the list bounded, every name terminated,
// within 31 bytes.
// Input: 4 bytes sender address (only its last byte varies, so repeats happen), then
// datagrams, each preceded by its length byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/link/discovery.h"
#include "core/link/frame.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<DeviceEntry> list;
  size_t at = 0;
  while (at < size) {
    const uint32_t sender = 0x7F000000u | data[at];
    ++at;
    if (at >= size) break;
    const size_t n = std::min<size_t>(data[at], size - at - 1);
    ++at;
    // A copy of its own size, so that a read past the datagram shows under the address checker.
    std::vector<uint8_t> datagram(data + at, data + at + n);
    const size_t before = list.size();
    const bool added = discovery_accept(datagram.data(), static_cast<int>(n), sender, &list);
    FUZZ_CHECK(list.size() == before + (added ? 1 : 0));
    if (added) {
      FUZZ_CHECK(frame_check(datagram.data(), static_cast<int>(n)));
      FUZZ_CHECK(list.back().address == sender);
    }
    at += n;
  }
  FUZZ_CHECK(list.size() <= static_cast<size_t>(DEVICE_LIST_MAX));
  for (size_t i = 0; i < list.size(); ++i) {
    FUZZ_CHECK(std::memchr(list[i].name, '\0', sizeof list[i].name) != nullptr);
    FUZZ_CHECK(std::strlen(list[i].name) <= static_cast<size_t>(DEVICE_NAME_MAX));
    for (size_t k = 0; k < i; ++k) FUZZ_CHECK(list[k].address != list[i].address);
  }
  return 0;
}
