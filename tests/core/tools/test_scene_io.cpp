/*
 * Exercises reading and writing scene files on a real file system, each test in a temporary folder
 * of its own. Direct calls to scene_file_write and scene_file_read cover the scrambled contents,
 * failures and size limit; the last test runs the same work through the background start calls and
 * polls for the results. Several tests change process or folder state (permissions, a file size
 * limit, a signal handler) and must put it back before they end.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/tools/scene_file.h"
#include "core/tools/scene_io.h"

namespace {

class SceneIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char templ[] = "/tmp/scene_io_XXXXXX";
    ASSERT_TRUE(mkdtemp(templ));
    dir = templ;
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
  // Reads the raw bytes without unscrambling, to see what really is on the disk.
  static std::string contents(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  std::string dir;
};

TEST_F(SceneIoTest, WrittenScrambledReadBackAndNothingLeftBehind) {
  const std::string path = dir + "/show.scn";
  const std::string text = "{\"code\":\"0xE002\"}";
  ASSERT_EQ(scene_file_write(path, text).status, SCENE_IO_OK);
  const std::string raw = contents(path);
  ASSERT_EQ(raw.size(), text.size());
  EXPECT_NE(raw, text);
  const SceneLoaded back = scene_file_read(path);
  EXPECT_EQ(back.status, SCENE_IO_OK);
  EXPECT_EQ(back.text, text);
  // Only the file itself in the folder: the temporary file was renamed.
  EXPECT_EQ(std::system(("test $(ls -A " + dir + " | wc -l) -eq 1").c_str()), 0);
}

TEST_F(SceneIoTest, AFailedWriteReportsAndKeepsTheExistingFile) {
  const std::string kept = dir + "/kept.scn";
  ASSERT_EQ(scene_file_write(kept, "old scene").status, SCENE_IO_OK);
  const std::string before = contents(kept);
  // Only the folder loses its write permission; kept itself stays writable. The write is still
  // expected to fail, because the new contents first need a temporary file in that folder.
  ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
  const bool root = ::geteuid() == 0;  // root writes anyway; the folder case still fails
  struct Case {
    std::string path;
    bool fails;
  } cases[] = {
      {kept, !root},
      {dir, true},                       // a folder
      {dir + "/missing/x.scn", true},    // no such folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const SceneSaved r = scene_file_write(c.path, "new scene");
    EXPECT_EQ(r.status == SCENE_IO_UNWRITABLE, c.fails);
    if (c.fails) {
      EXPECT_FALSE(r.reason.empty());
    }
  }
  // Without write permission on the folder, TearDown could not delete the files in it.
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  // Root ignores the permission bits, so for root the file now holds the new scene and there is
  // nothing to compare.
  if (!root) {
    EXPECT_EQ(contents(kept), before);
  }
}

TEST_F(SceneIoTest, ADiskThatFillsUpMidWriteLeavesTheExistingSceneWhole) {
  const std::string kept = dir + "/kept.scn";
  ASSERT_EQ(scene_file_write(kept, "old scene").status, SCENE_IO_OK);
  // A file size limit fails the write part way, as a full disk would (root included).
  struct rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // By default SIGXFSZ ends the process; ignored, the write past the limit returns an error
  // instead.
  void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  // Only the soft limit is lowered, since an unprivileged process may raise it again up to the
  // hard limit.
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const SceneSaved r = scene_file_write(kept, std::string(4096, 'n'));
  // The limit holds for every file the process writes, so it is lifted before any check can
  // produce output.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(r.status, SCENE_IO_UNWRITABLE);
  EXPECT_NE(r.reason.find("cannot write"), std::string::npos) << r.reason;
  EXPECT_EQ(scene_file_read(kept).text, "old scene");
  EXPECT_EQ(std::system(("test $(ls -A " + dir + " | wc -l) -eq 1").c_str()), 0);  // no temporary left
}

TEST_F(SceneIoTest, LargeMissingAndFolderRefusedWhenRead) {
  const std::string big = dir + "/big.scn";
  {
    // The inner block closes the stream, which flushes the one byte too many before the file is
    // read.
    std::ofstream f(big, std::ios::binary);
    f << std::string(SCENE_FILE_MAX_BYTES + 1, 'x');
  }
  EXPECT_EQ(scene_file_read(big).status, SCENE_IO_TOO_LARGE);
  EXPECT_EQ(scene_file_read(dir + "/none.scn").status, SCENE_IO_UNREADABLE);
  EXPECT_EQ(scene_file_read(dir).status, SCENE_IO_UNREADABLE);
}

TEST_F(SceneIoTest, WorkersDeliverThroughTheSlotOnce) {
  const std::string path = dir + "/w.scn";
  scene_save_start(path, "{\"a\":1}");
  std::unique_ptr<SceneSaved> saved;
  // Polls for at least two seconds with 1 ms pauses, so a worker that never delivers fails the
  // test instead of hanging it.
  for (int i = 0; i < 2000 && !saved; ++i) {
    saved = scene_save_take();
    if (!saved) usleep(1000);
  }
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->status, SCENE_IO_OK);
  // Taking hands the result over to the caller, so a second take finds the slot empty.
  EXPECT_FALSE(scene_save_take());
  scene_load_start(path);
  std::unique_ptr<SceneLoaded> loaded;
  for (int i = 0; i < 2000 && !loaded; ++i) {
    loaded = scene_load_take();
    if (!loaded) usleep(1000);
  }
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->text, "{\"a\":1}");
  EXPECT_FALSE(scene_load_take());
}

}  // namespace
