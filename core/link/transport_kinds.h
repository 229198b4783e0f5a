#pragma once
// Inside the transport: one table of operations per kind.
#include <cstdint>

#include "core/link/byte_fifo.h"
#include "core/link/byte_ring.h"

struct TransportOps {
  bool (*open)();
  void (*send)(const uint8_t* bytes, int length);
  int (*poll)(ByteFifo* buffer);
  void (*close)();
};

extern const TransportOps transport_serial_ops;
extern const TransportOps transport_udp_ops;
extern const TransportOps transport_tcp_ops;

// Shared by the kinds with a reader thread: moves at most LINK_POLL_MAX bytes from the
// ring into the buffer (the whole piece is dropped when it does not fit), dumping them
// with "R: " when print_received is set. Returns the number taken from the ring.
int transport_ring_poll(ByteRing* ring, ByteFifo* buffer);
// Appends received bytes to the buffer, dropped whole when they do not fit, and dumps them.
void transport_deliver(ByteFifo* buffer, const uint8_t* bytes, int length);

int transport_tcp_state(uint32_t* since);

// Serial line settings (its own file: the Linux termios2 header cannot live beside <termios.h>).
bool serial_configure(int fd, uint32_t baud);
bool serial_purge(int fd);
