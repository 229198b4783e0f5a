/*
 * Takes each received frame and routes it by its command byte. Parameter values are first reported
 * to the parameter store, then the switch confirms queued writes, answers the device or informs
 * the interface through optional handlers. Parameter traffic finally decides what happens to
 * writes that were parked while the device was silent. Frames are expected to have been checked
 * already, since only their lengths are tested here.
 */
#include "core/link/dispatcher.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/base/clock.h"
#include "core/base/link_wakeup.h"
#include "core/base/secure_wipe.h"
#include "core/base/ui_handlers.h"
#include "core/link/config_text.h"
#include "core/link/connection.h"
#include "core/link/link_hooks.h"
#include "core/link/link_out.h"
#include "core/link/link_watchdog.h"
#include "core/link/device_commands.h"
#include "core/link/mode_ops.h"
#include "core/link/protocol.h"
#include "core/link/scene_transfer.h"
#include "core/link/transport.h"
#include "core/model/names.h"
#include "core/model/param_descriptor.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/model/value_format.h"
#include "core/text/translate.h"

namespace {

constexpr int PAYLOAD = 3;
// Three header bytes, one pair of four bytes and two CRC bytes.
constexpr int PAIRS_MIN_LENGTH = 9;
constexpr int NAME_TEXT_MAX = 31;

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// A frame of 13 bytes holds (13 - 5) / 4 = 2 pairs. Bytes that do not make up a whole pair are
// ignored.
int pair_count(int length) { return length < PAIRS_MIN_LENGTH ? 0 : (length - 5) / 4; }

template <typename Fn>
void each_pair(const uint8_t* frame, int length, Fn fn) {
  const int pairs = pair_count(length);
  for (int i = 0; i < pairs; ++i) fn(be16(frame + PAYLOAD + 4 * i), be16(frame + PAYLOAD + 4 * i + 2));
}

void hand_over_all(const uint8_t* frame, int length, int pushed) {
  // Pushed values skip the pending test: they are news from the device, not answers to an earlier
  // read.
  each_pair(frame, length, [pushed](uint16_t id, uint16_t value) {
    // A reply older than the operator's change still on its way was not stored.
    if (!pushed && param_write_pending(id)) return;
    param_hand_over(id, value, pushed);
  });
}

// The name text of a name reply: the bytes after the number, up to the CRC.
const char* name_text(const uint8_t* frame, int length, char* buffer) {
  // Six bytes are not text: three of header, the number and two of CRC. Capping the length at 37
  // leaves at most 31 characters, so the buffer needs NAME_TEXT_MAX + 1 bytes.
  const int n = length < 6 ? 0 : std::min(length, 37) - 6;
  std::memcpy(buffer, frame + PAYLOAD + 1, static_cast<size_t>(n));
  buffer[n] = '\0';
  return buffer;
}

void on_mode_name(const uint8_t* frame, int length) {
  // A frame of exactly 6 bytes is accepted and carries an empty name.
  if (length < 6) return;
  const int n = frame[PAYLOAD];
  // Modes are numbered from 1, whereas strips in on_strip_name count from 0.
  if (n < 1 || n > MODE_NAME_COUNT) return;
  char text[NAME_TEXT_MAX + 1];
  mode_name_store(n, name_text(frame, length, text));
  // The handler gets the name read back from the store, not the local buffer.
  if (ui_handlers.mode_name_changed) ui_handlers.mode_name_changed(n, mode_name(n));
}

void on_strip_name(const uint8_t* frame, int length) {
  if (length < 6) return;
  const int s = frame[PAYLOAD];
  if (s >= STRIP_NAME_COUNT) return;
  char text[NAME_TEXT_MAX + 1];
  strip_name_store(s, name_text(frame, length, text));
  if (ui_handlers.strip_name_changed) ui_handlers.strip_name_changed(s, strip_name(s));
}

// The key=value payload as a zero-terminated text (it ends where the CRC begins).
std::vector<char> config_payload(const uint8_t* frame, int length) {
  const int n = std::max(0, length - 5);
  // The extra zero byte ends the text, because the payload has no terminator of its own.
  std::vector<char> text(static_cast<size_t>(n) + 1, '\0');
  std::memcpy(text.data(), frame + PAYLOAD, static_cast<size_t>(n));
  return text;
}

void device_information(const char* key, const char* value, void*) {
  if (std::strcmp(key, "DEVNAME") == 0) {
    const char* name = value;
    if (std::strcmp(value, "unnamed") == 0) {
      name = DEVICE_NAME_DEFAULT;
      // The placeholder is also replaced on the device, so that later queries return the default
      // name.
      device_name_send(name);
    }
    if (ui_handlers.device_name_show) ui_handlers.device_name_show(name);
  } else if (std::strcmp(key, "FW_VER") == 0) {
    if (ui_handlers.firmware_version_show) ui_handlers.firmware_version_show(value);
  } else if (std::strcmp(key, "FW_BUILD") != 0) {
    // Keys not recognised above are treated as network settings; FW_BUILD is requested but not
    // shown.
    if (ui_handlers.network_value) ui_handlers.network_value(key, value);
  }
}

constexpr uint16_t COLOR_GREEN = 0x07E0;
constexpr uint16_t COLOR_RED = 0xF800;
constexpr uint32_t RESULT_TOAST_MS = 1500;
constexpr int RESULT_TOAST_FONT = 20;

void toast(const char* key, uint16_t color, uint32_t duration_ms) {
  if (ui_handlers.toast) ui_handlers.toast(tr(key), color, duration_ms, RESULT_TOAST_FONT);
}

void change_result(const char* text) {
  char command[64];
  // An answer without CMD belongs to a plain settings change. It counts as saved network settings
  // unless it begins with DEVNAME, since a renamed device needs no such notice.
  if (!config_text_find(text, "CMD", 31, 63, command, sizeof command)) {
    if (std::strncmp(text, "DEVNAME", 7) != 0 && ui_handlers.network_saved) ui_handlers.network_saved();
    return;
  }
  char result[64] = "";
  // If RESULT is absent, the buffer stays empty and the answer counts as a failure.
  config_text_find(text, "RESULT", 31, 63, result, sizeof result);
  const bool ok = std::strcmp(result, "OK") == 0;
  if (std::strcmp(command, "CHGPWD") == 0) {
    if (ok) {
      toast("修改密码成功!", COLOR_GREEN, RESULT_TOAST_MS);
      if (ui_handlers.password_dialog_close) ui_handlers.password_dialog_close();
    } else {
      toast("修改密码失败!", COLOR_RED, RESULT_TOAST_MS);
    }
  } else if (std::strcmp(command, "CHGLOCK") == 0) {
    // Success stays silent because the lock state itself arrives as PARAM_PANEL_LOCK, read right
    // after the command.
    if (!ok) toast("fail!", COLOR_RED, RESULT_TOAST_MS);
  } else if (std::strcmp(command, "RESET") == 0) {
    if (ok) {
      toast("出厂设置已成功恢复! 设备将自动重新启动.", COLOR_GREEN, 5000);
      if (ui_handlers.factory_reset_dialog_close) ui_handlers.factory_reset_dialog_close();
    }
  }
}

// The ParamId 0 query a console's serial peer sends, and our fixed answer (ParamId 0 = 0).
constexpr uint8_t SERIAL_QUERY[7] = {0x80, 0x05, 0x06, 0x00, 0x00, 0x13, 0xC5};
constexpr uint8_t SERIAL_ANSWER[9] = {0x80, 0x07, 0x06, 0x00, 0x00, 0x00, 0x00, 0x7F, 0x13};

bool reads_left() {
  if (!read_queue.not_empty) return false;
  // The flag alone is not taken as proof of work; a read is left only if some bit is still set.
  for (uint32_t word : read_queue.bits)
    if (word) return true;
  return false;
}

void on_param_get(const uint8_t* frame, int length) {
  // Recorded before the frame is examined, so the serial query below also counts as a sign of
  // life.
  last_heard_ms = tick_ms();
  link_online = true;
  if (link_transport() == TRANSPORT_SERIAL && length == 7 && std::memcmp(frame, SERIAL_QUERY, 7) == 0) {
    link_send(SERIAL_ANSWER, sizeof SERIAL_ANSWER);
    // The peer's query is not an answer to one of our reads, so it neither reaches the interface
    // nor triggers the next batch.
    return;
  }
  hand_over_all(frame, length, 0);
  // The device answered: ask for the next batch at once instead of after the next wait,
  // and let a full read whose last answer this is finish at once. An answer that leaves
  // nothing to do (the meters' while the program runs) makes no extra pass.
  const bool more = reads_left() || !dump_complete || read_finish_armed;
  // Waiting writes, a mode recall or a mode save suppress the early wake-up; the link then carries
  // on at its normal pace.
  if (more && !write_queue.not_empty && !recall_pending && !save_pending) link_wakeup_release();
}

void on_panel_input(const uint8_t* frame, int length) {
  // The frame goes back unchanged before the hooks run, even when no hook is installed.
  link_send(frame, length);
  each_pair(frame, length, [](uint16_t id, uint16_t value) {
    if (id == 1) {
      if (link_hooks.panel_key) link_hooks.panel_key(value);
    } else if (id >= 53 && id <= 103) {
      // Ids 53 to 103 become encoders 0 to 50. The value is a signed step count, so 0xFFFF means
      // -1.
      if (link_hooks.panel_encoder) link_hooks.panel_encoder(id - 53, static_cast<int16_t>(value));
    }
  });
}

}  // namespace

// Hooks start out null, and each use here tests its pointer first.
LinkHooks link_hooks{};

void param_hand_over(uint16_t id, uint16_t value, int pushed) {
  if (id > PARAM_LAST) return;
  // This id marks the end of a full read. It is noted before the handlers below run, so they
  // already see the read as complete.
  if (id == PARAM_DUMP_END) dump_complete = true;
  if (id == PARAM_PANEL_LOCK && link_hooks.panel_lock_changed) link_hooks.panel_lock_changed(value);
  if (pushed && id == PARAM_MODE) {
    // The device changed its mode: everything may have changed.
    param_cancel_all();
    // Asked for after the cancel, so that the new requests are not among those dropped.
    param_request_all();
    mode_names_request_all();
  }
  // While a full read is still running, a pushed level does not trigger this handler.
  if (pushed && id == PARAM_HEADPHONE && dump_complete && ui_handlers.headphone_level_pushed)
    ui_handlers.headphone_level_pushed(value);
  // Meters end here, so their constant stream does not reach param_changed.
  if (param_is_meter(id)) return;
  if (ui_handlers.param_changed) ui_handlers.param_changed(id, value, pushed);
  // Only values of type 14 appear in the top bar, converted to display form first.
  if (param_type(id) == 14 && ui_handlers.top_bar_show_fader)
    ui_handlers.top_bar_show_fader(param_kind(id), param_channel(id), value_to_display(14, value));
}

void link_dispatch(const uint8_t* frame, int length) {
  // Five bytes are the header and CRC alone; from here on the payload length cannot be negative.
  if (length < 5) return;
  const uint8_t command = frame[2];
  const uint8_t* p = frame + PAYLOAD;
  const int payload = length - 5;

  // Values are reported before the switch, so the handlers called from there run after the store
  // has been told. Pushed values and read replies take separate paths, because a reply may be
  // older than a local change.
  if (command == CMD_PARAM_NOTIFY && length >= PAIRS_MIN_LENGTH)
    each_pair(frame, length, [](uint16_t id, uint16_t value) { param_report_value(id, value); });
  if (command == CMD_PARAM_GET && length >= PAIRS_MIN_LENGTH)
    each_pair(frame, length, [](uint16_t id, uint16_t value) { param_report_reply(id, value); });

  switch (command) {
    case CMD_IDENTIFY:
      // Ten bytes are needed because p[4] is read: three of header, five of payload and two of
      // CRC.
      if (length >= 10) version_check(be16(p + 1), p[3], p[4]);
      break;
    case CMD_MODE_CALL:
      if (payload >= 1) mode_recall_confirmed(p[0]);
      break;
    case CMD_PARAM_SET:
      // The device repeats the pairs it was sent; each one is matched by id and value against the
      // waiting writes.
      each_pair(frame, length, [](uint16_t id, uint16_t value) { param_ack_write(id, value); });
      break;
    case CMD_MODE_NAME_GET:
      on_mode_name(frame, length);
      break;
    case CMD_PARAM_GET:
      on_param_get(frame, length);
      break;
    case CMD_MODE_NAME_SET:
      // Mode numbers 1 to 32 map to queue entries 0 to 31; other numbers are ignored. Strip
      // numbers below serve as entries directly.
      if (payload >= 1 && p[0] >= 1 && p[0] <= 32) name_queue_ack(&mode_name_write_queue, p[0] - 1);
      break;
    case CMD_MODE_SAVE:
      mode_save_confirmed();
      break;
    case CMD_PARAM_NOTIFY:
      link_send(frame, length);  // echoed unchanged before anything reaches a page
      hand_over_all(frame, length, 1);
      break;
    case CMD_STRIP_NAME_GET:
      on_strip_name(frame, length);
      break;
    case CMD_STRIP_NAME_SET:
      if (payload >= 1 && p[0] <= 63) name_queue_ack(&strip_name_write_queue, p[0]);
      break;
    case CMD_WIFI_LIST:
      // The first payload byte goes to the handler as a separate argument, and the list starts
      // after it.
      if (payload >= 1 && ui_handlers.wifi_list) ui_handlers.wifi_list(p + 1, payload - 1, p[0]);
      break;
    case CMD_CONFIG_GET: {
      // The answer may carry a key (AP_KEY): the copy is wiped before it is let go.
      std::vector<char> text = config_payload(frame, length);
      config_text_each(text.data(), 63, 63, device_information, nullptr);
      secure_wipe(text.data(), text.size());
      break;
    }
    case CMD_CONFIG_SET: {
      std::vector<char> text = config_payload(frame, length);
      change_result(text.data());
      // Wiped like the copy in the case above, once change_result has finished with it.
      secure_wipe(text.data(), text.size());
      break;
    }
    // The scene commands share one handler, which receives the whole frame and tells them apart
    // itself.
    case CMD_SCENE_DATA_READ:
    case CMD_SCENE_DATA_WRITE:
    case CMD_SCENE_COMMIT:
    case CMD_SCENE_TEXT_READ:
    case CMD_SCENE_TEXT_WRITE:
    case CMD_SCENE_NAME_READ:
    case CMD_SCENE_NAME_WRITE:
      scene_transfer_reply(frame, length);
      break;
    case CMD_PANEL_INPUT:
      on_panel_input(frame, length);
      break;
    case CMD_MEDIA_STATUS:
      if (link_hooks.media_status) link_hooks.media_status(frame, length);
      break;
    default:
      break;
  }
  // The device is answering again: writes that went unanswered during a short silence are
  // sent once more instead of being lost. After a lost connection the full read decides,
  // and writes left over from before it must not overwrite what the mixer holds now.
  if (command == CMD_PARAM_GET || command == CMD_PARAM_SET || command == CMD_PARAM_NOTIFY) {
    // Evaluated after the switch, so a read reply has already set link_online and last_heard_ms by
    // now.
    if (link_watchdog_online()) {
      write_parking_resume();
      name_parking_resume();
    } else {
      write_parking_clear();
      name_parking_clear();
    }
    // Comes last, when parked writes have already been resumed or dropped; the recall is settled
    // under the same online test.
    mode_recall_settle(link_watchdog_online());
  }
}
