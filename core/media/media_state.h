#pragma once
#include <cstdint>

// The media module of the mixer as the program sees it: what the status frames last
// reported, the user-command mark, and the handlers the player page registers.

constexpr int MEDIA_NAME_MAX = 192;  // a 126-byte name converted to UTF-8, terminated

// Active device (status byte p0).
enum MediaDevice : uint8_t {
  MEDIA_DEVICE_NONE = 0,
  MEDIA_DEVICE_USB_DISK = 2,
  MEDIA_DEVICE_USB_AUDIO = 4,
};

// Media modes (status byte p1) and source kinds.
enum MediaMode : uint8_t {
  MEDIA_MODE_NONE = 0,
  MEDIA_MODE_USB_DISK = 2,
  MEDIA_MODE_RECORDER = 5,
  MEDIA_MODE_BLUETOOTH = 6,
  MEDIA_MODE_USB_AUDIO = 9,
  MEDIA_MODE_LINE = 10,
};

// Play states (status byte p2) the program acts on.
constexpr uint8_t MEDIA_PLAY_STOPPED = 1;
constexpr uint8_t MEDIA_PLAY_PLAYING = 2;
constexpr uint8_t MEDIA_PLAY_PAUSED = 3;
constexpr uint8_t MEDIA_PLAY_RECORDING = 5;

// One folder of the scanner's tree.
struct MediaNode {
  MediaNode* parent;
  MediaNode* first_child;
  MediaNode* next_sibling;
  uint32_t id;
  uint16_t item;
  char name[MEDIA_NAME_MAX];
};

// One parsed stream packet.
struct MediaItem {
  uint8_t kind;    // 0 the playing file, 2 an empty folder, otherwise an item of a listing
  uint16_t number;
  uint8_t flags;   // MEDIA_ITEM_*
  uint32_t id;
  char name[MEDIA_NAME_MAX];  // UTF-8
};
constexpr uint8_t MEDIA_ITEM_FILE = 0x01;
constexpr uint8_t MEDIA_ITEM_LAST = 0x40;
constexpr uint8_t MEDIA_ITEM_UTF16 = 0x80;
constexpr uint8_t MEDIA_KIND_PLAYING = 0;
constexpr uint8_t MEDIA_KIND_EMPTY = 2;

// Why a scan ended.
enum MediaScanReason { MEDIA_SCAN_DONE = 0, MEDIA_SCAN_STOPPED = 1, MEDIA_SCAN_NO_ANSWER = 2, MEDIA_SCAN_NO_MEMORY = 3 };

// The player page's handlers (unset entries are skipped).
struct MediaCallbacks {
  void (*on_disk_plugged)();
  void (*on_disk_pulled)();
  void (*on_audio_plugged)();
  void (*on_audio_pulled)();
  void (*on_mode_changed)(int mode);
  void (*on_play_state_changed)(int state);
  void (*on_bluetooth_changed)(bool connected, bool playing);
  void (*on_player_status)(int count, int number, int minutes, int seconds, int format, bool repeat_one);
  void (*on_progress)(int seconds, int total_minutes, int total_seconds, uint32_t file_id);
  void (*on_raw_status)();
  void (*on_file_found)(const MediaNode* folder, const char* name, uint32_t file_id, int item, bool first);
  void (*on_scan_finished)(int song_count, int reason);
  void (*on_playing_file)(const char* name, uint32_t file_id, int item);
};

struct MediaState {
  uint8_t active_device;
  uint8_t mode;
  uint8_t play_state;
  bool bluetooth_connected;
  bool bluetooth_playing;
  bool disk_present;
  bool audio_present;
  uint32_t last_status_ms;   // 0 until the first status frame
  uint32_t last_command_ms;  // any media command sent
  bool user_command;         // a transport, source or play-file command is recent
  uint32_t user_command_ms;
  MediaItem item;            // the last parsed stream packet
};

extern MediaState media_state;
extern MediaCallbacks media_callbacks;

void media_register(const MediaCallbacks& callbacks);

// Log name of an active device ("u-disk", ...; "unknown" for values out of the table).
const char* media_device_name(int device);

// Forgets everything: state, stream, a running scan (its nodes freed, no handler called)
// and the handlers. For start-up and tests.
void media_reset();

// Hands the link's media frames and pump passes to this module.
void media_install();
