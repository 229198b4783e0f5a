#include "core/link/local_probe.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "core/link/frame.h"
#include "core/link/net.h"
#include "core/link/protocol.h"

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
  if (n < 1 || sender != LOOPBACK_ADDRESS || sender_port != DEVICE_PORT) return false;
  return frame_check(reply, static_cast<int>(n));
}

// Whether the socket's pending error is the refusal of a closed port (and clears it).
bool socket_refused(int fd) {
  int error = 0;
  socklen_t size = sizeof error;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return false;
  return error == ECONNREFUSED;
}

}  // namespace

LocalProbeResult probe_local_service_detail() {
  LocalProbeResult result{};
  const int fd = net_udp_bound(LOOPBACK_ADDRESS, PROBE_PORT);
  if (fd < 0) return result;
  // Connected, the socket hears of a closed port at once (the kernel's refusal), where an
  // unconnected one would only wait out its three queries.
  const sockaddr_in service = net_address(LOOPBACK_ADDRESS, DEVICE_PORT);
  const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&service), sizeof service) == 0;
  for (int attempt = 0; attempt < 3 && !result.answered && !result.refused; ++attempt) {
    ++result.queries;
    result.answered = query_once(fd, 100);
    if (!result.answered && connected) result.refused = socket_refused(fd);
  }
  close(fd);
  return result;
}

bool probe_local_service() { return probe_local_service_detail().answered; }

bool wait_for_service() {
  const int fd = net_udp_bound(LOOPBACK_ADDRESS, PROBE_PORT);
  if (fd < 0) return false;
  for (int answers = 0; answers < 3;) {
    if (!query_once(fd, 200)) continue;
    ++answers;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  close(fd);
  return true;
}
