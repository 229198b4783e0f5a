/*
 * Builds the media player page and keeps it in step with the media module, with all page state in
 * the one global `g`. The module's callbacks, registered at the end of player_create, fill the
 * lists, labels and progress, while button and list handlers send commands back to it. Commands
 * that reach the module from a tap need the claim, which player_activate takes through claim_check
 * and a repeating timer renews. A disk scan starts from on_player_status when the song count
 * differs from the last scan, on_file_found adds its results, and on_scan_finished ends it. Paging
 * through the lists holds back automatic jumps to the playing file until a pause has passed.
 */
#include "ui/pages/media/player.h"

#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/base/console.h"
#include "core/base/timer.h"
#include "core/base/utf8.h"
#include "core/link/link_hooks.h"
#include "core/media/media_commands.h"
#include "core/media/media_scanner.h"
#include "core/media/media_state.h"
#include "core/model/param_store.h"
#include "core/text/translate.h"
#include "ui/pages/media/spinning_disc.h"
#include "ui/pages/media/text_list.h"
#include "ui/toolkit/bar.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/dropdown.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/images.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/style_helpers.h"
#include "ui/toolkit/theme.h"

namespace {

// Two runs of four parameters are compared by player_free: 2270 to 2273 for the current holder and
// 2274 to 2277 for this client.
constexpr ParamId HOLDER_FIRST = 2270;
constexpr ParamId SELF_FIRST = 2274;
constexpr uint32_t CLAIM_MS = 1000;
constexpr uint32_t USER_SOURCE_MS = 3000;
constexpr uint32_t PLAY_DELAY_MS = 1000;
constexpr uint32_t BROWSE_MS = 10000;
constexpr uint32_t BLINK_MS = 500;
constexpr uint32_t ICON_MS = 80;
constexpr uint16_t GREEN = 0x07E0;
constexpr uint16_t WHITE = 0xFFFF;
constexpr uint16_t LIST_BG = 0x18E3;
// Both limits count bytes and are applied with utf8_cut. With characters of three bytes, 63 holds
// 21 of them and 99 holds 33.
constexpr size_t FOLDER_NAME_MAX = 63;
constexpr size_t FILE_NAME_MAX = 99;

struct Source {
  int type;
  const char* name;
};
// The order is shared by g.panels, the builders in player_create and the drop-down options, so an
// index means the same in each. A type above 255 packs two values: 522 = 2 * 256 + 10, with the
// mode in the low byte and the line input in the high byte.
constexpr Source SOURCES[] = {{2, "U盘播放"}, {5, "录音"}, {6, "蓝牙"}, {522, "光纤"}};
constexpr int SOURCE_COUNT = 4;

// The position of an entry in g.folders is also its row in the folder list and the value handed to
// on_folder_clicked. The pairs hold the file id and the shortened name.
struct FolderEntry {
  std::string name;
  std::vector<std::pair<uint32_t, std::string>> files;
};

struct PlayerState {
  Box* controls[PLAYER_CONTROL_COUNT] = {};
  Box* texts[PLAYER_CONTROL_COUNT] = {};  // the text of a button that also has an icon
  Box* panels[SOURCE_COUNT] = {};
  TextList* folder_list = nullptr;
  TextList* file_list = nullptr;
  SpinningDisc* disc = nullptr;
  Label* scan_found = nullptr;
  Label* scan_total = nullptr;
  // True while this client may send commands; the tap handlers test it before they reach the
  // module.
  bool claimed = false;
  Timer* claim_timer = nullptr;
  // Together with user_source_ms this lets on_raw_status leave a fresh choice alone until the
  // module has had time to follow.
  bool user_source_set = false;
  uint32_t user_source_ms = 0;
  // USB panel
  std::vector<FolderEntry> folders;
  int shown_folder = -1;  // the folder in the file list; -1: the folder list is shown
  int last_folder = -1;   // the folder last chosen
  // Song count of the last finished scan. -1 differs from every real count, so the next suitable
  // status report starts a scan.
  int last_scan_songs = -1;
  int found = 0;
  int found_shown = 0;    // the count the scan box shows
  uint32_t playing_id = 0;
  int module_total = 0;
  // The last values shown for number, format and repeat mode. Starting at -1 makes the first
  // report count as a change and set the label or icon.
  int number = -1;
  int format = -1;
  int repeat_one = -1;
  bool paged = false;     // a page move happened: touches of the lists count as browsing
  bool browsing = false;
  Timer* browse_timer = nullptr;
  // The id of the file waiting for play_timer; 0 means none.
  uint32_t pending_file = 0;
  Timer* play_timer = nullptr;
  // The time last reported. on_progress brings seconds alone, so the minutes are counted on from
  // here; -1 cannot be mistaken for the 59 that precedes a new minute.
  int minutes = 0, seconds = -1;
  // Holds back automatic scans: set when a scan starts and while no disk is present.
  bool scan_blocked = false;
  bool disk_present = false;
  // recorder
  bool recording = false;
  Timer* blink_timer = nullptr;
  bool lamp_on = false;
  // the refresh icon turning while a scan runs
  Timer* icon_timer = nullptr;
  int icon_angle = 0;
};

PlayerState g;

// Hides or shows at once. The toolkit's set_hidden skips a box that was never shown, and
// such a box would appear with its page; these are hidden while the page is built.
void set_shown(Box* box, bool shown) {
  box->setVisible(shown);
  obj_layout_changed(box);
}

// Bytes of `text` that fit into max_bytes without splitting a character.
size_t utf8_cut(const char* text, size_t max_bytes) { return utf8_cut_length(text, std::strlen(text), max_bytes); }

// Prefers the separate text label of a button with icon and text, and falls back to the control
// itself. A control that was not built is skipped.
void set_label(int control, const char* text) {
  if (Box* b = g.texts[control] ? g.texts[control] : g.controls[control]) b->set_text(text);
}

// ---- exclusive use ----

bool player_free() {
  // The player counts as free when bit 15 of the first holder word is clear or the in-use flag is
  // 0, whatever the other holder words contain.
  if (!(param_get(HOLDER_FIRST) & 0x8000) || param_get(PARAM_MEDIA_IN_USE) == 0) return true;
  // Otherwise it is free for this client only if all four words match its own. Bit 15 is masked
  // out of the first one: 0x8012 against 0x0012 gives 0x8000, and after the mask 0.
  return ((param_get(HOLDER_FIRST) ^ param_get(SELF_FIRST)) & 0x7FFF) == 0 &&
         param_get(HOLDER_FIRST + 1) == param_get(SELF_FIRST + 1) &&
         param_get(HOLDER_FIRST + 2) == param_get(SELF_FIRST + 2) &&
         param_get(HOLDER_FIRST + 3) == param_get(SELF_FIRST + 3);
}

void show_notice(bool on) {
  Box* notice = g.controls[PLAYER_NOTICE];
  if (!notice) return;
  set_shown(notice, on);
  if (on) obj_move_foreground(notice);
}

void stop_claim_timer() {
  if (g.claim_timer) timer_del(g.claim_timer);
  g.claim_timer = nullptr;
}

// Runs every second while the claim is held. The claim outlives the page during a scan or a
// recording; once neither runs and another page is current, the next tick releases it, up to a
// second after leaving.
void on_claim_timer(Timer*) {
  const bool active = page_current_id() == PAGE_PLAYER;
  if ((active || media_scanning() || g.recording) && player_free()) {
    // Written again on each tick, so the in-use flag stays at 1 as long as the claim is wanted.
    param_set_linked(PARAM_MEDIA_IN_USE, 1);
    return;
  }
  stop_claim_timer();
  g.claimed = false;
  param_set_linked(PARAM_MEDIA_IN_USE, 0);
}

// Called on each activation of the page. It either takes the claim and starts the renewal, or
// shows the notice and leaves the in-use flag untouched, since that flag then belongs to the other
// holder.
void claim_check() {
  if (player_free()) {
    show_notice(false);
    g.claimed = true;
    param_set_linked(PARAM_MEDIA_IN_USE, 1);
    // An earlier visit may have left the timer running, for example during a recording, so a
    // second one is not created.
    if (!g.claim_timer) g.claim_timer = timer_create(on_claim_timer, CLAIM_MS, nullptr);
  } else {
    g.claimed = false;
    stop_claim_timer();
    show_notice(true);
  }
}

// ---- USB panel ----

void show_folder_list() {
  // With -1 here on_file_found stops adding rows to the file list; show_folder fills it afresh
  // when a folder is opened.
  g.shown_folder = -1;
  set_shown(g.folder_list, true);
  set_shown(g.file_list, false);
  set_label(PLAYER_FOLDER_LABEL, "/");
}

// Needs a valid folder index, which show_folder checks. Rows are numbered from 1 ("1.a.mp3"),
// while the value of a row is the file id that on_file_clicked receives.
void fill_file_list(int folder) {
  g.file_list->clear();
  const FolderEntry& f = g.folders[static_cast<size_t>(folder)];
  for (size_t i = 0; i < f.files.size(); ++i) {
    const std::string text = std::to_string(i + 1) + "." + f.files[i].second;
    const int row = g.file_list->add(text.c_str(), "", f.files[i].first);
    if (f.files[i].first == g.playing_id) {
      g.file_list->select(row);
      // The playing row is marked in either case, but the list scrolls to it only when the user is
      // not looking around.
      if (!g.browsing) g.file_list->make_visible(row);
    }
  }
}

void show_folder(int folder) {
  // Also turns away -1 and an index left from before the folders were cleared.
  if (folder < 0 || folder >= static_cast<int>(g.folders.size())) return;
  g.shown_folder = g.last_folder = folder;
  fill_file_list(folder);
  g.folder_list->select(folder);
  set_shown(g.folder_list, false);
  set_shown(g.file_list, true);
  set_label(PLAYER_FOLDER_LABEL, g.folders[static_cast<size_t>(folder)].name.c_str());
}

// Empties the lists and puts the counters and times back to zero. found_shown keeps its old number
// on purpose of comparison: if the scan box shows 250 and found is now 0, the next show_found sees
// the difference and writes the 0.
void clear_usb_panel() {
  g.folders.clear();
  g.folder_list->clear();
  g.file_list->clear();
  show_folder_list();
  g.last_folder = -1;
  g.found = 0;
  set_label(PLAYER_NUMBER, "0");
  set_label(PLAYER_COUNT_LABEL, "0");
  set_label(PLAYER_ELAPSED, "00:00");
  set_label(PLAYER_TOTAL, "00:00");
  if (auto* bar = static_cast<Bar*>(g.controls[PLAYER_PROGRESS])) bar->set_value(0);
  // Makes the next status with a non-zero count look new. This is how the refresh button leads to
  // a scan without starting one itself.
  g.last_scan_songs = -1;
}

// Selects the playing file in the lists, switching the file list to its folder unless
// the user is browsing.
void select_playing() {
  for (size_t f = 0; f < g.folders.size(); ++f) {
    const auto& files = g.folders[f].files;
    for (size_t i = 0; i < files.size(); ++i) {
      // The search stops at the first file with the playing id. If the scan has not reached that
      // file yet, nothing changes here and on_file_found selects it when it arrives.
      if (files[i].first != g.playing_id) continue;
      if (g.shown_folder == static_cast<int>(f)) {
        g.file_list->select(static_cast<int>(i));
        if (!g.browsing) g.file_list->make_visible(static_cast<int>(i));
      } else if (!g.browsing) {
        // Filling the list also selects and scrolls to the row, so no further call is needed in
        // this branch.
        show_folder(static_cast<int>(f));
      }
      return;
    }
  }
}

// Ends browsing after 10 seconds without a touch and returns to the playing file. browsing must be
// cleared before select_playing, which would otherwise neither switch folders nor scroll.
void on_browse_timer(Timer*) {
  g.browse_timer = nullptr;
  g.browsing = g.paged = false;
  select_playing();
}

void touch_lists() {
  g.browsing = true;
  // Each touch replaces the running timer, so the 10 seconds count from the last touch and not
  // from the first.
  if (g.browse_timer) timer_del(g.browse_timer);
  g.browse_timer = timer_create(on_browse_timer, BROWSE_MS, nullptr);
  timer_set_repeat_count(g.browse_timer, 1);
}

// Plays the file chosen last. The timer runs once, so its pointer is dropped first and a later tap
// does not delete it again.
void on_play_timer(Timer*) {
  g.play_timer = nullptr;
  if (g.pending_file) media_play_file(g.pending_file);
  g.pending_file = 0;
}

void on_folder_clicked(TextList*, int64_t value, void*) {
  if (g.paged) touch_lists();
  show_folder(static_cast<int>(value));
}

void on_file_clicked(TextList*, int64_t value, void*) {
  if (g.paged) touch_lists();
  if (!g.claimed) return;
  g.pending_file = static_cast<uint32_t>(value);
  // A further tap within the second restarts the wait: tapping file 7 and then file 9 half a
  // second later plays 9 alone, one second after the second tap.
  if (g.play_timer) timer_del(g.play_timer);
  g.play_timer = timer_create(on_play_timer, PLAY_DELAY_MS, nullptr);
  timer_set_repeat_count(g.play_timer, 1);
}

void show_source(int index) {
  for (int i = 0; i < SOURCE_COUNT; ++i) set_shown(g.panels[i], i == index);
  static_cast<DropDown*>(g.controls[PLAYER_SOURCE])->set_selected(index);
}

// ---- callbacks of the media module ----

void on_disk_plugged() {
  console_line("==== usb disk plug in ====");
  // Allows the next status report with a new song count to start a scan.
  g.scan_blocked = false;
  g.disk_present = true;
}

void on_disk_pulled() {
  console_line("==== usb disk pull out ====");
  g.scan_blocked = true;
  // Cleared before the scan is stopped, because on_scan_finished lifts the block only with a disk
  // present. The end of this scan therefore leaves scan_blocked set.
  g.disk_present = false;
  if (media_scanning()) media_scan_stop();
  clear_usb_panel();
}

void on_mode_changed(int mode) {
  if (mode != MEDIA_MODE_USB_DISK && media_scanning()) media_scan_stop();
  console_printf("play device: %s\n", media_device_name(mode));
}

// Toggles the lamp every 500 ms during a recording, so a full on and off cycle takes one second.
void on_blink(Timer*) {
  g.lamp_on = !g.lamp_on;
  if (player_record_lamp) player_record_lamp(g.lamp_on);
}

// The refresh icon turned by `angle` degrees about its centre, at its own size.
QImage turned_icon(int angle) {
  const QImage& icon = image_get("res/media/png_icon_refresh.png");
  // Angle 0 needs no drawing and gives back the loaded picture itself.
  if (angle == 0 || icon.isNull()) return icon;
  QImage out(icon.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The origin moves to the centre before the rotation and the picture is drawn half its size up
  // and left of it. For a 48-pixel icon, the pixel at (24,24) stays in place; corners that turn
  // past the edge are clipped.
  p.translate(icon.width() / 2.0, icon.height() / 2.0);
  p.rotate(angle);
  p.drawImage(QPointF(-icon.width() / 2.0, -icon.height() / 2.0), icon);
  return out;
}

// The scan box catches up with the songs found. A disk delivers thousands of files a
// second, and showing each one would repaint and re-lay out the box for every file: the
// count is shown with the turning icon's ticks and when the scan ends.
void show_found() {
  if (g.found_shown == g.found) return;
  g.found_shown = g.found;
  g.scan_found->set_text(std::to_string(g.found).c_str());
}

void on_icon_timer(Timer*) {
  show_found();
  // 15 degrees every 80 ms makes 24 steps, or 1.92 seconds, for a full turn.
  g.icon_angle = (g.icon_angle + 15) % 360;
  g.controls[PLAYER_REFRESH]->set_image(turned_icon(g.icon_angle));
}

void stop_icon_timer() {
  if (g.icon_timer) timer_del(g.icon_timer);
  g.icon_timer = nullptr;
  g.icon_angle = 0;
  g.controls[PLAYER_REFRESH]->set_image(turned_icon(0));
}

// Turns the disc and tracks recording. A recording ends here only with the stopped state, so any
// other state in between leaves the button text and the blinking as they are.
void on_play_state_changed(int state) {
  g.disc->set_playing(state == MEDIA_PLAY_PLAYING);
  if (state == MEDIA_PLAY_RECORDING) {
    g.recording = true;
    set_label(PLAYER_RECORD, tr("保存"));
    // The recording state may be reported repeatedly; one blink timer is enough.
    if (!g.blink_timer) g.blink_timer = timer_create(on_blink, BLINK_MS, nullptr);
  } else if (state == MEDIA_PLAY_STOPPED && g.recording) {
    g.recording = false;
    set_label(PLAYER_RECORD, tr("开始录音"));
    set_label(PLAYER_RECORD_TIME, "00:00");
    if (g.blink_timer) timer_del(g.blink_timer);
    g.blink_timer = nullptr;
    g.lamp_on = false;
    // The last blink may have left the lamp lit, and clearing lamp_on does not switch it, so the
    // indicators are refreshed through the hook.
    if (link_hooks.indicators_refresh_all) link_hooks.indicators_refresh_all();
  }
}

void on_bluetooth_changed(bool connected, bool playing) {
  Box* play = g.controls[PLAYER_BT_PLAY];
  play->set_image(image_get(playing ? "res/media/png_icon_pause.png" : "res/media/png_icon_play.png"));
  Box* status = g.controls[PLAYER_BT_STATUS];
  status->set_text(tr(connected ? "已连接" : "未连接"));
  status->set_text_color(connected ? GREEN : WHITE);
}

// The block is set first and lasts until on_scan_finished. The panel is emptied before the module
// starts, so files it reports are not wiped again.
void start_scan() {
  g.scan_blocked = true;
  clear_usb_panel();
  media_scan_start();
  set_shown(g.controls[PLAYER_SCAN_BOX], true);
  if (!g.icon_timer) g.icon_timer = timer_create(on_icon_timer, ICON_MS, nullptr);
}

void on_player_status(int count, int number, int minutes, int seconds, int format, bool repeat_one) {
  char text[32];
  // In recorder mode the report carries the recording time, and none of the song fields or the
  // scan check below apply.
  if (media_state.mode == MEDIA_MODE_RECORDER) {
    if (g.recording) {
      std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
      set_label(PLAYER_RECORD_TIME, text);
    }
    return;
  }
  // Kept whether or not a song plays, because the scan check below and the limit in on_file_found
  // use it.
  g.module_total = count;
  if (media_state.play_state == MEDIA_PLAY_PLAYING || media_state.play_state == MEDIA_PLAY_PAUSED) {
    if (number != g.number) {
      g.number = number;
      console_printf("song change: %d\n", number);
    }
    std::snprintf(text, sizeof text, "%d", number);
    set_label(PLAYER_NUMBER, text);
    std::snprintf(text, sizeof text, "%d", count);
    set_label(PLAYER_COUNT_LABEL, text);
    g.scan_total->set_text(text);
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
    set_label(PLAYER_ELAPSED, text);
    g.minutes = minutes;
    g.seconds = seconds;
    if (format != g.format) {
      static const char* const FORMATS[] = {"", "MP3", "WAV", "WMA", "APE", "FLAC"};
      g.format = format;
      // Formats outside 1 to 5 show an empty label and do not index the table.
      set_label(PLAYER_FORMAT, format >= 1 && format <= 5 ? FORMATS[format] : "");
    }
    if (static_cast<int>(repeat_one) != g.repeat_one) {
      g.repeat_one = repeat_one;
      g.controls[PLAYER_REPEAT]->set_image(
          image_get(repeat_one ? "res/media/png_icon_repeat_one.png" : "res/media/png_icon_repeat_all.png"));
    }
  }
  // Scans when the disk's song count is new. With last_scan_songs at -1 a count of 120 starts a
  // scan; after it finishes with 120, further reports of 120 do nothing, while 121 starts another.
  // A count of 0 is ignored.
  if (g.claimed && media_state.mode == MEDIA_MODE_USB_DISK && !g.scan_blocked && g.module_total != 0 &&
      g.module_total != g.last_scan_songs && !media_scanning())
    start_scan();
}

// Arrives with the seconds of the running minute and the total length; the minutes come from
// on_player_status or are counted on here.
void on_progress(int seconds, int total_minutes, int total_seconds, uint32_t file_id) {
  if (file_id != g.playing_id) {
    g.playing_id = file_id;
    select_playing();
  }
  // Must compare before g.seconds is overwritten. From 03:59, a report of 0 seconds gives 04:00.
  if (g.seconds == 59 && seconds == 0) ++g.minutes;
  g.seconds = seconds;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", g.minutes, seconds);
  set_label(PLAYER_ELAPSED, text);
  const int total = total_seconds + 60 * total_minutes;
  // A total of 0 would divide by zero, so the bar keeps its value. At 01:30 of a 04:00 song it is
  // 90 * 100 / 240 = 37, rounded down.
  if (total != 0)
    static_cast<Bar*>(g.controls[PLAYER_PROGRESS])->set_value((seconds + 60 * g.minutes) * 100 / total);
  std::snprintf(text, sizeof text, "%02d:%02d", total_minutes, total_seconds);
  set_label(PLAYER_TOTAL, text);
}

// The play icon follows every report, but the source is left alone for 3 seconds after a choice,
// so a report still carrying the old mode does not switch the panel back.
void on_raw_status() {
  g.controls[PLAYER_PLAY]->set_image(image_get(media_state.play_state == MEDIA_PLAY_PLAYING
                                                   ? "res/media/png_icon_pause.png"
                                                   : "res/media/png_icon_play.png"));
  if (g.user_source_set && tick_elapsed(g.user_source_ms) < USER_SOURCE_MS) return;
  int index = 0;
  for (int i = 0; i < SOURCE_COUNT; ++i) {
    const int type = SOURCES[i].type;
    // In line mode the low byte alone decides, whichever input is active. If no source matches,
    // index stays 0 and the USB panel is shown.
    if ((media_state.mode == MEDIA_MODE_LINE && (type & 0xFF) == MEDIA_MODE_LINE) || type == media_state.mode) index = i;
  }
  show_source(index);
}

// Called for each file of a scan. Files are expected folder by folder: `first` opens a new folder
// and the following files go to the last one, so the lists grow without a search.
void on_file_found(const MediaNode* folder, const char* name, uint32_t id, int, bool first) {
  if (first || g.folders.empty()) {
    FolderEntry entry;
    entry.name.assign(folder->name, utf8_cut(folder->name, FOLDER_NAME_MAX));
    g.folders.push_back(entry);
    g.folder_list->add(entry.name.c_str(), "(0)", static_cast<int64_t>(g.folders.size() - 1));
  }
  const int f = static_cast<int>(g.folders.size()) - 1;
  FolderEntry& entry = g.folders.back();
  entry.files.emplace_back(id, std::string(name, utf8_cut(name, FILE_NAME_MAX)));
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "(%zu)", entry.files.size());
  g.folder_list->set_suffix(f, suffix);
  // The open folder gets one more row instead of being filled again; the number in front is the
  // new size of the folder, as in fill_file_list.
  if (g.shown_folder == f) {
    const std::string text = std::to_string(entry.files.size()) + "." + entry.files.back().second;
    const int row = g.file_list->add(text.c_str(), "", id);
    if (id == g.playing_id) {
      g.file_list->select(row);
      if (!g.browsing) g.file_list->make_visible(row);
    }
  } else if (id == g.playing_id && !g.browsing) {
    show_folder(f);
  }
  ++g.found;
  // Stops a scan that finds more than the module counted: with a total of 100, the 101st file ends
  // it. A total of 0 sets no limit.
  if (g.module_total > 0 && g.module_total < g.found) media_scan_stop();
}

void on_scan_finished(int count, int reason) {
  console_printf("scan finished! count: %d    err: %d\n", count, reason);
  // Remembered so that on_player_status does not scan again for the same count.
  g.last_scan_songs = count;
  // Files found since the last icon tick are not shown yet, and the timer that would show them is
  // stopped below.
  show_found();
  set_shown(g.controls[PLAYER_SCAN_BOX], false);
  stop_icon_timer();
  if (g.disk_present) g.scan_blocked = false;
}

// ---- buttons ----

void on_back(Event*) { page_open(PAGE_HOME_LAYER, -1); }

void on_source(Event* e) {
  if (!g.claimed) {
    // The choice is not sent without the claim; the source is set again from the module's state,
    // subject to the hold time in on_raw_status.
    on_raw_status();
    return;
  }
  const int index = static_cast<DropDown*>(e->current_target)->selected();
  if (index < 0 || index >= SOURCE_COUNT) return;
  const int type = SOURCES[index].type;
  // A line source is sent in two parts: 522 has low byte 10 as its mode and 522 >> 8 = 2 as its
  // input.
  if ((type & 0xFF) == MEDIA_MODE_LINE) media_select_source(MEDIA_MODE_LINE, type >> 8);
  else media_select_source(type);
  show_source(index);
  // Starts the 3 seconds in which on_raw_status keeps the chosen panel.
  g.user_source_set = true;
  g.user_source_ms = tick_ms();
}

// One handler serves the buttons made by icon_button and the record button; the control number
// travels in user_data as an integer, not as a pointer to anything.
void on_transport(Event* e) {
  if (!g.claimed) return;
  const int control = static_cast<int>(reinterpret_cast<intptr_t>(e->user_data));
  switch (control) {
    case PLAYER_PREV: media_transport(MEDIA_PREVIOUS); break;
    case PLAYER_NEXT: media_transport(MEDIA_NEXT); break;
    case PLAYER_PLAY:
      media_transport(media_state.play_state == MEDIA_PLAY_PLAYING ? MEDIA_PAUSE : MEDIA_PLAY);
      break;
    case PLAYER_REPEAT: media_transport(MEDIA_REPEAT); break;
    case PLAYER_RECORD: media_transport(MEDIA_RECORD); break;
    case PLAYER_BT_PLAY: media_transport(MEDIA_BLUETOOTH_PLAY_PAUSE); break;
    case PLAYER_REFRESH:
      // Only clears the panel. The reset of last_scan_songs lets the next status report start the
      // scan, and a running scan is left undisturbed.
      if (!media_scanning()) clear_usb_panel();
      break;
    case PLAYER_LEAVE_FOLDER:
      if (g.paged) touch_lists();
      show_folder_list();
      // Brings the folder just left back into view, even if it lies pages down.
      if (g.last_folder >= 0) g.folder_list->make_visible(g.last_folder);
      break;
    case PLAYER_PAGE_UP:
    case PLAYER_PAGE_DOWN: {
      // Pages whichever list is visible. Setting paged makes later taps on rows renew the browsing
      // pause too.
      TextList* list = g.shown_folder >= 0 ? g.file_list : g.folder_list;
      control == PLAYER_PAGE_UP ? list->page_up() : list->page_down();
      g.paged = true;
      touch_lists();
      break;
    }
    default:
      break;
  }
}

// ---- building ----

// A button with an icon (and a text beside it when given) that runs `action` of
// on_transport; it is kept as `control` unless that is -1 (a second button of the action).
Box* icon_button(Box* parent, int control, const char* image, const char* text = nullptr, int action = -1) {
  if (action < 0) action = control;
  Button* b = new Button(parent, "");
  b->set_pad_all(8);
  if (text) {
    // Icon and text side by side.
    flex_style(b, FLEX_FLOW_ROW, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 6);
    b->set_pad_hor(12);
    Image* icon = new Image(b);
    icon->set_src(image_get(image));
    Label* l = new Label(b, text);
    l->set_text_font(*font_20);
    // Kept so that set_label changes the text beside the icon and not the button.
    if (control >= 0) g.texts[control] = l;
  } else {
    b->set_image(image_get(image));
  }
  b->add_event_cb(on_transport, EVENT_CLICKED, reinterpret_cast<void*>(static_cast<intptr_t>(action)));
  if (control >= 0) g.controls[control] = b;
  return b;
}

// With a control of -1 the label is not recorded, and a null font leaves the default in place.
Label* label(Box* parent, int control, const char* text, const QFont* font) {
  Label* l = new Label(parent, text);
  if (font) l->set_text_font(*font);
  if (control >= 0) g.controls[control] = l;
  return l;
}

Box* panel(Box* parent) {
  Box* p = new Box(parent);
  box_style(p, pct(100), -1, 16, 255, THEME_SURFACE, THEME_RADIUS, 0);
  return p;
}

void build_usb(Box* p) {
  flex_style(p, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 24);
  // Left: the lists with their buttons.
  Box* left = new Box(p);
  box_style(left, pct(50), pct(100), 0, 0, 0, 0, 0);
  flex_style(left, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 8);
  Box* head = new Box(left);
  box_style(head, pct(100), SIZE_CONTENT, 0, 0, 0, 0, 0);
  flex_style(head, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 8);
  icon_button(head, PLAYER_LEAVE_FOLDER, "res/media/png_icon_leave_folder.png", tr("后退"));
  icon_button(head, PLAYER_PAGE_UP, "res/media/png_icon_pageup.png", tr("上一页"));
  icon_button(head, PLAYER_PAGE_DOWN, "res/media/png_icon_pagedown.png", tr("下一页"));
  icon_button(head, PLAYER_REFRESH, "res/media/png_icon_refresh.png");
  Label* folder = label(left, PLAYER_FOLDER_LABEL, "/", font_20);
  folder->set_width(pct(100));
  folder->set_long_mode(LONG_MODE_DOT);
  // Both lists take the full size of this box and lie in the same place; set_shown decides which
  // one is seen.
  Box* lists = new Box(left);
  box_style(lists, pct(100), -1, 0, 0, 0, 0, 0);
  g.folder_list = new TextList(lists);
  g.folder_list->set_size(pct(100), pct(100));
  g.folder_list->set_bg_color(LIST_BG);
  g.folder_list->set_border_width(1);
  g.folder_list->set_border_color(THEME_BORDER);
  g.folder_list->set_text_font(*font_20);
  g.folder_list->set_click_handler(on_folder_clicked, nullptr);
  g.file_list = new TextList(lists);
  g.file_list->set_size(pct(100), pct(100));
  g.file_list->set_bg_color(LIST_BG);
  g.file_list->set_border_width(1);
  g.file_list->set_border_color(THEME_BORDER);
  g.file_list->set_text_font(*font_20);
  g.file_list->set_click_handler(on_file_clicked, nullptr);
  set_shown(g.file_list, false);
  // Right: what plays, the progress and the transport.
  Box* right = new Box(p);
  box_style(right, -1, pct(100), 0, 0, 0, 0, 0);
  flex_style(right, FLEX_FLOW_COLUMN, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 18);
  g.disc = new SpinningDisc(right);
  Box* counter = new Box(right);
  box_style(counter, SIZE_CONTENT, SIZE_CONTENT, 0, 0, 0, 0, 0);
  flex_style(counter, FLEX_FLOW_ROW, FLEX_ALIGN_CENTER, FLEX_ALIGN_END, FLEX_ALIGN_CENTER, 6);
  label(counter, PLAYER_NUMBER, "0", font_32);
  label(counter, -1, "/", font_24);
  label(counter, PLAYER_COUNT_LABEL, "0", font_24);
  label(counter, PLAYER_FORMAT, "", font_20)->set_text_color(THEME_TEXT_DIM);
  Bar* bar = new Bar(right);
  bar->set_size(pct(90), 10);
  // Matches the percentage computed in on_progress.
  bar->set_range(0, 100);
  g.controls[PLAYER_PROGRESS] = bar;
  Box* times = new Box(right);
  box_style(times, pct(90), SIZE_CONTENT, 0, 0, 0, 0, 0);
  flex_style(times, FLEX_FLOW_ROW, FLEX_ALIGN_SPACE_BETWEEN, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 0);
  label(times, PLAYER_ELAPSED, "00:00", font_20);
  label(times, PLAYER_TOTAL, "00:00", font_20);
  Box* transport = new Box(right);
  box_style(transport, SIZE_CONTENT, SIZE_CONTENT, 0, 0, 0, 0, 0);
  flex_style(transport, FLEX_FLOW_ROW, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 24);
  icon_button(transport, PLAYER_REPEAT, "res/media/png_icon_repeat_all.png");
  icon_button(transport, PLAYER_PREV, "res/media/png_icon_prev_song.png");
  icon_button(transport, PLAYER_PLAY, "res/media/png_icon_play.png");
  icon_button(transport, PLAYER_NEXT, "res/media/png_icon_next_song.png");
  // The scan progress: songs found so far / the module's count.
  Box* scan = new Box(right);
  box_style(scan, SIZE_CONTENT, SIZE_CONTENT, 10, 255, THEME_RAISED, THEME_RADIUS, 0);
  flex_style(scan, FLEX_FLOW_ROW, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 6);
  Image* refresh = new Image(scan);
  refresh->set_src(image_get("res/media/png_icon_refresh.png"));
  g.scan_found = label(scan, PLAYER_SCAN_FOUND, "0", font_20);
  label(scan, -1, "/", font_20);
  g.scan_total = label(scan, -1, "0", font_20);
  set_shown(scan, false);
  g.controls[PLAYER_SCAN_BOX] = scan;
}

void build_recorder(Box* p) {
  flex_style(p, FLEX_FLOW_COLUMN, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 40);
  label(p, PLAYER_RECORD_TIME, "00:00", font_32);
  Button* record = new Button(p, tr("开始录音"));
  record->set_text_font(*font_24);
  record->set_size(240, 64);
  record->add_event_cb(on_transport, EVENT_CLICKED, reinterpret_cast<void*>(static_cast<intptr_t>(PLAYER_RECORD)));
  g.controls[PLAYER_RECORD] = record;
}

void build_bluetooth(Box* p) {
  flex_style(p, FLEX_FLOW_COLUMN, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 30);
  Image* image = new Image(p);
  image->set_src(image_get("res/media/img_bluetooth.png"));
  label(p, PLAYER_BT_STATUS, tr("未连接"), font_24);
  Box* row = new Box(p);
  box_style(row, SIZE_CONTENT, SIZE_CONTENT, 0, 0, 0, 0, 0);
  flex_style(row, FLEX_FLOW_ROW, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 24);
  // These two are second buttons for previous and next, passed with -1 so that they do not replace
  // the USB panel's buttons in g.controls.
  icon_button(row, -1, "res/media/png_icon_prev_song.png", nullptr, PLAYER_PREV);
  icon_button(row, PLAYER_BT_PLAY, "res/media/png_icon_play.png");
  icon_button(row, -1, "res/media/png_icon_next_song.png", nullptr, PLAYER_NEXT);
}

void build_line(Box* p) {
  flex_style(p, FLEX_FLOW_COLUMN, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 20);
  Image* image = new Image(p);
  image->set_src(image_get("res/media/img_optical.png"));
}

void player_create(Box* page, PageId) {
  // Clears the state of an earlier page before the builders store their controls in it.
  g = PlayerState{};
  box_style(page, pct(100), pct(100), 16, 255, THEME_SCREEN, 0, 0);
  flex_style(page, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 12);
  Box* head = new Box(page);
  box_style(head, pct(100), SIZE_CONTENT, 0, 0, 0, 0, 0);
  flex_style(head, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 16);
  Button* back = new Button(head, "");
  back->set_image(image_get("res/common/img_back.png"));
  back->add_event_cb(on_back, EVENT_CLICKED, nullptr);
  g.controls[PLAYER_BACK] = back;
  DropDown* source = new DropDown(head);
  source->set_width(240);
  source->set_text_font(*font_22);
  source->add_event_cb(on_source, EVENT_VALUE_CHANGED, nullptr);
  g.controls[PLAYER_SOURCE] = source;
  void (*builders[SOURCE_COUNT])(Box*) = {build_usb, build_recorder, build_bluetooth, build_line};
  const int controls[SOURCE_COUNT] = {PLAYER_USB_PANEL, PLAYER_RECORDER_PANEL, PLAYER_BT_PANEL, PLAYER_LINE_PANEL};
  for (int i = 0; i < SOURCE_COUNT; ++i) {
    g.panels[i] = panel(page);
    builders[i](g.panels[i]);
    g.controls[controls[i]] = g.panels[i];
    set_shown(g.panels[i], i == 0);
  }
  // The notice while another client holds the player: over the whole page.
  Box* notice = new Box(page);
  notice->props().floating = true;
  box_style(notice, pct(100), pct(100), 40, 240, THEME_SCREEN, 0, 0);
  notice->align(ALIGN_CENTER);
  // The notice takes taps itself, so the controls it covers are not reached while another client
  // holds the player.
  notice->set_clickable(true);
  flex_style(notice, FLEX_FLOW_COLUMN, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 30);
  label(notice, -1, tr("多媒体播放器正在被其他客户端使用中."), font_24);
  Button* notice_back = new Button(notice, "");
  notice_back->set_image(image_get("res/common/img_back.png"));
  notice_back->add_event_cb(on_back, EVENT_CLICKED, nullptr);
  g.controls[PLAYER_NOTICE_BACK] = notice_back;
  g.controls[PLAYER_NOTICE] = notice;
  set_shown(notice, false);

  MediaCallbacks callbacks{};
  callbacks.on_disk_plugged = on_disk_plugged;
  callbacks.on_disk_pulled = on_disk_pulled;
  callbacks.on_mode_changed = on_mode_changed;
  callbacks.on_play_state_changed = on_play_state_changed;
  callbacks.on_bluetooth_changed = on_bluetooth_changed;
  callbacks.on_player_status = on_player_status;
  callbacks.on_progress = on_progress;
  callbacks.on_raw_status = on_raw_status;
  callbacks.on_file_found = on_file_found;
  callbacks.on_scan_finished = on_scan_finished;
  // Registered last because the callbacks write to controls and lists without checking that they
  // exist.
  media_register(callbacks);
  // What the module said before the page existed.
  g.disk_present = media_state.disk_present;
  // A disk plugged in earlier may bring no new plug report, so scanning is allowed from the stored
  // state.
  g.scan_blocked = !g.disk_present;
}

// Runs when the page is shown: writes the texts again through tr, sets the source and then tries
// for the claim.
int32_t player_activate(Box*, int32_t) {
  set_label(PLAYER_LEAVE_FOLDER, tr("后退"));
  set_label(PLAYER_PAGE_UP, tr("上一页"));
  set_label(PLAYER_PAGE_DOWN, tr("下一页"));
  set_label(PLAYER_RECORD, tr(g.recording ? "保存" : "开始录音"));
  on_bluetooth_changed(media_state.bluetooth_connected, media_state.bluetooth_playing);
  std::string options;
  for (int i = 0; i < SOURCE_COUNT; ++i) options += std::string(i ? "\n" : "") + tr(SOURCES[i].name);
  auto* source = static_cast<DropDown*>(g.controls[PLAYER_SOURCE]);
  // The selection is read before the options are replaced and set again afterwards, so new texts
  // do not move it.
  const int selected = source->selected();
  source->set_options(options.c_str());
  source->set_selected(selected);
  const int mode = media_state.mode;
  if (mode == MEDIA_MODE_LINE) {
    // In line mode play_state holds the input number. Input 2 with mode 10 gives 2 * 256 + 10 =
    // 522, the optical entry; an input without an entry leaves the panel as it is.
    const int type = media_state.play_state * 256 + MEDIA_MODE_LINE;
    for (int i = 0; i < SOURCE_COUNT; ++i)
      if (SOURCES[i].type == type) show_source(i);
  } else if (mode == MEDIA_MODE_NONE) {
    // With no mode set, the USB disk is chosen if it is the active device, otherwise Bluetooth. It
    // is stamped like a user's choice, so early reports do not override it.
    media_select_source(media_state.active_device == MEDIA_DEVICE_USB_DISK ? MEDIA_MODE_USB_DISK
                                                                           : MEDIA_MODE_BLUETOOTH);
    g.user_source_set = true;
    g.user_source_ms = tick_ms();
  }
  claim_check();
  return 0;
}

// Reacts to the in-use flag and the four holder words, and only to losing the player. Getting it
// back takes a new activation of the page.
void player_param_changed(Box*, ParamId id, uint16_t, uint8_t) {
  if (id != PARAM_MEDIA_IN_USE && (id < HOLDER_FIRST || id > HOLDER_FIRST + 3)) return;
  if (!player_free() && g.claimed) {
    g.claimed = false;
    show_notice(true);
    // Without this the next on_claim_timer would write 0 to the in-use flag while another client
    // holds it.
    stop_claim_timer();
  }
}

}  // namespace

// Optional hook for the recording lamp; on_blink skips it while it is null.
void (*player_record_lamp)(bool on) = nullptr;

const PageDescriptor player_page = {
    PAGE_PLAYER, "player", player_create, nullptr, nullptr, player_activate, nullptr, nullptr,
    player_param_changed, nullptr, nullptr,
};

Box* player_control(int control) {
  return control >= 0 && control < PLAYER_CONTROL_COUNT ? g.controls[control] : nullptr;
}
// Gives the box that carries the visible text: the inner label of a button with icon and text,
// otherwise the control. Null for a number out of range or a control not built.
Box* player_text(int control) {
  if (control < 0 || control >= PLAYER_CONTROL_COUNT) return nullptr;
  return g.texts[control] ? g.texts[control] : g.controls[control];
}
TextList* player_folder_list() { return g.folder_list; }
TextList* player_file_list() { return g.file_list; }
bool player_claimed() { return g.claimed; }
bool player_browsing() { return g.browsing; }
SpinningDisc* player_disc() { return g.disc; }
uint32_t player_pending_file() { return g.pending_file; }
