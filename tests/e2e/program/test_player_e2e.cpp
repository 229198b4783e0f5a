// The player page with the whole program against the stand-in's media module: a
// generated folder tree served as the USB disk, scanned into the lists; file clicks that
// play after a second; the transport; a pulled disk; another client holding the player;
// the recorder and Bluetooth panels; the player kept while recording off the page. Pictures: player_usb.png, player_recorder.png,
// player_bluetooth.png, player_busy.png, player_en.png.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QList>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/media/media_scanner.h"
#include "core/media/media_state.h"
#include "core/model/param_ids.h"
#include "e2e/program/program_test.h"
#include "ui/pages/media/player.h"
#include "ui/pages/media/spinning_disc.h"
#include "ui/pages/media/text_list.h"
#include "ui/shell/page.h"
#include "ui/shell/top_bar.h"
#include "ui/toolkit/bar.h"
#include "ui/toolkit/dropdown.h"
#include "ui/toolkit/obj.h"

namespace {

namespace fs = std::filesystem;

// A disk of folders with files, an empty folder and non-ASCII names. The files in the
// order the scan meets them (a folder's files, then its folders, each by name), with
// their folder's name.
struct Disk {
  fs::path root;
  std::vector<std::pair<std::string, std::string>> files;  // folder, file
};

void walk(const fs::path& dir, const std::string& name, Disk* disk) {
  std::vector<std::pair<std::string, bool>> entries;
  for (const auto& e : fs::directory_iterator(dir)) entries.emplace_back(e.path().filename().string(), e.is_directory());
  std::sort(entries.begin(), entries.end());
  for (const auto& [n, folder] : entries)
    if (!folder) disk->files.emplace_back(name, n);
  for (const auto& [n, folder] : entries)
    if (folder) walk(dir / n, n, disk);
}

Disk make_disk() {
  Disk d;
  char pattern[] = "/tmp/tavro8-player-XXXXXX";
  d.root = mkdtemp(pattern);
  const std::vector<std::string> files = {
      "Intro.mp3",          "华语金曲/月亮代表我的心.mp3", "华语金曲/甜蜜蜜.flac", "华语金曲/小城故事.wav",
      "Live 2024/01 Opening.mp3", "Live 2024/02 Ballad.mp3",  "Live 2024/Encore/03 Finale.ape",
      "Rehearsal/take 1.wav", "Rehearsal/take 2.wav",    "Rehearsal/take 3.wav"};
  for (const std::string& f : files) {
    fs::create_directories((d.root / f).parent_path());
    // 40 s at 128 kbit/s: the stand-in plays a file as long as its size lasts.
    std::ofstream(d.root / f) << std::string(40 * 16000, '\0');
  }
  fs::create_directories(d.root / "Empty");
  walk(d.root, "ROOT", &d);
  return d;
}

// `folders` folders of `files` files each, ASCII names.
Disk make_plain_disk(int folders, int files) {
  Disk d;
  char pattern[] = "/tmp/tavro8-player-XXXXXX";
  d.root = mkdtemp(pattern);
  for (int f = 0; f < folders; ++f) {
    const fs::path dir = d.root / ("Album " + std::to_string(f));
    fs::create_directories(dir);
    for (int i = 0; i < files; ++i) std::ofstream(dir / ("Track " + std::to_string(i) + ".mp3")) << "x";
  }
  walk(d.root, "ROOT", &d);
  return d;
}

class PlayerE2eTest : public ProgramTest {
 protected:
  void TearDown() override {
    ProgramTest::TearDown();
    if (!disk_.root.empty()) fs::remove_all(disk_.root);
  }
  void start_with_disk(const char* language = "zh-cn", std::vector<std::string> program_args = {},
                       Disk disk = {}) {
    disk_ = disk.root.empty() ? make_disk() : std::move(disk);
    ProgramOptions options;
    options.sim_args = {"--media-dir", disk_.root.string()};
    options.program_args = std::move(program_args);
    options.language = language;
    ASSERT_NO_FATAL_FAILURE(start(options));
    ASSERT_NO_FATAL_FAILURE(connect_live());
    // The page picks the disk as its source only once the module has reported it; on a
    // busy machine that report can come after the full read.
    ASSERT_TRUE(session.wait_until([] { return media_state.disk_present; }, 5000)) << session.console_text();
  }
  void open_player() {
    session.click(top_bar_button(top_bar(), TOP_BAR_MEDIA));
    session.step();
    lay_out();
    ASSERT_EQ(page_current_id(), PAGE_PLAYER);
  }
  void wait_scanned() {
    ASSERT_TRUE(session.wait_until(
        [] { return media_state.disk_present && !media_scanning() && player_folder_list()->count() > 0; }, 15000))
        << session.console_text();
    lay_out();
  }
  // A real click on row `index` of a list (scrolled into view first).
  void click_row(TextList* list, int index) {
    list->make_visible(index);
    session.wait_until([list] { return list->offset() == list->target_offset(); }, 1000);
    lay_out();
    const QRect r = obj_coords(list);
    const int y = r.top() + list->content_rect().top() + list->offset() + index * list->row_height() +
                  list->row_height() / 2;
    session.click(QPoint(r.left() + r.width() / 2, y));
  }
  void click(int control) {
    lay_out();
    session.click(player_control(control));
  }
  std::string text(int control) { return player_text(control)->text().toStdString(); }
  // Picks a source by real clicks: the drop-down, then its row.
  void pick_source(int index) {
    click(PLAYER_SOURCE);
    session.step();
    auto* dd = static_cast<DropDown*>(player_control(PLAYER_SOURCE));
    ASSERT_TRUE(dd->is_open());
    const QList<Box*> rows = dd->list()->findChildren<Box*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_GT(rows.size(), index);
    lay_out();
    session.click(rows[index]);
    session.step();
    lay_out();
  }
  Disk disk_;
};

TEST_F(PlayerE2eTest, ScanFillsTheListsAndAClickedFilePlaysAfterASecond) {
  ASSERT_NO_FATAL_FAILURE(start_with_disk());
  ASSERT_NO_FATAL_FAILURE(open_player());
  ASSERT_TRUE(player_claimed());
  // Nothing plays yet, so the module's count is unknown and no scan starts: play first.
  click(PLAYER_PLAY);
  ASSERT_NO_FATAL_FAILURE(wait_scanned());
  // Every file of the disk, folder by folder in the walk's order, each folder once.
  std::vector<std::string> folders_expected;
  for (const auto& [folder, file] : disk_.files)
    if (folders_expected.empty() || folders_expected.back() != folder) folders_expected.push_back(folder);
  TextList* folders = player_folder_list();
  ASSERT_EQ(folders->count(), static_cast<int>(folders_expected.size()));
  size_t files_listed = 0;
  for (int i = 0; i < folders->count(); ++i) {
    EXPECT_EQ(folders->text(i).toStdString(), folders_expected[static_cast<size_t>(i)]);
    click_row(folders, i);
    session.step();
    files_listed += static_cast<size_t>(player_file_list()->count());
    click(PLAYER_LEAVE_FOLDER);
  }
  EXPECT_EQ(files_listed, disk_.files.size());
  EXPECT_EQ(text(PLAYER_COUNT_LABEL), std::to_string(disk_.files.size()));
  const std::string finished = "scan finished! count: " + std::to_string(disk_.files.size()) + "    err: 0\n";
  EXPECT_NE(session.console_text().find(finished), std::string::npos) << session.console_text();
  EXPECT_EQ(session.console_text().find("[INFO]"), std::string::npos) << "the media log needs -log6951 3";
  // The module's count equals the last scan's: no new scan, until refresh is pressed.
  session.run_for(1200);
  EXPECT_FALSE(media_scanning());
  EXPECT_EQ(folders->count(), static_cast<int>(folders_expected.size()));
  click(PLAYER_REFRESH);
  ASSERT_TRUE(session.wait_until([] { return media_scanning(); }, 2000));
  ASSERT_NO_FATAL_FAILURE(wait_scanned());
  EXPECT_EQ(folders->count(), static_cast<int>(folders_expected.size()));

  // Two clicks half a second apart: only the second file plays, a second after its click.
  int folder = 0;
  while (folder < folders->count() && folders->text(folder).toStdString() != "华语金曲") ++folder;
  ASSERT_LT(folder, folders->count());
  // The new scan showed the playing file's folder: back to the folders first.
  if (!player_file_list()->isHidden()) click(PLAYER_LEAVE_FOLDER);
  click_row(folders, folder);
  session.step();
  TextList* files = player_file_list();
  ASSERT_GE(files->count(), 3);
  click_row(files, 0);
  session.run_for(500);
  click_row(files, 2);
  const uint32_t second = static_cast<uint32_t>(files->value(2));
  EXPECT_EQ(player_pending_file(), second);
  session.run_for(700);
  EXPECT_EQ(player_pending_file(), second) << "still waiting its second";
  ASSERT_TRUE(session.wait_until([] { return player_pending_file() == 0; }, 1000));
  size_t index = 0;
  while (index < disk_.files.size() && disk_.files[index].first != "华语金曲") ++index;
  index += 2;  // the folder's third file
  ASSERT_TRUE(session.wait_until([&] { return text(PLAYER_NUMBER) == std::to_string(index + 1); }, 3000))
      << text(PLAYER_NUMBER);
  EXPECT_EQ(files->selected(), 2);
  ASSERT_TRUE(session.wait_until([&] { return text(PLAYER_ELAPSED) >= "00:02"; }, 4000)) << "the time runs";
  EXPECT_EQ(text(PLAYER_TOTAL), "00:40");
  EXPECT_GT(static_cast<Bar*>(player_control(PLAYER_PROGRESS))->value(), 0);
  EXPECT_TRUE(player_disc()->turning());
  EXPECT_EQ(player_disc()->tonearm(), 3600);
  EXPECT_GT(player_disc()->rotation(), 0);
  lay_out();
  EXPECT_TRUE(session.shot("player_usb"));

  // Next moves on; pause stops the clock.
  click(PLAYER_NEXT);
  const size_t after = (index + 1) % disk_.files.size() + 1;  // the walk's order wraps round
  ASSERT_TRUE(session.wait_until([&] { return text(PLAYER_NUMBER) == std::to_string(after); }, 3000));
  // A page move makes the lists the user's: they stop following the playing file.
  click(PLAYER_PAGE_DOWN);
  EXPECT_TRUE(player_browsing());
  click(PLAYER_PLAY);  // pause
  ASSERT_TRUE(session.wait_until([] { return media_state.play_state == MEDIA_PLAY_PAUSED; }, 3000));
  EXPECT_FALSE(player_disc()->turning());
  ASSERT_TRUE(session.wait_until([] { return player_disc()->tonearm() == 3400; }, 1000)) << "the arm swings back";

  // The disk is pulled: the lists empty.
  ASSERT_TRUE(session.sim_command("disk out"));
  ASSERT_TRUE(session.wait_until([] { return !media_state.disk_present; }, 3000));
  EXPECT_EQ(player_folder_list()->count(), 0);
  EXPECT_EQ(text(PLAYER_NUMBER), "0");
  EXPECT_EQ(text(PLAYER_FOLDER_LABEL), "/");
  // Plugged in again, the disk is scanned anew once the module reports its files.
  ASSERT_TRUE(session.sim_command("disk in"));
  click(PLAYER_PLAY);
  ASSERT_TRUE(session.wait_until([] { return media_scanning(); }, 3000));
  ASSERT_NO_FATAL_FAILURE(wait_scanned());
  EXPECT_EQ(player_folder_list()->count(), static_cast<int>(folders_expected.size()));
}

// Files arrive far faster than anyone reads a number: the scan box's count moves with
// the turning icon's ticks, not with every file, and ends on the number of songs found.
TEST_F(PlayerE2eTest, TheScanBoxCountsWithTheIconsTicksAndEndsOnTheSongsFound) {
  ASSERT_NO_FATAL_FAILURE(start_with_disk("zh-cn", {}, make_plain_disk(4, 30)));
  ASSERT_NO_FATAL_FAILURE(open_player());
  Box* found = player_text(PLAYER_SCAN_FOUND);
  Box* icon = player_control(PLAYER_REFRESH);
  ASSERT_NE(found, nullptr);
  struct Seen {
    int count_changes = 0;
    int icon_turns = 0;               // while the count moved
    int icon_turns_since_change = 0;  // after the last count change
  } seen;
  QString shown = found->text();
  qint64 icon_key = icon->image().cacheKey();
  session.after_step = [&] {
    const bool turned = icon->image().cacheKey() != icon_key;
    icon_key = icon->image().cacheKey();
    if (turned) ++seen.icon_turns_since_change;
    if (found->text() == shown) return;
    shown = found->text();
    if (seen.count_changes++ > 0) seen.icon_turns += seen.icon_turns_since_change;
    seen.icon_turns_since_change = 0;
  };
  click(PLAYER_PLAY);
  ASSERT_TRUE(session.wait_until([] { return media_scanning(); }, 3000));
  ASSERT_NO_FATAL_FAILURE(wait_scanned());
  session.after_step = nullptr;
  EXPECT_EQ(found->text().toStdString(), "120");
  EXPECT_EQ(player_folder_list()->count(), 4);
  // One change per tick while files came in, and the last one at the scan's end.
  EXPECT_GE(seen.count_changes, 1);
  EXPECT_LE(seen.count_changes, seen.icon_turns + 2) << seen.icon_turns << " turns of the icon";
}

TEST_F(PlayerE2eTest, AnotherClientHoldsThePlayer) {
  ASSERT_NO_FATAL_FAILURE(start_with_disk());
  ASSERT_NO_FATAL_FAILURE(open_player());
  ASSERT_TRUE(player_claimed());
  ASSERT_TRUE(session.sim_command("claim"));
  ASSERT_TRUE(session.wait_until([] { return !player_claimed(); }, 3000));
  lay_out();
  EXPECT_FALSE(player_control(PLAYER_NOTICE)->hidden());
  // The transport does nothing now.
  const int state = media_state.play_state;
  click(PLAYER_PLAY);
  session.run_for(1200);
  EXPECT_EQ(media_state.play_state, state);
  EXPECT_TRUE(session.shot("player_busy"));
  // The notice's back button still works.
  click(PLAYER_NOTICE_BACK);
  session.step();
  EXPECT_EQ(page_current_id(), PAGE_HOME_LAYER);
}

TEST_F(PlayerE2eTest, RecorderAndBluetoothPanels) {
  ASSERT_NO_FATAL_FAILURE(start_with_disk());
  ASSERT_NO_FATAL_FAILURE(open_player());
  static int lamp_changes = 0;
  lamp_changes = 0;
  player_record_lamp = [](bool) { ++lamp_changes; };
  ASSERT_NO_FATAL_FAILURE(pick_source(1));
  ASSERT_TRUE(session.wait_until([] { return media_state.mode == MEDIA_MODE_RECORDER; }, 3000));
  EXPECT_FALSE(player_control(PLAYER_RECORDER_PANEL)->hidden());
  click(PLAYER_RECORD);
  ASSERT_TRUE(session.wait_until([&] { return text(PLAYER_RECORD) == "保存"; }, 3000));
  ASSERT_TRUE(session.wait_until([&] { return text(PLAYER_RECORD_TIME) >= "00:02"; }, 5000)) << "the time runs";
  EXPECT_TRUE(session.shot("player_recorder"));
  EXPECT_GE(lamp_changes, 2) << "the recorder's lamp blinks";
  click(PLAYER_RECORD);
  ASSERT_TRUE(session.wait_until([&] { return text(PLAYER_RECORD) == "开始录音"; }, 3000));
  EXPECT_EQ(text(PLAYER_RECORD_TIME), "00:00");

  ASSERT_NO_FATAL_FAILURE(pick_source(2));
  ASSERT_TRUE(session.wait_until([&] { return text(PLAYER_BT_STATUS) == "已连接"; }, 3000));
  click(PLAYER_BT_PLAY);
  ASSERT_TRUE(session.wait_until([] { return media_state.bluetooth_playing; }, 3000));
  session.run_for(3500);  // the panel stays after the 3 s of a user's source change
  EXPECT_FALSE(player_control(PLAYER_BT_PANEL)->hidden());
  EXPECT_TRUE(session.shot("player_bluetooth"));
}

TEST_F(PlayerE2eTest, RecordingKeepsThePlayerClaimedAfterThePageIsLeft) {
  ASSERT_NO_FATAL_FAILURE(start_with_disk());
  ASSERT_NO_FATAL_FAILURE(open_player());
  ASSERT_NO_FATAL_FAILURE(pick_source(1));
  ASSERT_TRUE(session.wait_until([] { return media_state.mode == MEDIA_MODE_RECORDER; }, 3000));
  click(PLAYER_RECORD);
  ASSERT_TRUE(session.wait_until([&] { return text(PLAYER_RECORD) == "保存"; }, 3000));
  session.click(top_bar_button(top_bar(), TOP_BAR_HOME));
  session.step();
  ASSERT_NE(page_current_id(), PAGE_PLAYER);
  // Several claim periods later the recording still holds the player, here and at the device.
  session.run_for(2500);
  EXPECT_TRUE(player_claimed());
  EXPECT_EQ(sim_get(PARAM_MEDIA_IN_USE), 1);
}

TEST_F(PlayerE2eTest, PlayerInEnglishWithTheMediaLog) {
  ASSERT_NO_FATAL_FAILURE(start_with_disk("en", {"-log6951", "3"}));
  ASSERT_NO_FATAL_FAILURE(open_player());
  click(PLAYER_PLAY);
  ASSERT_NO_FATAL_FAILURE(wait_scanned());
  const std::string log = session.console_text();
  EXPECT_NE(log.find("[INFO] enter folder: ROOT\n"), std::string::npos);
  EXPECT_NE(log.find("[INFO] u-disk plugged!\n"), std::string::npos);
  EXPECT_NE(log.find("[INFO] memory leak count: 0\n"), std::string::npos);
  EXPECT_NE(log.find("[INFO] song count: " + std::to_string(disk_.files.size()) + "\n"), std::string::npos);
  click_row(player_folder_list(), 0);
  session.run_for(1500);
  lay_out();
  EXPECT_EQ(text(PLAYER_LEAVE_FOLDER), "BACK");
  EXPECT_TRUE(session.shot("player_en"));
}

}  // namespace
