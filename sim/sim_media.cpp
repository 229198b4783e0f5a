/*
 * Simulates a media player whose state sits in one Media value, g, with the exclusive-use identity
 * beside it in g_holder. sim_media_load has to run first: it builds the folder tree, which
 * number_tracks then flattens into the play order that g.current indexes. Control frames change
 * the mode, the play state or the listed folder and are answered with status or listing packets,
 * while sim_media_tick advances the clocks and sends the periodic status. Names travel as packets
 * cut into 12-byte status payloads.
 */
#include "sim/sim_media.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "core/base/utf8.h"
#include "core/link/protocol.h"
#include "core/media/media_stream.h"
#include "sim/sim_device.h"
#include "sim/sim_push.h"
#include "sim/sim_state.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t STATUS_PERIOD_MS = 500;
constexpr int STREAM_CHUNK = 10;  // stream bytes per status frame
constexpr ParamId HOLDER_FIRST = 2270;
constexpr ParamId SELF_FIRST = 2274;
// Set in the first identity word, so that an all-zero holder means that nobody has the player.
constexpr uint16_t HOLDER_PRESENT = 0x8000;

struct Entry {
  bool folder;
  std::string name;
  uint32_t id;
  int index;          // the folder's index, or the file's place in play order
  int duration_s = 0;  // a file's playing time; 0: not known
};

struct Folder {
  uint32_t id;
  std::vector<Entry> entries;
};

struct Track {
  uint32_t id;
  std::string name;
  int format;       // 1 MP3, 2 WAV, 3 WMA, 4 APE, 5 FLAC
  int duration_s;
};

struct Media {
  std::vector<Folder> folders;  // [0] the root
  std::vector<Track> tracks;    // every file, depth first: the play order
  // These hold indices, not pointers, because the vectors reallocate while the tree grows. A
  // track's entry is -1 between add_file and number_tracks.
  std::unordered_map<uint32_t, int> folder_by_id, track_by_id;
  bool disk_in = true;
  bool silent = false;
  uint8_t mode = 2;
  // 1 stopped, 2 playing, 3 paused, 5 recording; elapsed_ms advances only in state 2.
  uint8_t play_state = 1;
  int line_index = 0;
  int current = 0;
  uint32_t elapsed_ms = 0;
  bool repeat_one = false;
  bool recording = false;
  uint32_t record_ms = 0;
  bool bt_connected = true;
  bool bt_playing = false;
  int listed = -1;  // folder of the last "list folder"
  uint32_t last_tick = 0;
  uint32_t last_status = 0;
  bool started = false;
};

Media g;

// FNV-1a over the path's bytes; the multiplication is meant to wrap at 32 bits.
uint32_t path_hash(const std::string& path) {
  uint32_t h = 2166136261u;
  for (unsigned char c : path) h = (h ^ c) * 16777619u;
  return h;
}

// A stable id that is not 0 (the root) and not taken.
uint32_t unique_id(const std::string& path) {
  // A clash is settled by counting upwards, so the id then depends on which path was added first.
  // load_dir sorts its names, which keeps that order the same from run to run.
  uint32_t id = path_hash(path);
  while (id == 0 || g.folder_by_id.count(id) || g.track_by_id.count(id)) ++id;
  return id;
}

int format_of(const std::string& name) {
  // A name without a dot gives an empty extension, which falls through to 1 like any unknown one.
  std::string ext = name.substr(name.find_last_of('.') == std::string::npos ? name.size() : name.find_last_of('.'));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".wav") return 2;
  if (ext == ".wma") return 3;
  if (ext == ".ape") return 4;
  if (ext == ".flac") return 5;
  return 1;
}

int new_folder(uint32_t id) {
  g.folders.push_back({id, {}});
  const int index = static_cast<int>(g.folders.size()) - 1;
  g.folder_by_id[id] = index;
  return index;
}

// Files get their play order after the tree is complete, depth first.
void number_tracks(int folder) {
  // A folder's own files are numbered before its subfolders are entered. In the built-in tree
  // readme.mp3 gets 0, the two songs of the first folder 1 and 2, Opening.wav 3 and Finale.mp3 4,
  // although Encore was added before Opening.wav.
  for (Entry& e : g.folders[static_cast<size_t>(folder)].entries) {
    if (e.folder) continue;
    e.index = static_cast<int>(g.tracks.size());
    // Without a known length the id supplies one between 90 and 329 seconds, the same on every run
    // as long as the id is.
    const int duration = e.duration_s > 0 ? e.duration_s : 90 + static_cast<int>(e.id % 240);
    g.tracks.push_back({e.id, e.name, format_of(e.name), duration});
    g.track_by_id[e.id] = e.index;
  }
  for (const Entry& e : g.folders[static_cast<size_t>(folder)].entries)
    if (e.folder) number_tracks(e.index);
}

void add_file(int folder, const std::string& rel, const std::string& name, int duration_s = 0) {
  const uint32_t id = unique_id(rel);
  g.track_by_id[id] = -1;  // reserved until numbered
  g.folders[static_cast<size_t>(folder)].entries.push_back({false, name, id, -1, duration_s});
}

// A file's playing time as a 128 kbit/s stream of its size; files under a second of it
// (placeholders) get a length made from their id.
int duration_of(const fs::path& file) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(file, ec);
  constexpr uintmax_t BYTES_PER_SECOND = 128000 / 8;
  if (ec || size < BYTES_PER_SECOND) return 0;
  // A file of 4,800,000 bytes gives 4,800,000 / 16,000 = 300 seconds. The cap of 99 minutes keeps
  // the minutes within the single byte that the frames have for them.
  return static_cast<int>(std::min<uintmax_t>(size / BYTES_PER_SECOND, 99 * 60));
}

int add_folder(int parent, const std::string& rel, const std::string& name) {
  // new_folder may reallocate g.folders, so the parent is looked up only afterwards; a reference
  // taken earlier would dangle.
  const int index = new_folder(unique_id(rel));
  g.folders[static_cast<size_t>(parent)].entries.push_back({true, name, g.folders[static_cast<size_t>(index)].id, index});
  return index;
}

bool load_dir(const fs::path& dir, int folder, const std::string& rel, std::string* error) {
  std::error_code ec;
  std::vector<std::pair<std::string, bool>> names;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // symlink_status does not follow links, so a symbolic link is neither a directory nor a
    // regular file here and is left out. A link back to a parent folder therefore cannot cause
    // endless recursion.
    const fs::file_status st = it->symlink_status(ec);
    if (ec) break;
    if (fs::is_directory(st)) names.emplace_back(it->path().filename().string(), true);
    else if (fs::is_regular_file(st)) names.emplace_back(it->path().filename().string(), false);
  }
  if (ec) {
    *error = "cannot read " + dir.string() + ": " + ec.message();
    return false;
  }
  // Directory iteration has no defined order; sorting fixes the item numbers, the play order and
  // the outcome of id clashes.
  std::sort(names.begin(), names.end());
  for (const auto& [name, is_folder] : names) {
    const std::string path = rel + "/" + name;
    if (!is_folder) {
      add_file(folder, path, name, duration_of(dir / name));
    } else if (!load_dir(dir / name, add_folder(folder, path, name), path, error)) {
      return false;
    }
  }
  return true;
}

void load_builtin() {
  const int pop = add_folder(0, "/流行歌曲", "流行歌曲");
  add_file(pop, "/流行歌曲/月亮代表我的心.mp3", "月亮代表我的心.mp3");
  add_file(pop, "/流行歌曲/甜蜜蜜.flac", "甜蜜蜜.flac");
  const int live = add_folder(0, "/Live", "Live");
  const int encore = add_folder(live, "/Live/Encore", "Encore");
  add_file(encore, "/Live/Encore/Finale.mp3", "Finale.mp3");
  add_file(live, "/Live/Opening.wav", "Opening.wav");
  add_folder(0, "/空文件夹", "空文件夹");
  add_file(0, "/readme.mp3", "readme.mp3");
}

// ---- frames ------------------------------------------------------------------------

void send_status_payload(SimClient* to, const uint8_t* p) {
  // A null client means a broadcast to everyone connected.
  if (to) {
    sim_reply(to, CMD_MEDIA_STATUS, p, 12);
    return;
  }
  // The loop walks a copy, so it does not depend on the client list staying unchanged while
  // replies go out.
  const std::vector<SimClient*> clients = sim_clients();
  for (SimClient* c : clients) sim_reply(c, CMD_MEDIA_STATUS, p, 12);
}

// A packet as 0x82 frames (to one client, or to all with nullptr).
void send_packet(SimClient* to, const uint8_t* packet, int length) {
  for (int at = 0; at < length; at += STREAM_CHUNK) {
    // Byte 1 tells how many of the ten data bytes count, and the rest stay zero. A packet of 23
    // bytes goes out as pieces of 10, 10 and 3.
    uint8_t p[12] = {0x82};
    const int n = std::min(STREAM_CHUNK, length - at);
    p[1] = static_cast<uint8_t>(n);
    std::memcpy(p + 2, packet + at, static_cast<size_t>(n));
    send_status_payload(to, p);
  }
}

void send_item(SimClient* to, uint8_t kind, uint16_t number, uint8_t flags, uint32_t id, const std::string& name) {
  uint8_t encoded[MEDIA_NAME_BYTES];
  int encoded_length = 0;
  // One byte from 0x80 up switches the whole name to UTF-16LE, and the flag tells the client so.
  // Pure ASCII is copied byte for byte and cut at MEDIA_NAME_BYTES.
  const bool wide = std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (wide) {
    flags |= MEDIA_ITEM_UTF16;
    encoded_length = static_cast<int>(utf8_to_utf16le(name.data(), name.size(), encoded, sizeof encoded));
  } else {
    encoded_length = static_cast<int>(std::min<size_t>(name.size(), sizeof encoded));
    std::memcpy(encoded, name.data(), static_cast<size_t>(encoded_length));
  }
  uint8_t packet[MEDIA_PACKET_MAX];
  const int length = media_packet_build(packet, kind, number, flags, id, encoded, encoded_length);
  send_packet(to, packet, length);
}

void send_listing_item(SimClient* to, int n) {
  if (g.listed < 0) return;
  const Folder& f = g.folders[static_cast<size_t>(g.listed)];
  if (f.entries.empty()) {
    send_item(to, MEDIA_KIND_EMPTY, 0, MEDIA_ITEM_LAST, 0, "");
    return;
  }
  // A request beyond the end gets no answer; the client knows where to stop from MEDIA_ITEM_LAST
  // on the final entry.
  if (n < 0 || n >= static_cast<int>(f.entries.size())) return;
  const Entry& e = f.entries[static_cast<size_t>(n)];
  uint8_t flags = e.folder ? 0 : MEDIA_ITEM_FILE;
  if (n + 1 == static_cast<int>(f.entries.size())) flags |= MEDIA_ITEM_LAST;
  send_item(to, 1, static_cast<uint16_t>(n), flags, e.id, e.name);
}

// Guards every use of g.tracks[g.current] and the modulo by the track count in play_track, both of
// which need at least one track.
bool player_ready() { return g.disk_in && !g.tracks.empty(); }

void send_playing_file() {
  if (!player_ready()) return;
  const Track& t = g.tracks[static_cast<size_t>(g.current)];
  send_item(nullptr, MEDIA_KIND_PLAYING, static_cast<uint16_t>(g.current), MEDIA_ITEM_FILE, t.id, t.name);
}

uint8_t active_device() {
  switch (g.mode) {
    case 2:
    case 5:
    case 6:
      // With the disk in, all three modes report 2; without it, only mode 6 still reports a
      // device.
      return g.disk_in ? 2 : (g.mode == 6 ? 6 : 0);
    case 9:
      return 4;
    case 10:
      return 10;
    default:
      return 0;
  }
}

void send_status() {
  uint8_t p[12] = {};
  p[0] = active_device();
  p[1] = g.mode;
  p[2] = g.play_state;
  if (g.mode == 2 && player_ready()) {
    const Track& t = g.tracks[static_cast<size_t>(g.current)];
    const int count = static_cast<int>(g.tracks.size());
    const int number = g.current + 1;
    const uint32_t s = g.elapsed_ms / 1000;
    // Count and number are little-endian, and the number starts at 1: 300 tracks are sent as 44, 1
    // because 300 = 1 * 256 + 44.
    p[5] = static_cast<uint8_t>(count), p[6] = static_cast<uint8_t>(count >> 8);
    p[7] = static_cast<uint8_t>(number), p[8] = static_cast<uint8_t>(number >> 8);
    p[9] = static_cast<uint8_t>(s / 60), p[10] = static_cast<uint8_t>(s % 60);
    // The format fills the high four bits and the repeat state the low ones, so a FLAC file on
    // repeat-one gives 5 << 4 | 8 = 0x58.
    p[11] = static_cast<uint8_t>(t.format << 4 | (g.repeat_one ? 8 : 1));
  } else if (g.mode == 5) {
    const uint32_t s = g.record_ms / 1000;
    p[9] = static_cast<uint8_t>(s / 60), p[10] = static_cast<uint8_t>(s % 60);
  } else if (g.mode == 6) {
    // Both Bluetooth bytes are inverted: 0 means connected or playing, 1 means not.
    p[10] = g.bt_connected ? 0 : 1;
    p[11] = g.bt_connected && g.bt_playing ? 0 : 1;
  } else if (g.mode == 10) {
    // In this mode the byte that otherwise holds the play state carries the selected line's index.
    p[2] = static_cast<uint8_t>(g.line_index);
  }
  send_status_payload(nullptr, p);
  if (g.mode == 2 && player_ready() && (g.play_state == 2 || g.play_state == 3)) {
    const Track& t = g.tracks[static_cast<size_t>(g.current)];
    const uint32_t s = g.elapsed_ms / 1000;
    // The progress frame holds only the seconds part of the elapsed time; the minutes are in the
    // status frame sent just before. The track id is big-endian here.
    uint8_t q[12] = {0x80, static_cast<uint8_t>(s % 60), static_cast<uint8_t>(t.duration_s / 60),
                     static_cast<uint8_t>(t.duration_s % 60), static_cast<uint8_t>(t.id >> 24),
                     static_cast<uint8_t>(t.id >> 16), static_cast<uint8_t>(t.id >> 8), static_cast<uint8_t>(t.id)};
    send_status_payload(nullptr, q);
  }
}

void play_track(int index) {
  if (!player_ready()) return;
  const int count = static_cast<int>(g.tracks.size());
  // The remainder of a negative number is negative in C++, hence the second step. With 5 tracks,
  // index -1 becomes (-1 + 5) % 5 = 4 and index 5 becomes 0, so stepping wraps at both ends.
  g.current = ((index % count) + count) % count;
  g.elapsed_ms = 0;
  g.play_state = 2;
  send_playing_file();
}

void select_mode(uint8_t mode, int line_index) {
  // Changing the mode ends a recording and stops playback but keeps g.current, so a later play
  // command starts the same track from its beginning.
  if (g.recording) g.recording = false;
  g.mode = mode;
  g.line_index = line_index;
  g.play_state = 1;
  g.bt_playing = false;
}

void on_short(uint8_t first, uint8_t code) {
  switch (code) {
    case 0xA8: select_mode(2, 0); break;
    case 0xC8: select_mode(5, 0); break;
    case 0xC7: select_mode(6, 0); break;
    case 0xB5: select_mode(9, 0); break;
    // The line number arrives counted from 1; both 0 and 1 select index 0.
    case 0xC3: select_mode(10, first > 0 ? first - 1 : 0); break;
    case 0xA0:
      if (g.mode == 2 && player_ready()) {
        // A paused track goes on from where it was, a stopped one starts again through play_track,
        // and one already playing is left alone.
        if (g.play_state == 3) g.play_state = 2;
        else if (g.play_state != 2) play_track(g.current);
      }
      break;
    case 0xA1:
      if (g.mode == 2 && g.play_state == 2) g.play_state = 3;
      break;
    case 0xA4:
    case 0xA6:
      // Stepping also starts playback when the player was stopped or paused.
      if (g.mode == 2) play_track(g.current + (code == 0xA6 ? 1 : -1));
      break;
    case 0xAA: g.repeat_one = !g.repeat_one; break;
    case 0xA2:
      if (g.mode == 6 && g.bt_connected) g.bt_playing = !g.bt_playing;
      break;
    case 0xE0:
      if (g.mode != 5) break;
      g.recording = !g.recording;
      // The counter is cleared at the start and at the end, so a finished recording reports 0:00.
      g.record_ms = 0;
      g.play_state = g.recording ? 5 : 1;
      break;
    default:
      // Unknown codes return without a status; every known code sends one, even if it changed
      // nothing.
      return;
  }
  send_status();
}

// ---- exclusive use -------------------------------------------------------------------

uint16_t g_holder[4] = {};

void identity_of(const SimClient* c, uint16_t out[4]) {
  // The id keeps its low 15 bits to leave room for the present bit, so client 3 gives 0x8003.
  out[0] = static_cast<uint16_t>(HOLDER_PRESENT | (c->id & 0x7FFF));
  out[1] = static_cast<uint16_t>(c->address >> 16);
  out[2] = static_cast<uint16_t>(c->address);
  out[3] = c->port;
}

void push_holder() {
  SimPairs pairs;
  // The four words and the flag go out in one push, so a receiver sees the new holder together
  // with its in-use state.
  for (int i = 0; i < 4; ++i) pairs.emplace_back(HOLDER_FIRST + i, g_holder[i]);
  pairs.emplace_back(PARAM_MEDIA_IN_USE, sim_device.values[PARAM_MEDIA_IN_USE]);
  sim_push(pairs, nullptr);
}

bool holder_is(const uint16_t id[4]) {
  // The present bit is masked out of the comparison, so callers have to test it separately before
  // trusting a match.
  return ((g_holder[0] ^ id[0]) & 0x7FFF) == 0 && g_holder[1] == id[1] && g_holder[2] == id[2] && g_holder[3] == id[3];
}

}  // namespace

bool sim_media_load(const std::string& dir, std::string* error) {
  // Playback, mode and timers restart along with the tree, while g_holder lies outside g and
  // survives a reload.
  g = Media{};
  // The root has to be created first: it must get index 0, which number_tracks and the loaders
  // start from, and its id 0 is how a client asks for the top folder.
  new_folder(0);
  if (dir.empty()) {
    load_builtin();
  } else if (!load_dir(fs::path(dir), 0, "", error)) {
    return false;
  }
  number_tracks(0);
  return true;
}

int sim_media_file_count() { return static_cast<int>(g.tracks.size()); }
// The root is not counted.
int sim_media_folder_count() { return static_cast<int>(g.folders.size()) - 1; }

void sim_media_tick(uint32_t now) {
  if (!g.started) {
    g.started = true;
    // The first call only sets the reference times, so the time before it is not counted as
    // playing time.
    g.last_tick = g.last_status = now;
  }
  const uint32_t dt = now - g.last_tick;
  g.last_tick = now;
  if (g.mode == 2 && g.play_state == 2 && player_ready()) {
    g.elapsed_ms += dt;
    const Track& t = g.tracks[static_cast<size_t>(g.current)];
    // At the end of a track the next one starts, or the same one with repeat-one; after the last
    // track play_track wraps to the first.
    if (g.elapsed_ms >= static_cast<uint32_t>(t.duration_s) * 1000u) play_track(g.repeat_one ? g.current : g.current + 1);
  }
  if (g.recording) g.record_ms += dt;
  if (now - g.last_status < STATUS_PERIOD_MS) return;
  // Restarting from now rather than adding the period means that a late pass sends one status, not
  // a burst to catch up.
  g.last_status = now;
  if (!g.silent && !sim.silent) send_status();
}

void sim_media_frame(SimClient* from, const uint8_t* frame, int length) {
  if (g.silent) return;
  const uint8_t* p = frame + 3;
  // The payload starts after three bytes and two more follow it. Each branch compares n before
  // reading p, which keeps the reads inside the frame.
  const int n = length - 5;
  if (n == 3 && p[1] == 0x00) {
    on_short(p[0], p[2]);
  } else if (n == 9 && p[2] == 0xD1 && p[5] == 0xD2 && p[8] == 0xD0) {
    // The id comes as two 16-bit halves, high half first, each little-endian: 0x12345678 arrives
    // as p[0] = 0x34, p[1] = 0x12, p[3] = 0x78, p[4] = 0x56.
    const uint32_t id = static_cast<uint32_t>(p[1]) << 24 | static_cast<uint32_t>(p[0]) << 16 |
                        static_cast<uint32_t>(p[4]) << 8 | p[3];
    if (!g.disk_in) return;
    if (p[6] == 0x02) {
      const auto it = g.folder_by_id.find(id);
      if (it == g.folder_by_id.end()) return;
      // Later item queries refer to this folder. There is one such value for all clients, so a
      // listing by one client moves it for the others too.
      g.listed = it->second;
      send_listing_item(from, 0);
    } else if (p[6] == 0x01) {
      const auto it = g.track_by_id.find(id);
      if (it == g.track_by_id.end() || g.mode != 2) return;
      play_track(it->second);
      send_status();
    }
  } else if (n == 6 && p[2] == 0xD1 && p[3] == 0x08 && p[5] == 0xD0) {
    if (g.disk_in) send_listing_item(from, p[0] | p[1] << 8);
  }
}

void sim_media_disk(bool in) {
  if (g.disk_in == in) return;
  g.disk_in = in;
  // The indices stay valid because the tree is kept, but a client has to list a folder again
  // before item queries are answered.
  g.listed = -1;
  if (!in) {
    g.play_state = 1;
    g.current = 0;
    g.elapsed_ms = 0;
    g.recording = false;
  }
  send_status();
}

void sim_media_silent(bool silent) { g.silent = silent; }

void sim_media_claim(bool claim) {
  if (claim) {
    const uint16_t other[4] = {HOLDER_PRESENT | 0x7ABC, 0x4F54, 0x4845, 0x5221};
    // The console's claim replaces whoever holds the player, without the check that a client's
    // write goes through.
    std::copy(other, other + 4, g_holder);
    sim_device.values[PARAM_MEDIA_IN_USE] = 1;
  } else {
    std::fill(g_holder, g_holder + 4, 0);
    sim_device.values[PARAM_MEDIA_IN_USE] = 0;
  }
  push_holder();
}

bool sim_media_param_read(const SimClient* client, ParamId id, uint16_t* value) {
  if (id >= HOLDER_FIRST && id < SELF_FIRST) {
    *value = g_holder[id - HOLDER_FIRST];
    return true;
  }
  if (id >= SELF_FIRST && id < PARAM_MEDIA_IN_USE) {
    uint16_t self[4] = {};
    // Without a client the identity reads as zeros.
    if (client) identity_of(client, self);
    *value = self[id - SELF_FIRST];
    return true;
  }
  // The in-use flag is not answered here; its value lives in sim_device.values.
  return false;
}

bool sim_media_param_write(SimClient* client, ParamId id, uint16_t value, uint16_t* ack) {
  if (id >= HOLDER_FIRST && id < PARAM_MEDIA_IN_USE) {
    sim_media_param_read(client, id, ack);  // these are the device's to fill
    return true;
  }
  if (id != PARAM_MEDIA_IN_USE) return false;
  uint16_t self[4];
  // A write needs a client, since identity_of reads its fields; only the read function accepts
  // null.
  identity_of(client, self);
  const bool free = !(g_holder[0] & HOLDER_PRESENT) || sim_device.values[PARAM_MEDIA_IN_USE] == 0;
  const bool mine = (g_holder[0] & HOLDER_PRESENT) && holder_is(self);
  if (value != 0 && (free || mine)) {
    // A holder that writes 1 again keeps the player, and nothing is pushed because nothing
    // changed.
    const bool changed = !mine || sim_device.values[PARAM_MEDIA_IN_USE] == 0;
    std::copy(self, self + 4, g_holder);
    sim_device.values[PARAM_MEDIA_IN_USE] = 1;
    if (changed) push_holder();
  } else if (value == 0 && mine) {
    std::fill(g_holder, g_holder + 4, 0);
    sim_device.values[PARAM_MEDIA_IN_USE] = 0;
    push_holder();
  }
  *ack = sim_device.values[PARAM_MEDIA_IN_USE];
  // The acknowledged value is the flag as it now stands. A refused claim therefore also reads 1,
  // and only comparing the holder words with its own identity tells a client whether it won.
  return true;
}
