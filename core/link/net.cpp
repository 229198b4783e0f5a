/*
 * Wraps IPv4 datagram sockets so that callers deal in host-order addresses and ports. net_address
 * does the conversion to network order for sending and binding, and receive converts back for both
 * receiving functions. Apart from a descriptor returned by net_udp_bound, which the caller must
 * close, nothing is kept between calls.
 */
#include "core/link/net.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

sockaddr_in net_address(uint32_t address, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(address);
  return a;
}

int net_wait_readable(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  while (true) {
    const int r = poll(&p, 1, timeout_ms);
    // A signal that interrupts poll is not an error, so the wait starts again.
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    // Woken without POLLIN, the socket reports only an error condition, which gives -1 and not a
    // timeout's 0.
    return r > 0 && (p.revents & POLLIN) ? 1 : (r > 0 ? -1 : 0);
  }
}

long net_send_to(int fd, const uint8_t* bytes, int length, uint32_t address, uint16_t port) {
  const sockaddr_in to = net_address(address, port);
  return sendto(fd, bytes, static_cast<size_t>(length), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to),
                sizeof to);
}

namespace {

long receive(int fd, uint8_t* buffer, int capacity, int flags, uint32_t* sender, uint16_t* sender_port) {
  sockaddr_in from{};
  socklen_t size = sizeof from;
  const long n = recvfrom(fd, buffer, static_cast<size_t>(capacity), flags, reinterpret_cast<sockaddr*>(&from), &size);
  // The sender outputs are written only on success, and an empty datagram (n = 0) counts as
  // success. After -1 the caller's variables keep their old contents.
  if (n >= 0) {
    *sender = from.sin_family == AF_INET ? ntohl(from.sin_addr.s_addr) : 0;
    if (sender_port) *sender_port = ntohs(from.sin_port);
  }
  return n;
}

}  // namespace

long net_receive_from(int fd, uint8_t* buffer, int capacity, uint32_t* sender, uint16_t* sender_port) {
  return receive(fd, buffer, capacity, 0, sender, sender_port);
}

long net_receive_waiting(int fd, uint8_t* buffer, int capacity, uint32_t* sender) {
  // MSG_DONTWAIT applies to this one call; the descriptor itself stays in its blocking mode for
  // net_receive_from.
  return receive(fd, buffer, capacity, MSG_DONTWAIT, sender, nullptr);
}

int net_udp_bound(uint32_t address, uint16_t port) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const sockaddr_in local = net_address(address, port);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    // The descriptor is not handed out on this path, so it has to be closed here or it would leak.
    close(fd);
    return -1;
  }
  return fd;
}

void net_format(uint32_t address, char* text) {
  std::snprintf(text, 16, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF,
                address & 0xFF);
}
