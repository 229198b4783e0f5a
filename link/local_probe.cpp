/*
 * Finds out over loopback UDP whether the service answers, sending one query per attempt. One
 * entry point gives up after three attempts, the other stays until three answers have come.
 */
#include "link/local_probe.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "link/frame.h"
#include "link/net.h"
#include "link/protocol.h"

namespace {

constexpr int PROBE_REPLY_MAX = 16;

// Sends the query and waits up to wait_ms for a valid answer from the service.
bool query_once(int fd, int wait_ms) {
  net_send_to(fd, QUERY_PARAM0, sizeof QUERY_PARAM0, LOOPBACK_ADDRESS, DEVICE_PORT);
  if (net_wait_readable(fd, wait_ms) != 1) return false;
  uint8_t reply[PROBE_REPLY_MAX];
  std::memset(reply, 0, sizeof reply);
  uint32_t sender = 0;
  uint16_t sender_port = 0;
  const long n = net_receive_from(fd, reply, PROBE_REPLY_MAX, &sender, &sender_port);
  // An answer counts only if it comes from the address and port that were asked; a datagram from
  // elsewhere uses up the attempt.
  if (n < 1 || sender != LOOPBACK_ADDRESS || sender_port != DEVICE_PORT) return false;
  return frame_check(reply, static_cast<int>(n));
}

}  // namespace

bool probe_local_service() {
  const int fd = net_udp_bound(LOOPBACK_ADDRESS, PROBE_PORT);
  if (fd < 0) return false;
  bool answered = false;
  for (int attempt = 0; attempt < 3 && !answered; ++attempt) answered = query_once(fd, 100);
  close(fd);
  return answered;
}

bool wait_for_service() {
  const int fd = net_udp_bound(LOOPBACK_ADDRESS, PROBE_PORT);
  if (fd < 0) return false;
  // A missed answer is retried without resetting the count, so the three need not be consecutive.
  for (int answers = 0; answers < 3;) {
    if (!query_once(fd, 200)) continue;
    ++answers;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  close(fd);
  return true;
}
