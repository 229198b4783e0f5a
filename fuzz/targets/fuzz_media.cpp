// The media module's input: status frames (module status, play progress, stream bytes),
// the stream's packets and the folder scanner that acts on them, with handlers that
// stop the scan where the player page does. After every step the scanner's node count
// is consistent (0 whenever no scan runs), names are valid UTF-8 within their slots and
// every folder the scanner lists is one it was told of.
// With bit 7 of byte 0 set, the input describes a disk instead (see run_disk), and the
// scan must report exactly its files, depth first, whatever answers are lost on the way.
// Otherwise byte 0 holds the handlers' choices, byte 1 a node budget, then steps:
//   step & 7 = 0  a 17-byte status frame: the next 12 bytes are its payload
//              1  a stream packet built here: kind, flags, item (2), id, name length,
//                 name bytes; sent in 0x82 frames of (step >> 3) % 10 + 1 bytes
//              2  a pump pass after (step >> 3) * 100 ms
//              3  start a scan        4  stop the scan
//              5  a frame of any length: length byte, then its bytes
//              6  everything reset    7  a pump pass after 1 ms
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/base/utf8.h"
#include "core/link/protocol.h"
#include "core/media/media_scanner.h"
#include "core/media/media_state.h"
#include "core/media/media_status.h"
#include "core/media/media_stream.h"
#include "fuzz/fuzz_check.h"
#include "support/fake_clock.h"
#include "support/fake_link.h"

namespace {

struct Choices {
  int file_limit;      // the page stops the scan past this many files (0: never)
  bool stop_on_mode;   // the page stops the scan when the source leaves the USB disk
  bool stop_on_pull;   // ... and when the disk is pulled
  int node_budget;     // nodes that can be had (-1: no limit)
};

Choices g_choices;
int g_found = 0;
int g_nodes_made = 0;
std::set<uint32_t> g_folder_ids;  // ids that arrived as folders (and the root)
bool g_raw_stream = false;        // stream bytes not built here arrived: their ids are unknown
using FoundFile = std::tuple<std::string, std::string, uint32_t>;  // folder, name, id
std::vector<FoundFile> g_files;
int g_finish_reason = -1;
int g_finish_songs = -1;

void check_name(const char* name) {
  FUZZ_CHECK(name != nullptr);
  const size_t n = std::strlen(name);
  FUZZ_CHECK(n < MEDIA_NAME_MAX);
  FUZZ_CHECK(fuzz_utf8_valid(name, n));
}

MediaNode* budget_alloc() {
  if (g_choices.node_budget >= 0 && g_nodes_made >= g_choices.node_budget) return nullptr;
  ++g_nodes_made;
  return new MediaNode;
}

const MediaCallbacks CHECKING = [] {
  MediaCallbacks c{};
  c.on_disk_pulled = [] {
    if (g_choices.stop_on_pull && media_scanning()) media_scan_stop();
  };
  c.on_mode_changed = [](int mode) {
    FUZZ_CHECK(mode == media_state.mode);
    if (g_choices.stop_on_mode && mode != MEDIA_MODE_USB_DISK && media_scanning()) media_scan_stop();
  };
  c.on_play_state_changed = [](int state) { FUZZ_CHECK(state >= 0 && state <= 255); };
  c.on_player_status = [](int count, int number, int minutes, int seconds, int format, bool) {
    FUZZ_CHECK(count >= 0 && count <= 0xFFFF && number >= 0 && number <= 0xFFFF);
    FUZZ_CHECK(minutes >= 0 && minutes <= 255 && seconds >= 0 && seconds <= 255 && format >= 0 && format <= 15);
  };
  c.on_progress = [](int seconds, int total_minutes, int total_seconds, uint32_t) {
    FUZZ_CHECK(seconds >= 0 && seconds <= 255 && total_minutes >= 0 && total_minutes <= 255);
    FUZZ_CHECK(total_seconds >= 0 && total_seconds <= 255);
  };
  c.on_file_found = [](const MediaNode* folder, const char* name, uint32_t id, int item, bool) {
    FUZZ_CHECK(media_scanning() && folder != nullptr && media_scanner.nodes >= 1);
    check_name(folder->name);
    check_name(name);
    FUZZ_CHECK(item >= 0 && item <= 0xFFFF);
    g_files.emplace_back(folder->name, name, id);
    ++g_found;
    if (g_choices.file_limit > 0 && g_found > g_choices.file_limit) media_scan_stop();
  };
  c.on_scan_finished = [](int songs, int reason) {
    FUZZ_CHECK(!media_scanning());
    FUZZ_CHECK(media_scanner.nodes == 0);
    FUZZ_CHECK(songs >= 0);
    FUZZ_CHECK(reason >= MEDIA_SCAN_DONE && reason <= MEDIA_SCAN_NO_MEMORY);
    g_finish_reason = reason;
    g_finish_songs = songs;
  };
  c.on_playing_file = [](const char* name, uint32_t, int item) {
    check_name(name);
    FUZZ_CHECK(item >= 0 && item <= 0xFFFF);
  };
  return c;
}();

void reset_all() {
  media_reset();
  media_register(CHECKING);
  if (g_choices.node_budget >= 0) media_scan_set_alloc(budget_alloc);
}

void feed_frame(const uint8_t* frame, size_t length) {
  // A copy of exactly this length, so that a read past the frame shows.
  const std::vector<uint8_t> copy(frame, frame + length);
  if (length == MEDIA_STATUS_FRAME_LENGTH && copy[3] == 0x82) g_raw_stream = true;
  media_on_status_frame(copy.data(), static_cast<int>(copy.size()));
}

void feed_status(const uint8_t* payload) {
  const fake_link::Bytes frame = fake_link::frame(CMD_MEDIA_STATUS, fake_link::Bytes(payload, payload + 12));
  FUZZ_CHECK(frame.size() == MEDIA_STATUS_FRAME_LENGTH);
  feed_frame(frame.data(), frame.size());
}

// Sends a packet as the module does: 0x82 status frames of at most `chunk` bytes.
void feed_packet(const uint8_t* packet, int length, int chunk) {
  for (int at = 0; at < length; at += chunk) {
    const int n = std::min(chunk, length - at);
    // Bytes that do not fit are dropped, and the packets after them may be cut out of
    // names: ids no longer known here.
    if (media_stream_count() + n > MEDIA_STREAM_CAPACITY) g_raw_stream = true;
    uint8_t payload[12] = {0x82, static_cast<uint8_t>(n)};
    std::memcpy(payload + 2, packet + at, static_cast<size_t>(n));
    const fake_link::Bytes frame = fake_link::frame(CMD_MEDIA_STATUS, fake_link::Bytes(payload, payload + 12));
    media_on_status_frame(frame.data(), static_cast<int>(frame.size()));
  }
}

// What was sent: every folder listed is the root or a folder that arrived.
void check_requests() {
  for (const fake_link::Bytes& f : fake_link::take_sent()) {
    FUZZ_CHECK(f.size() >= 5 && f.size() <= 262);
    if (f[2] != CMD_MEDIA_CONTROL || f.size() != 14 || f[3 + 6] != 0x02 || g_raw_stream) continue;
    const uint8_t* c = f.data() + 3;
    const uint32_t id = static_cast<uint32_t>(c[1]) << 24 | static_cast<uint32_t>(c[0]) << 16 |
                        static_cast<uint32_t>(c[4]) << 8 | c[3];
    FUZZ_CHECK(g_folder_ids.count(id) == 1);
  }
}

void check_scanner() {
  const MediaScanner& s = media_scanner;
  FUZZ_CHECK(s.nodes >= 0);
  if (!s.running) {
    FUZZ_CHECK(s.nodes == 0);
    FUZZ_CHECK(s.root == nullptr && s.cursor == nullptr);
  } else {
    FUZZ_CHECK(s.cursor != nullptr && s.nodes >= 1);
    if (g_choices.node_budget >= 0) FUZZ_CHECK(s.nodes <= g_choices.node_budget);
  }
  FUZZ_CHECK(s.songs >= 0);
  const int stream = media_stream_count();
  FUZZ_CHECK(stream >= 0 && stream <= MEDIA_STREAM_CAPACITY);
  check_name(media_state.item.name);
}

// A USB disk that answers the scanner's requests one item at a time, as the module does.
// Folder f (0 the root) has the id 0x100 + f (0 for the root), files 0x10000 + n.
struct Disk {
  struct Entry {
    bool file;
    int folder;  // a folder entry's folder
    uint32_t id;
    std::string name;
    bool utf16;
  };
  std::vector<std::vector<Entry>> folders;
  int current = 0;

  // Input: the folder count, then per folder its entry count and one byte per entry
  // (bit 0 a file, bit 1 the name sent as UTF-16, bit 2 a name beyond ASCII). Folder
  // entries take the next unused folder, so that the folders form a tree.
  void build(const uint8_t* data, size_t size, size_t* at) {
    auto next = [&]() -> uint8_t { return *at < size ? data[(*at)++] : 0; };
    const int count = 1 + next() % 12;
    folders.assign(static_cast<size_t>(count), {});
    int next_folder = 1, next_file = 0;
    for (int f = 0; f < count && f < next_folder; ++f) {
      const int entries = next() % 7;
      for (int e = 0; e < entries; ++e) {
        const uint8_t b = next();
        Entry entry{};
        entry.utf16 = b & 2;
        const char* wide = b & 4 ? "\xC3\xA9" : "";
        if (!(b & 1) && next_folder < count) {
          entry.folder = next_folder++;
          entry.id = 0x100u + static_cast<uint32_t>(entry.folder);
          entry.name = "d";
          entry.name += std::to_string(entry.folder);
          entry.name += wide;
        } else {
          entry.file = true;
          entry.id = 0x10000u + static_cast<uint32_t>(next_file);
          entry.name = "f";
          entry.name += std::to_string(next_file++);
          entry.name += wide;
          entry.name += ".mp3";
        }
        folders[static_cast<size_t>(f)].push_back(entry);
      }
    }
  }

  // The files in the order a depth-first scan reports them: a folder's own files as it
  // is listed, then its folders one after another.
  void expected(int f, const std::string& name, std::vector<FoundFile>* out) const {
    for (const Entry& e : folders[static_cast<size_t>(f)])
      if (e.file) out->emplace_back(name, e.name, e.id);
    for (const Entry& e : folders[static_cast<size_t>(f)])
      if (!e.file) expected(e.folder, e.name, out);
  }

  // The packet answering a request for item n of the current folder (none past its end).
  std::vector<uint8_t> item(int n) const {
    const auto& items = folders[static_cast<size_t>(current)];
    std::vector<uint8_t> packet(MEDIA_PACKET_MAX);
    int length = 0;
    if (items.empty()) {
      length = media_packet_build(packet.data(), MEDIA_KIND_EMPTY, 0, MEDIA_ITEM_LAST, 0, nullptr, 0);
    } else {
      if (n >= static_cast<int>(items.size())) return {};
      const Entry& e = items[static_cast<size_t>(n)];
      uint8_t flags = e.file ? MEDIA_ITEM_FILE : 0;
      if (n + 1 == static_cast<int>(items.size())) flags |= MEDIA_ITEM_LAST;
      std::vector<uint8_t> name(e.name.begin(), e.name.end());
      if (e.utf16) {
        flags |= MEDIA_ITEM_UTF16;
        name.assign(e.name.size() * 2, 0);
        const size_t n16 = utf8_to_utf16le(e.name.data(), e.name.size(), name.data(), name.size());
        name.resize(n16);
      }
      length = media_packet_build(packet.data(), 1, static_cast<uint16_t>(n), flags, e.id, name.data(),
                                  static_cast<int>(name.size()));
    }
    packet.resize(static_cast<size_t>(length));
    return packet;
  }
};

// The disk answers every request; a byte of the input per answer may lose it (then the
// scanner asks again after 2 s) and sets the size of the frames that carry it.
void run_disk(const uint8_t* data, size_t size, FakeClock* clock) {
  size_t at = 1;
  Disk disk;
  disk.build(data, size, &at);
  g_choices = {0, false, false, -1};
  reset_all();
  media_scan_start();
  for (int pass = 0; pass < 20000 && media_scanning(); ++pass) {
    bool answered = false;
    for (const fake_link::Bytes& f : fake_link::take_sent()) {
      if (f.size() < 5 || f[2] != CMD_MEDIA_CONTROL) continue;
      const uint8_t* c = f.data() + 3;
      const size_t n = f.size() - 5;
      int item = -1;
      if (n == 9 && c[6] == 0x02) {
        const uint32_t id = static_cast<uint32_t>(c[1]) << 24 | static_cast<uint32_t>(c[0]) << 16 |
                            static_cast<uint32_t>(c[4]) << 8 | c[3];
        FUZZ_CHECK(id == 0 || (id > 0x100 && id < 0x100 + disk.folders.size()));
        disk.current = id == 0 ? 0 : static_cast<int>(id - 0x100);
        item = 0;
      } else if (n == 6 && c[3] == 0x08) {
        item = c[0] | c[1] << 8;
      }
      if (item < 0) continue;
      const uint8_t fate = at < size ? data[at++] : 1;
      if (fate % 5 == 0) continue;  // lost
      const std::vector<uint8_t> packet = disk.item(item);
      if (packet.empty()) continue;
      feed_packet(packet.data(), static_cast<int>(packet.size()), (fate >> 3) % 10 + 1);
      answered = true;
    }
    media_poll();
    check_scanner();
    clock->advance(answered ? 1 : 2001);
  }
  FUZZ_CHECK(!media_scanning());
  FUZZ_CHECK(media_scanner.nodes == 0);
  std::vector<FoundFile> expected;
  disk.expected(0, "ROOT", &expected);
  if (g_finish_reason == MEDIA_SCAN_DONE) {
    FUZZ_CHECK(g_files == expected);
    FUZZ_CHECK(g_finish_songs == static_cast<int>(expected.size()));
  } else {
    // Given up after unanswered requests: what was reported is where the walk got to.
    FUZZ_CHECK(g_finish_reason == MEDIA_SCAN_NO_ANSWER);
    FUZZ_CHECK(g_files.size() <= expected.size());
    FUZZ_CHECK(std::equal(g_files.begin(), g_files.end(), expected.begin()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  g_choices = {data[0] & 0x0F, (data[0] & 0x10) != 0, (data[0] & 0x20) != 0, data[0] & 0x40 ? data[1] & 0x1F : -1};
  g_found = 0;
  g_nodes_made = 0;
  g_folder_ids = {0};
  g_raw_stream = false;
  g_files.clear();
  g_finish_reason = g_finish_songs = -1;
  FakeClock clock(100000);
  fake_link::install();
  if (data[0] & 0x80) {
    run_disk(data, size, &clock);
    media_reset();
    return 0;
  }
  reset_all();

  size_t at = 2;
  auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  while (at < size) {
    const uint8_t step = next();
    switch (step & 7) {
      case 0: {
        uint8_t payload[12];
        for (uint8_t& b : payload) b = next();
        feed_status(payload);
        break;
      }
      case 1: {
        const uint8_t kind = next(), flags = next();
        const uint16_t number = static_cast<uint16_t>(next() << 8 | next());
        const uint32_t id = next();
        const int name_length = next();
        std::vector<uint8_t> name;
        for (int i = 0; i < name_length && at < size; ++i) name.push_back(next());
        if (kind != MEDIA_KIND_PLAYING && !(flags & MEDIA_ITEM_FILE)) g_folder_ids.insert(id);
        uint8_t packet[MEDIA_PACKET_MAX];
        const int length = media_packet_build(packet, kind, number, flags, id, name.data(), static_cast<int>(name.size()));
        FUZZ_CHECK(length >= 13 && length <= MEDIA_PACKET_MAX);
        feed_packet(packet, length, (step >> 3) % 10 + 1);
        break;
      }
      case 2:
        clock.advance(static_cast<uint32_t>(step >> 3) * 100);
        media_poll();
        break;
      case 3:
        media_scan_start();
        break;
      case 4:
        media_scan_stop();
        break;
      case 5: {
        const size_t length = std::min<size_t>(next() % 32, size - at);
        feed_frame(data + at, length);
        at += length;
        break;
      }
      case 6:
        reset_all();
        break;
      default:
        clock.advance(1);
        media_poll();
        break;
    }
    check_scanner();
    check_requests();
  }
  media_scan_stop();
  FUZZ_CHECK(media_scanner.nodes == 0);
  media_reset();
  return 0;
}
