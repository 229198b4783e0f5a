#pragma once
#include <atomic>
#include <cstdint>

#include "core/base/env_config.h"
#include "core/link/byte_fifo.h"

// The device link's byte transport: serial port, UDP datagrams to the chosen device, or
// a TCP stream to the control service on this machine. One kind is in force for the run.
// All functions run on the main thread; only the reader threads inside the transports
// run elsewhere, and they touch nothing but their own byte ring and LinkWakeup.

constexpr uint32_t SERIAL_BAUD = 128000;  // built-in speed of the serial link
constexpr int LINK_POLL_MAX = 320;        // bytes one poll moves out of a reader's ring
constexpr int TCP_RECEIVE_MAX = 1024;     // bytes one poll takes from the stream

// TCP connection states and their timing rules (milliseconds).
enum TcpState { TCP_IDLE = 0, TCP_CONNECTING = 1, TCP_CONNECTED = 2 };
constexpr uint32_t TCP_CONNECT_TIMEOUT_MS = 2000;  // a connect still pending after this is restarted
constexpr uint32_t TCP_RETRY_MS = 5000;            // idle time before the next connect

// IPv4 address of the chosen device in host byte order; 0 means none (demo, or the device
// list is open). Only UDP uses it. Written by the main thread, read by the UDP receiver.
extern std::atomic<uint32_t> device_address;

// Opens the kind configured in env_config (once, while the user interface is built).
// Returns false when the transport could not be started; the link then stays silent.
bool link_open();
// Hands one complete frame to the transport; dumped with "S: " when print_sent is set.
void link_send(const uint8_t* bytes, int length);
// Moves newly received bytes into `buffer` (the LinkRxBuffer); returns how many.
int link_poll(ByteFifo* buffer);
// Stops and releases the transport; it is not reopened. After a version mismatch the link
// sends and receives nothing, and this still releases what was opened before.
void link_close();

// Opens a transport of the caller's own under the given kind (tests put a recording
// transport in place of a real one).
struct TransportOps;
void link_open_ops(TransportKind kind, const TransportOps* ops);

// For a program whose own loop waits in poll() (the OSC bridge), set before link_open():
// the UDP transport then starts no receive thread, link_poll() reads the socket on the
// calling thread, and the loop watches link_udp_wait_fd() beside LinkWakeup, so a
// datagram wakes the thread that handles it.
void link_udp_read_on_loop(bool on);
// That socket while the UDP transport is open in that way, else -1.
int link_udp_wait_fd();

// The kind in force.
TransportKind link_transport();
// After a version mismatch: every operation does nothing from now on.
void link_transport_disable();

// The TCP state (TcpState), or -1 when no TCP record exists, and the tick of its last
// change. For diagnostics and tests.
int link_tcp_state(uint32_t* since = nullptr);
