#pragma once
#include <lo/lo_lowlevel.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// An OSC peer of the bridge for tests and benches: a UDP socket on a loopback address,
// messages encoded and decoded with liblo.

// One argument of a message to send.
struct OscArg {
  OscArg(char t, double n = 0, std::string s = {}) : type(t), number(n), text(std::move(s)) {}
  char type;  // 'i', 'f', 'd', 'h', 's', 'T', 'F'
  double number;
  std::string text;
};

inline void osc_message_add(lo_message m, const OscArg& a) {
  switch (a.type) {
    case 'i': lo_message_add_int32(m, static_cast<int32_t>(a.number)); break;
    case 'f': lo_message_add_float(m, static_cast<float>(a.number)); break;
    case 'd': lo_message_add_double(m, a.number); break;
    case 'h': lo_message_add_int64(m, static_cast<int64_t>(a.number)); break;
    case 's': lo_message_add_string(m, a.text.c_str()); break;
    case 'T': lo_message_add_true(m); break;
    case 'F': lo_message_add_false(m); break;
    default: break;
  }
}

// A message received: its path, its type tags, its arguments as numbers (i, f) or texts
// (s), and all of them written as "i:1100 f:-10 s:Vocals".
struct OscReceived {
  std::string path;
  std::string types;
  std::vector<double> numbers;
  std::vector<std::string> texts;
  std::string args;
};

// Decodes one datagram; nothing when liblo cannot read it.
std::optional<OscReceived> osc_decode(const uint8_t* bytes, size_t size);

constexpr uint32_t OSC_BRIDGE_ADDRESS = 0x7F000001;  // 127.0.0.1
constexpr uint16_t OSC_BRIDGE_PORT = 9086;

class OscClient {
 public:
  // A socket bound to address:port (port 0: one the system picks).
  explicit OscClient(uint32_t address = 0x7F000001, uint16_t port = 0);
  ~OscClient();
  OscClient(const OscClient&) = delete;
  OscClient& operator=(const OscClient&) = delete;

  uint16_t port() const { return port_; }
  int fd() const { return fd_; }
  // Sends a message to the bridge.
  void send(const char* path, const std::vector<OscArg>& args = {});
  // Sends bytes as they are.
  void send_bytes(const std::vector<uint8_t>& bytes);
  // The next message within timeout_ms; with a path, others are passed over.
  std::optional<OscReceived> receive(int timeout_ms, const char* path = nullptr);
  // Sends a message without arguments and waits for its answer (or an /error).
  std::optional<OscReceived> ask(const char* path, int timeout_ms = 2000);
  // Throws away what has arrived.
  void drain();

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};
