/*
 * Scans the network for devices over one UDP socket opened for the scan. The query goes out
 * several times to each target, and each datagram that arrives is passed through discovery_accept,
 * which checks the frame, the identity and the sender before adding an entry. Listening first runs
 * to fixed deadlines and then goes on until the line falls quiet. The call blocks its thread
 * throughout.
 */
#include "core/link/discovery.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "core/base/console.h"
#include "core/base/env_config.h"
#include "core/link/frame.h"
#include "core/link/net.h"
#include "core/link/protocol.h"

namespace {

constexpr int REPLY_NAME_OFFSET = 8;  // frame offset of the name (payload byte 5)

void read_name(const uint8_t* datagram, int size, char* name) {
  // The name runs up to the last two bytes received (the CRC) or a zero byte before them.
  int length = 0;
  // A reply of 16 bytes can hold a name in bytes 8 to 13. A reply shorter than 11 bytes has no
  // room for one and gives an empty name.
  for (int i = REPLY_NAME_OFFSET; i < size - 2 && datagram[i] != 0; ++i) ++length;
  // The datagram must not exceed DISCOVERY_REPLY_MAX bytes, or the copy would overrun this buffer.
  char full[DISCOVERY_REPLY_MAX + 1];
  std::memcpy(full, datagram + REPLY_NAME_OFFSET, static_cast<size_t>(length));
  full[length] = 0;
  // The placeholder is replaced before the cut to DEVICE_NAME_MAX, on the full text.
  if (std::strcmp(full, "unnamed") == 0) std::strcpy(full, "TAVRO8");
  const size_t kept = std::strlen(full) < DEVICE_NAME_MAX ? std::strlen(full) : DEVICE_NAME_MAX;
  std::memcpy(name, full, kept);
  name[kept] = 0;
}

}  // namespace

uint32_t discovery_broadcast_of(uint32_t address) { return address | 0xFFu; }

std::vector<uint32_t> discovery_adapter_targets() {
  std::vector<uint32_t> targets;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return targets;
  for (const ifaddrs* a = list; a; a = a->ifa_next) {
    // getifaddrs may list an interface without an address, so the pointer is tested before the
    // family is read.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP)) continue;
    // The system gives network byte order; the rest of the scan uses host order.
    const uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr);
    if (address != 0) targets.push_back(discovery_broadcast_of(address));
  }
  freeifaddrs(list);
  return targets;
}

std::vector<uint32_t> discovery_targets() {
  // Configured addresses replace the adapters' broadcasts rather than adding to them.
  return env_config.scan_addresses.empty() ? discovery_adapter_targets() : env_config.scan_addresses;
}

bool discovery_accept(const uint8_t* datagram, int size, uint32_t sender, std::vector<DeviceEntry>* list) {
  // The size test comes first because the identity check below reads up to byte 6.
  if (size < 7 || !frame_check(datagram, size)) return false;
  if (datagram[2] != CMD_IDENTIFY) return false;
  if ((datagram[4] << 8 | datagram[5]) != DEVICE_CODE || datagram[6] != DEVICE_TYPE) return false;
  if (static_cast<int>(list->size()) >= DEVICE_LIST_MAX) return false;
  // A device answers each round of queries, and a broadcast may reach it through several adapters;
  // the sender's address keeps it to one entry.
  for (const DeviceEntry& e : *list)
    if (e.address == sender) return false;
  DeviceEntry entry;
  entry.address = sender;
  read_name(datagram, size, entry.name);
  list->push_back(entry);
  return true;
}

std::vector<DeviceEntry> device_discover() {
  std::vector<DeviceEntry> devices;
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return devices;
  const int on = 1;
  // Without this option the system refuses to send to a broadcast address.
  setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  const std::vector<uint32_t> targets = discovery_targets();
  for (const uint32_t target : targets) {
    net_send_to(fd, QUERY_IDENTIFY, sizeof QUERY_IDENTIFY, target, DEVICE_PORT);
    char text[16];
    net_format(target, text);
    console_printf("discover %s\n", text);
  }
  uint8_t reply[DISCOVERY_REPLY_MAX];
  // Waits up to wait_ms for one reply and takes it; whether one came.
  const auto take_reply = [&](int wait_ms) {
    if (net_wait_readable(fd, wait_ms) != 1) return false;
    uint32_t sender = 0;
    const long n = net_receive_from(fd, reply, DISCOVERY_REPLY_MAX, &sender);
    // The result is ignored: a rejected or repeated reply is simply not listed.
    if (n >= 1) discovery_accept(reply, static_cast<int>(n), sender, &devices);
    // True for whatever datagram arrived, even a rejected one, so unrelated traffic also restarts
    // the quiet wait at the end.
    return true;
  };
  // The remaining time is rounded up to whole milliseconds; rounded down, the last fraction would
  // become a wait of 0 and the loop would spin.
  const auto listen_until = [&](std::chrono::steady_clock::time_point until) {
    for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now())
      take_reply(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(until - now).count()));
  };
  // One lost datagram must not leave the list empty: the query goes out again during the
  // first pause, and the answers to every round are taken (a device is listed once).
  const auto started = std::chrono::steady_clock::now();
  // The first query has already gone out, so rounds 1 and 2 send the repeats, at about 66 and 133
  // ms.
  for (int round = 1; round < DISCOVERY_QUERY_ROUNDS; ++round) {
    listen_until(started + std::chrono::milliseconds(round * DISCOVERY_FIRST_PAUSE_MS / DISCOVERY_QUERY_ROUNDS));
    for (const uint32_t target : targets) net_send_to(fd, QUERY_IDENTIFY, sizeof QUERY_IDENTIFY, target, DEVICE_PORT);
  }
  // Deadlines count from the common start, so time spent on replies does not lengthen the pause.
  listen_until(started + std::chrono::milliseconds(DISCOVERY_FIRST_PAUSE_MS));
  // Ends at the first wait of DISCOVERY_QUIET_MS that brings nothing.
  while (take_reply(DISCOVERY_QUIET_MS)) {
  }
  close(fd);
  return devices;
}
