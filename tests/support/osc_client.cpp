/*
 * Encodes messages with liblo and exchanges them with the bridge as single UDP datagrams, through
 * one socket that lives as long as its client. Outgoing messages are serialised and handed on as
 * raw bytes to the bridge's fixed address. Incoming ones pass through a loop that decodes each
 * datagram and skips what does not match, and both waiting for an answer and emptying the socket
 * are built on that loop. Skipped messages are gone, so a caller that wants them must read them
 * before asking for something else.
 */
#include "support/osc_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "bridge/osc_args.h"

std::optional<OscReceived> osc_decode(const uint8_t* bytes, size_t size) {
  // liblo takes a non-const buffer. A datagram starts with its zero-terminated path, so the path
  // is read from this copy once liblo has accepted it.
  std::vector<uint8_t> copy(bytes, bytes + size);
  int status = 0;
  lo_message m = lo_message_deserialise(copy.data(), copy.size(), &status);
  if (!m) return std::nullopt;
  OscReceived r;
  r.path = reinterpret_cast<const char*>(copy.data());
  r.types = lo_message_get_types(m);
  lo_arg** argv = lo_message_get_argv(m);
  char text[512];
  for (size_t i = 0; i < r.types.size(); ++i) {
    const char t = r.types[i];
    if (t == 'i') {
      r.numbers.push_back(osc_arg_int32(argv[i]));
      std::snprintf(text, sizeof text, "i:%d", osc_arg_int32(argv[i]));
    } else if (t == 'f') {
      r.numbers.push_back(osc_arg_float(argv[i]));
      std::snprintf(text, sizeof text, "f:%g", osc_arg_float(argv[i]));
    } else if (t == 's') {
      r.texts.push_back(osc_arg_string(argv[i]));
      // Cut to 511 characters in args; texts keeps the whole string.
      std::snprintf(text, sizeof text, "s:%s", osc_arg_string(argv[i]));
    } else {
      std::snprintf(text, sizeof text, "%c", t);
    }
    r.args += (r.args.empty() ? "" : " ") + std::string(text);
  }
  lo_message_free(m);
  return r;
}

OscClient::OscClient(uint32_t address, uint16_t port) {
  fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(address);
  a.sin_port = htons(port);
  if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
  socklen_t size = sizeof a;
  // With port 0 the system picks the port at bind, so the real number has to be read back.
  getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
  port_ = ntohs(a.sin_port);
  // Room for a burst of changes while a test looks elsewhere.
  const int buffer = 4 << 20;
  setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
}

OscClient::~OscClient() {
  if (fd_ >= 0) close(fd_);
}

void OscClient::send_bytes(const std::vector<uint8_t>& bytes) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(OSC_BRIDGE_ADDRESS);
  to.sin_port = htons(OSC_BRIDGE_PORT);
  sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

void OscClient::send(const char* path, const std::vector<OscArg>& args) {
  lo_message m = lo_message_new();
  for (const OscArg& a : args) osc_message_add(m, a);
  size_t size = lo_message_length(m, path);
  std::vector<uint8_t> bytes(size);
  lo_message_serialise(m, path, bytes.data(), &size);
  lo_message_free(m);
  send_bytes(bytes);
}

std::optional<OscReceived> OscClient::receive(int timeout_ms, const char* path) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    // Worked out anew each round, so passed-over messages do not extend the wait: after 30 ms of a
    // 100 ms timeout, 70 are left.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{fd_, POLLIN, 0};
    // A wait of 0 still picks up a datagram that has already arrived, which drain() relies on.
    if (poll(&p, 1, left > 0 ? static_cast<int>(left) : 0) <= 0) return std::nullopt;
    uint8_t bytes[9000];
    const ssize_t n = recv(fd_, bytes, sizeof bytes, 0);
    if (n <= 0) continue;
    std::optional<OscReceived> r = osc_decode(bytes, static_cast<size_t>(n));
    if (r && (!path || r->path == path)) return r;
  }
}

std::optional<OscReceived> OscClient::ask(const char* path, int timeout_ms) {
  send(path);
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (Clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    std::optional<OscReceived> r = receive(static_cast<int>(left));
    if (!r) return r;
    // Anything else, such as a change the bridge reports meanwhile, is dropped and the wait goes
    // on.
    if (r->path == path || r->path == "/error") return r;
  }
  return std::nullopt;
}

void OscClient::drain() {
  while (receive(0)) {
  }
}
