#pragma once
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ProgramSession;

// Pieces shared by the benches that run the whole program in their own process against
// the stand-in (app_bench, soak).

// Every datagram the program sends (sendto) or receives (recvfrom) is shown to these
// handlers, when set. `sending` runs just before the C library takes the datagram (its
// answer may arrive before sendto returns), `sent` once it has left. `received` runs on
// the transport's receive thread, the others on the thread that sends.
using DatagramHandler = void (*)(const uint8_t* bytes, size_t length);
struct DatagramWatch {
  std::atomic<DatagramHandler> sending{nullptr};
  std::atomic<DatagramHandler> sent{nullptr};
  std::atomic<DatagramHandler> received{nullptr};
};
extern DatagramWatch datagram_watch;

// The (id, value) pairs of every CMD_PARAM_SET frame in a datagram, in order.
std::vector<std::pair<int, uint16_t>> datagram_param_sets(const uint8_t* bytes, size_t length);

// CPU time (user + system) of this process so far, in seconds.
double process_cpu_seconds();
// A field of /proc/self/status in kB ("VmRSS", "VmHWM"), -1 when missing.
double process_status_kb(const char* field);

// When the connection steps were reached.
struct ConnectTimes {
  std::chrono::steady_clock::time_point listed;         // the device list shows the stand-in
  std::chrono::steady_clock::time_point clicked;        // "Connect" clicked
  std::chrono::steady_clock::time_point read_finished;  // "read finished!" printed
  std::chrono::steady_clock::time_point live;           // loading overlay gone, link online
};
// From the started program to a live link, as the operator does it: the stand-in's entry
// in the device list, "Connect", the first full read, the loading overlay come and gone.
// read_timeout_ms bounds each of the two reads. False with *error when a step fails.
bool program_connect(ProgramSession& session, int read_timeout_ms, ConnectTimes* times, std::string* error);

// Opens the overview by its top bar button; false (with *error) unless it shows with its
// meters running.
bool program_open_overview(ProgramSession& session, std::string* error);

// What the overview's meters did: its meter words as the store holds them and its bars.
struct MeterWatch {
  std::vector<uint16_t> words;
  std::vector<int32_t> bars;
  long word_changes = 0;
  long bar_changes = 0;

  void sample();
};
