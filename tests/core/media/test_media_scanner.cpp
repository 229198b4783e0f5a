#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/media/media_commands.h"
#include "support/media_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Events = std::vector<std::string>;

// A USB disk that answers the scanner's requests one item at a time, as the module does.
// Folder f has the id 0x100 + f; folder 0 is the root (id 0).
struct FakeDisk {
  struct Entry {
    bool file;
    uint32_t id;  // a file's id, or the folder's index
    std::string name;
  };
  std::vector<std::vector<Entry>> folders;
  std::vector<uint32_t> listed;  // folder ids in the order they were listed
  int current = -1;
  bool silent = false;

  static uint32_t folder_id(int index) { return index == 0 ? 0 : 0x100u + static_cast<uint32_t>(index); }

  // Answers every request sent since the last call.
  void answer(const std::vector<Bytes>& commands) {
    for (const Bytes& c : commands) {
      if (c.size() == 9 && c[6] == 0x02) {
        const uint32_t id = static_cast<uint32_t>(c[1]) << 24 | static_cast<uint32_t>(c[0]) << 16 |
                            static_cast<uint32_t>(c[4]) << 8 | c[3];
        listed.push_back(id);
        current = id == 0 ? 0 : static_cast<int>(id - 0x100);
        if (!silent) send_item(0);
      } else if (c.size() == 6 && c[3] == 0x08) {
        if (!silent) send_item(c[0] | c[1] << 8);
      }
    }
  }

  void send_item(int n) {
    const auto& items = folders[static_cast<size_t>(current)];
    Bytes p(MEDIA_PACKET_MAX);
    int length = 0;
    if (items.empty()) {
      length = media_packet_build(p.data(), MEDIA_KIND_EMPTY, 0, MEDIA_ITEM_LAST, 0, nullptr, 0);
    } else {
      if (n >= static_cast<int>(items.size())) return;
      const Entry& e = items[static_cast<size_t>(n)];
      uint8_t flags = e.file ? MEDIA_ITEM_FILE : 0;
      if (n + 1 == static_cast<int>(items.size())) flags |= MEDIA_ITEM_LAST;
      const uint32_t id = e.file ? e.id : folder_id(static_cast<int>(e.id));
      length = media_packet_build(p.data(), 1, static_cast<uint16_t>(n), flags, id,
                                  reinterpret_cast<const uint8_t*>(e.name.data()), static_cast<int>(e.name.size()));
    }
    p.resize(static_cast<size_t>(length));
    MediaTest::feed_stream(p);
  }
};

class MediaScanTest : public MediaTest {
 protected:
  // Lets the disk answer until the scan ends (or `passes` pump passes went by).
  void run(int passes = 10000) {
    for (int i = 0; i < passes && media_scanning(); ++i) {
      disk_.answer(sent_commands());
      media_poll();
      clock_.advance(1);
    }
  }
  std::vector<std::string> files() {
    std::vector<std::string> out;
    for (const std::string& e : events())
      if (e.rfind("file ", 0) == 0) out.push_back(e);
    return out;
  }
  FakeDisk disk_;
};

TEST_F(MediaScanTest, FoldersOfFoldersAreWalkedDepthFirstAndFreed) {
  // ROOT: A (A1 (A1a), A2), B (empty), C (C1)
  disk_.folders = {
      {{false, 1, "A"}, {false, 2, "B"}, {false, 3, "C"}},
      {{false, 4, "A1"}, {false, 5, "A2"}},
      {},
      {{false, 6, "C1"}},
      {{false, 7, "A1a"}},
      {},
      {},
      {},
  };
  media_scan_start();
  run();
  EXPECT_EQ(disk_.listed, (std::vector<uint32_t>{0, 0x101, 0x104, 0x107, 0x105, 0x102, 0x103, 0x106}));
  EXPECT_EQ(take_events(), (Events{"finished 0 0"}));
  EXPECT_EQ(media_scanner.nodes, 0);
  const std::string log = console_.text();
  EXPECT_NE(log.find("[INFO] memory leak count: 0\n"), std::string::npos);
  for (const char* name : {"ROOT", "A", "A1", "A1a", "A2", "B", "C", "C1"}) {
    const std::string enter = std::string("[INFO] enter folder: ") + name + "\n";
    const size_t at = log.find(enter);
    EXPECT_NE(at, std::string::npos) << name;
    EXPECT_EQ(log.find(enter, at + 1), std::string::npos) << name << " entered twice";
  }
}

TEST_F(MediaScanTest, FilesAreReportedPerFolderInOrder) {
  // ROOT: x.mp3, D (y.wav, E (z.flac)), w.mp3 — a folder's first file comes after a folder.
  disk_.folders = {
      {{true, 11, "x.mp3"}, {false, 1, "D"}, {true, 12, "w.mp3"}},
      {{false, 2, "E"}, {true, 13, "y.wav"}},
      {{true, 14, "z.flac"}},
  };
  media_scan_start();
  run();
  EXPECT_EQ(files(), (Events{"file ROOT/x.mp3 11 0 1", "file ROOT/w.mp3 12 2 0", "file D/y.wav 13 1 1",
                             "file E/z.flac 14 0 1"}));
  EXPECT_EQ(take_events().back(), "finished 4 0");
  EXPECT_EQ(media_scanner.nodes, 0);
}

TEST_F(MediaScanTest, EmptyDiskFinishesAfterTheWait) {
  disk_.folders = {{}};
  media_scan_start();
  disk_.answer(sent_commands());
  media_poll();
  EXPECT_TRUE(media_scanning());
  clock_.advance(100);
  media_poll();
  EXPECT_TRUE(media_scanning()) << "waits more than 100 ms";
  clock_.advance(1);
  media_poll();
  EXPECT_FALSE(media_scanning());
  EXPECT_EQ(take_events(), (Events{"finished 0 0"}));
}

TEST_F(MediaScanTest, DiskPulledDuringScanStopsIt) {
  MediaCallbacks c = recording_callbacks();
  c.on_disk_pulled = [] {
    events().push_back("disk out");
    media_scan_stop();  // as the player page does
  };
  media_register(c);
  disk_.folders = {{{false, 1, "A"}, {true, 10, "a.mp3"}}, {{true, 11, "b.mp3"}, {true, 12, "c.mp3"}}};
  feed(status({2, 2, 1}));
  take_events();
  media_scan_start();
  run(3);
  ASSERT_TRUE(media_scanning());
  feed(status({0, 2, 1}));
  EXPECT_FALSE(media_scanning());
  const Events e = take_events();
  const auto out = std::find(e.begin(), e.end(), "disk out");
  ASSERT_TRUE(out != e.end() && out + 1 != e.end());
  EXPECT_EQ(out[1], "finished 2 1") << "the two files of the root came before the pull";
  EXPECT_EQ(media_scanner.nodes, 0);
  media_scan_stop();
  EXPECT_EQ(take_events(), (Events{})) << "a second stop reports nothing";
}

TEST_F(MediaScanTest, SilentDiskIsAskedTenTimesMore) {
  disk_.folders = {{{true, 1, "a.mp3"}, {true, 2, "b.mp3"}}};
  media_scan_start();
  disk_.answer(sent_commands());
  media_poll();
  disk_.silent = true;  // the first item came; the query for the second goes unanswered
  ASSERT_EQ(sent_commands().size(), 1u);
  std::vector<Bytes> requests;
  for (int i = 0; i < 30 && media_scanning(); ++i) {
    clock_.advance(2000);
    media_poll();
    for (auto& c : sent_commands()) requests.push_back(c);
    clock_.advance(1);
    media_poll();
    for (auto& c : sent_commands()) requests.push_back(c);
  }
  EXPECT_FALSE(media_scanning());
  ASSERT_EQ(requests.size(), 10u);
  for (const Bytes& r : requests) EXPECT_EQ(r, (Bytes{0x01, 0x00, 0xD1, 0x08, 0x00, 0xD0}));
  EXPECT_EQ(take_events().back(), "finished 1 2");
  EXPECT_NE(console_.text().find("[INFO] #### retry read item ####"), std::string::npos);
}

TEST_F(MediaScanTest, UserCommandDefersRetries) {
  disk_.folders = {{{true, 1, "a.mp3"}}};
  disk_.silent = true;
  media_scan_start();
  sent_commands();
  clock_.advance(1500);
  media_transport(MEDIA_PLAY);
  sent_commands();
  clock_.advance(1000);  // the request is 2.5 s old, the play command 1 s
  media_poll();
  EXPECT_TRUE(sent_commands().empty());
  clock_.advance(1000);
  media_poll();  // the quiet time ends on this pass: the stream is read, no retry yet
  media_poll();
  const auto retry = sent_commands();
  ASSERT_EQ(retry.size(), 1u);
  EXPECT_EQ(retry[0][6], 0x02) << "the folder is listed again";
}

TEST_F(MediaScanTest, AnswerJustAfterTheRetryTimeIsTakenNotAskedForAgain) {
  // ROOT: A (a.mp3), x.mp3. The answer for x.mp3 comes 2001 ms after its query, in the
  // same pass that would resend it: asked again, the module's second answer would be
  // taken as A's first file.
  disk_.folders = {{{false, 1, "A"}, {true, 11, "x.mp3"}}, {{true, 12, "a.mp3"}}};
  media_scan_start();
  disk_.answer(sent_commands());
  media_poll();
  const auto query = sent_commands();
  ASSERT_EQ(query.size(), 1u);
  clock_.advance(2001);
  disk_.answer(query);
  media_poll();
  const auto next = sent_commands();
  ASSERT_EQ(next.size(), 1u) << "no resend, only the listing of A";
  EXPECT_EQ(next[0][6], 0x02);
  disk_.answer(next);
  run();
  EXPECT_EQ(files(), (Events{"file ROOT/x.mp3 11 1 1", "file A/a.mp3 12 0 1"}));
  EXPECT_EQ(take_events().back(), "finished 2 0");
  EXPECT_EQ(console_.text().find("retry"), std::string::npos);
}

TEST_F(MediaScanTest, OutOfNodesEndsWithReasonThree) {
  media_scan_set_alloc([]() -> MediaNode* {
    static int left = 0;
    if (media_scanner.nodes == 0) left = 2;  // a new scan: the root and one folder
    return left-- > 0 ? new MediaNode : nullptr;
  });
  disk_.folders = {{{false, 1, "A"}, {false, 2, "B"}}, {}, {}};
  media_scan_start();
  run();
  EXPECT_EQ(take_events(), (Events{"finished 0 3"}));
  EXPECT_EQ(media_scanner.nodes, 0);
  EXPECT_NE(console_.text().find("[ERROR] alloc node fail!"), std::string::npos);
}

TEST_F(MediaScanTest, SecondStartIsRefused) {
  disk_.folders = {{{true, 1, "a.mp3"}}};
  media_scan_start();
  sent_commands();
  media_scan_start();
  EXPECT_TRUE(sent_commands().empty());
  EXPECT_NE(console_.text().find("[WARNING] scanner is working!"), std::string::npos);
  run();
  EXPECT_EQ(files(), (Events{"file ROOT/a.mp3 1 0 1"}));
  EXPECT_EQ(take_events().back(), "finished 1 0");
}

}  // namespace
