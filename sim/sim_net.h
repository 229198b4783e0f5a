#pragma once
#include <poll.h>

#include <cstdint>
#include <vector>

#include "core/link/byte_fifo.h"

// The stand-in's sockets: the UDP port of its persona (remote: the given address, local:
// 127.0.0.1) on 8086 and, for the local persona, the TCP service on 127.0.0.1:8087.
// Every peer that sends a frame becomes a client; replies go back to it. Sends pass
// through the loss (--drop), delay (--delay) and log (--log) rules.

constexpr int SIM_STREAM_BUFFER = 1024;

struct SimClient {
  int id = 0;
  bool stream = false;  // a TCP connection; otherwise a UDP peer
  int fd = -1;          // the connection (TCP only)
  uint32_t address = 0; // host order
  uint16_t port = 0;
  ByteFifo rx;          // stream bytes waiting to form frames (TCP only)
  uint8_t rx_storage[SIM_STREAM_BUFFER];
};

using SimFrameHandler = void (*)(SimClient* from, const uint8_t* frame, int length);

// Binds the persona's sockets; false (with the reason on standard error) when it cannot.
bool sim_net_open();
void sim_net_close();
void sim_net_set_handler(SimFrameHandler handler);

// The descriptors to wait on, and the handling of their events (same order).
void sim_net_add_pollfds(std::vector<pollfd>* fds);
void sim_net_handle(const pollfd* fds, int count);
// A reply that leaves delay_ms later (work the device takes time for), still subject to
// loss and the log.
void sim_reply_later(SimClient* to, uint8_t command, const uint8_t* payload, int length, uint32_t delay_ms);
// Milliseconds until the next delayed send is due, at most `limit`.
int sim_net_wait_ms(int limit);
// Sends the delayed frames that are due.
void sim_net_flush();

// Sends one frame to a client, subject to loss, delay and the log.
void sim_send(SimClient* to, const uint8_t* frame, int length);
// Builds a frame and sends it.
void sim_reply(SimClient* to, uint8_t command, const uint8_t* payload, int length);
// Every client known so far (for pushes to the others).
const std::vector<SimClient*>& sim_clients();
