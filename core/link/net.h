#pragma once
// Small socket helpers shared by the transports, the probes and the discovery.
#include <netinet/in.h>

#include <cstdint>

// An IPv4 socket address from a host-order address and port.
sockaddr_in net_address(uint32_t address, uint16_t port);
// Waits up to timeout_ms (0: just look) for the socket to become readable. Returns 1
// when readable, 0 on timeout, -1 on error.
int net_wait_readable(int fd, int timeout_ms);
// Sends one datagram to address:port; returns the bytes sent or -1.
long net_send_to(int fd, const uint8_t* bytes, int length, uint32_t address, uint16_t port);
// Receives one datagram of at most capacity bytes; stores the sender's host-order address
// (and port when asked). Returns the bytes received or -1.
long net_receive_from(int fd, uint8_t* buffer, int capacity, uint32_t* sender, uint16_t* sender_port = nullptr);
// The same without waiting: -1 with errno EAGAIN when no datagram is waiting.
long net_receive_waiting(int fd, uint8_t* buffer, int capacity, uint32_t* sender);
// A datagram socket bound to address:port (host order); -1 when it cannot be made.
int net_udp_bound(uint32_t address, uint16_t port);
// Formats a host-order address as dotted quad into text (at least 16 bytes).
void net_format(uint32_t address, char* text);
