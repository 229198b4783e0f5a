/*
 * Turns the media module's status frames into the shared media_state and into calls of the
 * registered handlers. media_on_status_frame handles module status and progress at once but only
 * stores stream bytes; media_poll later takes the packets out and passes them to the playing-file
 * handler or the running scanner. The mode, play-state and Bluetooth handlers run only on a
 * change, whether a frame or the silence watchdog caused it. media_install connects both entry
 * points to the link.
 */
#include "core/media/media_status.h"

#include "core/base/clock.h"
#include "core/base/console.h"
#include "core/link/frame.h"
#include "core/link/link_hooks.h"
#include "core/media/media_scanner.h"
#include "core/media/media_state.h"
#include "core/media/media_stream.h"

MediaState media_state = {};
MediaCallbacks media_callbacks = {};

namespace {

constexpr uint32_t WATCHDOG_MS = 4000;
constexpr uint32_t USER_QUIET_MS = 2000;
constexpr uint8_t STATUS_PROGRESS = 0x80;
constexpr uint8_t STATUS_STREAM = 0x82;
constexpr int PAYLOAD = 12;

uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The value is stored before the call, so a handler that reads media_state sees the new one; the
// early return keeps repeated frames and watchdog passes quiet.
void set_play_state(uint8_t state) {
  if (media_state.play_state == state) return;
  media_state.play_state = state;
  if (media_callbacks.on_play_state_changed) media_callbacks.on_play_state_changed(state);
}

void set_mode(uint8_t mode) {
  if (media_state.mode == mode) return;
  media_state.mode = mode;
  if (media_callbacks.on_mode_changed) media_callbacks.on_mode_changed(mode);
}

void set_bluetooth(bool connected, bool playing) {
  if (media_state.bluetooth_connected == connected && media_state.bluetooth_playing == playing) return;
  media_state.bluetooth_connected = connected;
  media_state.bluetooth_playing = playing;
  if (media_callbacks.on_bluetooth_changed) media_callbacks.on_bluetooth_changed(connected, playing);
}

void disk_pulled() {
  console_info("[INFO] u-disk pulled!\n");
  media_state.disk_present = false;
  if (media_callbacks.on_disk_pulled) media_callbacks.on_disk_pulled();
}

void audio_pulled() {
  console_info("[INFO] usb audio pulled!\n");
  media_state.audio_present = false;
  if (media_callbacks.on_audio_pulled) media_callbacks.on_audio_pulled();
}

void module_status(const uint8_t* p) {
  MediaState& m = media_state;
  if (p[0] != m.active_device) {
    m.active_device = p[0];
    // The presence flags make each plug and pull reported once. A change from 2 to 4 reports the
    // disk pulled, then audio plugged; from 4 to 2 the disk's plug comes before audio's pull.
    if (p[0] == MEDIA_DEVICE_USB_DISK && !m.disk_present) {
      console_info("[INFO] u-disk plugged!\n");
      m.disk_present = true;
      if (media_callbacks.on_disk_plugged) media_callbacks.on_disk_plugged();
    } else if (p[0] != MEDIA_DEVICE_USB_DISK && m.disk_present) {
      disk_pulled();
    }
    if (p[0] == MEDIA_DEVICE_USB_AUDIO && !m.audio_present) {
      console_info("[INFO] usb audio plugged!\n");
      m.audio_present = true;
      if (media_callbacks.on_audio_plugged) media_callbacks.on_audio_plugged();
    } else if (p[0] != MEDIA_DEVICE_USB_AUDIO && m.audio_present) {
      audio_pulled();
    }
  }
  set_mode(p[1]);
  // The new mode must be stored by now: p[10] and p[11] are Bluetooth flags (0 means yes) only in
  // Bluetooth mode, and in disk or recorder mode they carry seconds, format and repeat.
  const bool bluetooth = m.mode == MEDIA_MODE_BLUETOOTH;
  const bool connected = bluetooth && p[10] == 0;
  set_bluetooth(connected, connected && p[11] == 0);
  set_play_state(p[2]);
  if (m.mode == MEDIA_MODE_USB_DISK || m.mode == MEDIA_MODE_RECORDER) {
    // Count and number come low byte first: 0x2C, 0x01 is 300. A p[11] of 0x38 gives format 3 with
    // repeat-one on.
    if (media_callbacks.on_player_status)
      media_callbacks.on_player_status(p[5] | p[6] << 8, p[7] | p[8] << 8, p[9], p[10], p[11] >> 4, (p[11] & 0x0F) == 8);
  }
  if (media_callbacks.on_raw_status) media_callbacks.on_raw_status();
}

}  // namespace

const char* media_device_name(int device) {
  static const char* const NAMES[] = {"none",      "sd card",         "u-disk",            "fm",
                                      "linein",    "unknown",         "bluetooth",         "linein to u-disk",
                                      "linein to sd card", "usb audio", "spdif"};
  if (device < 0 || device >= static_cast<int>(sizeof NAMES / sizeof NAMES[0])) return "unknown";
  return NAMES[device];
}

void media_register(const MediaCallbacks& callbacks) { media_callbacks = callbacks; }

void media_reset() {
  const MediaNodeAlloc none = nullptr;
  // Handlers are cleared first so that ending the scan reaches none of them. The scan must end
  // before media_scanner is zeroed, or the pointers to its nodes would be lost.
  media_callbacks = {};
  if (media_scanner.running) media_scan_finish(MEDIA_SCAN_STOPPED);
  media_scanner = {};
  media_scan_set_alloc(none);
  media_stream_reset();
  media_state = {};
}

void media_install() {
  link_hooks.media_status = media_on_status_frame;
  link_hooks.media_pump = media_poll;
}

void media_on_status_frame(const uint8_t* frame, int length) {
  if (length != MEDIA_STATUS_FRAME_LENGTH) return;
  // A frame of the right length feeds the watchdog even when its p[0] is not handled below.
  media_state.last_status_ms = tick_ms();
  const uint8_t* p = frame + FRAME_HEADER;
  if (p[0] < STATUS_PROGRESS) {
    module_status(p);
  } else if (p[0] == STATUS_PROGRESS) {
    if (media_callbacks.on_progress) media_callbacks.on_progress(p[1], p[2], p[3], be32(p + 4));
  } else if (p[0] == STATUS_STREAM) {
    // Only 10 payload bytes follow the count, so a count of 200 appends 10.
    int n = p[1];
    if (n > PAYLOAD - 2) n = PAYLOAD - 2;
    if (n > 0) media_stream_append(p + 2, n);
  }
}

void media_poll() {
  MediaState& m = media_state;
  // 1. Watchdog: a silent module counts as absent.
  if (tick_elapsed(m.last_status_ms) > WATCHDOG_MS) {
    set_play_state(MEDIA_PLAY_STOPPED);
    set_mode(MEDIA_MODE_NONE);
    set_bluetooth(false, false);
    // Read before the device is cleared, because both pulls depend on it. The next status frame
    // that names a device then counts as a fresh plug.
    const bool active = m.active_device != MEDIA_DEVICE_NONE;
    m.active_device = MEDIA_DEVICE_NONE;
    if (active && m.disk_present) disk_pulled();
    if (active && m.audio_present) audio_pulled();
  }
  // 2. Quiet after a user command; the pass that ends the quiet makes no retry.
  bool retry = true;
  if (m.user_command) {
    // Packets stay in the FIFO until the quiet ends, and the scanner's wait step is held back too.
    if (tick_elapsed(m.user_command_ms) < USER_QUIET_MS) return;
    m.user_command = false;
    retry = false;
  }
  // 3. The stream's packets.
  MediaItem& item = m.item;
  while (media_stream_next(&item)) {
    if (item.kind == MEDIA_KIND_PLAYING) {
      console_info("[INFO] got playing file: %s\n", item.name);
      if (media_callbacks.on_playing_file) media_callbacks.on_playing_file(item.name, item.id, item.number);
    } else if (media_scanning()) {
      media_scan_item(item);
    }
  }
  // 4. The scanner's retries, only after the answers that are here were taken: an answer
  // that came just after 2 s must not be asked for again, or the module's second answer
  // would be taken for the answer to the next request (a file twice, in the wrong folder).
  if (retry) media_scan_retry();
  media_scan_wait_step();
}
