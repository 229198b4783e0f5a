// tavro8-scene as a process on scene files written by the core: show and diff list the
// changed rows, json gives the plain text back, pack makes a file the program reads, and
// damaged or foreign files end with status 1 and a reason.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/model/defaults.h"
#include "core/model/param_ids.h"
#include "core/tools/scene_file.h"
#include "core/tools/scene_io.h"

namespace {

// status is the exit code from 0 to 255, or -1 when the command could not be started or did not
// exit normally, so such a failure can't pass for an expected 0 or 1.
struct ToolRun {
  int status;
  std::string out;  // stdout and stderr
};

// The shell started by popen splits args at spaces and obeys redirections in it, so paths must
// hold no spaces or shell characters, and a caller may send the output to a file.
ToolRun run(const std::string& args) {
  const std::string command = std::string(TAVRO8_SCENE_BINARY) + " " + args + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  ToolRun r{-1, {}};
  if (!p) return r;
  char buf[4096];
  // All output is read before pclose, which waits for the process: a tool with more output than
  // the pipe holds could not finish otherwise.
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

class SceneToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's
    // directories; TearDown empties it for the next test.
    dir = std::filesystem::temp_directory_path() / ("scene_tool_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    defaults_init();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // A failed write is only recorded and the path still returned, so the tool's complaint about
  // that file may follow in the same log.
  std::string write(const char* name, const SceneContents& scene, int num) {
    const std::string path = (dir / name).string();
    EXPECT_EQ(scene_file_write(path, scene_document_build(num, scene)).status, SCENE_IO_OK);
    return path;
  }
  // Zeroing first leaves all strip texts empty, so a row in the report comes only from what a test
  // changes afterwards.
  std::unique_ptr<SceneContents> factory() {
    auto s = std::make_unique<SceneContents>();
    std::memset(s.get(), 0, sizeof(SceneContents));
    std::memcpy(s->values, defaults_table(), sizeof s->values);
    std::strcpy(s->name, "Mode 1");
    return s;
  }
  std::filesystem::path dir;
};

TEST_F(SceneToolTest, ShowAndDiffListTheChangedRows) {
  auto a = factory();
  auto b = factory();
  std::strcpy(b->name, "Late Show");
  std::strcpy(b->texts[2], "Snare");
  // Flipping the lowest bit changes the value whatever its default is, so the row is sure to be
  // listed.
  b->values[input_param(2, 1)] ^= 1;  // one input setting
  b->values[output_param(1, 5)] += 7;
  const std::string fa = write("a.scn", *a, 1), fb = write("b.scn", *b, 2);

  ToolRun r = run("show " + fa);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "name: Mode 1\n");  // nothing differs from the factory state

  r = run("show " + fb);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("name: Late Show\n"), std::string::npos);
  EXPECT_NE(r.out.find("strip 2: Snare\n"), std::string::npos);
  // Channels count from 0 in the model and from 1 in the report, so index 2 reads CH3 and output 1
  // below reads AUX2; slots and strip numbers are printed unshifted.
  EXPECT_NE(r.out.find("CH3  slot 1  (id " + std::to_string(input_param(2, 1)) + ")"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("AUX2  slot 5  (id " + std::to_string(output_param(1, 5)) + ")"), std::string::npos) << r.out;

  r = run("diff " + fa + " " + fb);
  EXPECT_EQ(r.status, 0);
  int lines = 0;
  for (char c : r.out) lines += c == '\n';
  EXPECT_EQ(lines, 4) << r.out;  // name, strip 2, two values
  EXPECT_NE(r.out.find("name: Mode 1 -> Late Show"), std::string::npos);
  // The two spaces are right: the old name between them is empty.
  EXPECT_NE(r.out.find("strip 2:  -> Snare"), std::string::npos);

  // json and pack round trip to an identical file.
  r = run("json " + fb + " > " + (dir / "b.json").string());
  // The redirection in args precedes run()'s own 2>&1, so both streams land in b.json and r.out
  // stays empty.
  EXPECT_EQ(r.status, 0);
  r = run("pack " + (dir / "b.json").string() + " " + (dir / "c.scn").string());
  EXPECT_EQ(r.status, 0) << r.out;
  // stderr is captured too, so an error message from diff would also fail this comparison.
  EXPECT_EQ(run("diff " + fb + " " + (dir / "c.scn").string()).out, "");
}

TEST_F(SceneToolTest, DamagedForeignAndWrongUseEndWithStatusOne) {
  auto a = factory();
  const std::string good = write("a.scn", *a, 1);
  const SceneLoaded text = scene_file_read(good);
  std::string foreign = text.text;
  // The replacement has the same length. Were the text not found, replace would throw
  // std::out_of_range and fail the test rather than leave the file unchanged.
  foreign.replace(foreign.find("0xE002"), 6, "0xE003");
  ASSERT_EQ(scene_file_write((dir / "foreign.scn").string(), foreign).status, SCENE_IO_OK);
  std::filesystem::copy_file(good, dir / "short.scn");
  // This cuts the tail only while a scene file is longer than 1000 bytes; a shorter one would be
  // padded with zeros instead.
  std::filesystem::resize_file(dir / "short.scn", 1000);
  struct Case {
    std::string args;
    const char* says;
  } cases[] = {
      {"show " + (dir / "short.scn").string(), "damaged"},
      {"show " + (dir / "foreign.scn").string(), "another device"},
      {"show " + (dir / "none.scn").string(), "cannot read"},
      {"diff " + good + " " + (dir / "short.scn").string(), "damaged"},
      {"frobnicate", "usage"},
      {"", "usage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun r = run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
  const ToolRun help = run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("tavro8-scene show FILE"), std::string::npos);
}

// Names are printed with their control characters escaped, so that a crafted file cannot
// send escape sequences to the terminal or fake lines of the report; Chinese stays as it is.
TEST_F(SceneToolTest, ShowAndDiffEscapeControlCharactersInNames) {
  auto a = factory();
  auto b = factory();
  std::strcpy(b->name, "\x1b]0;owned\x07Show");
  // Printed raw, the newline would start a second, false strip row. Escaped as \x0a, it keeps the
  // whole name on the row of strip 3.
  std::strcpy(b->texts[3], "鼓\x1b[2J\nstrip 4: fake");
  const std::string fa = write("a.scn", *a, 1), fb = write("b.scn", *b, 2);
  for (const std::string& args : {"show " + fb, "diff " + fa + " " + fb}) {
    SCOPED_TRACE(args);
    const ToolRun r = run(args);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\x07'), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\\x1b]0;owned\\x07Show\n"), std::string::npos) << r.out;
    // diff puts the old, empty name and an arrow before the new one, so its row starts "strip 3:
    // -> " where show has "strip 3: ".
    EXPECT_NE(r.out.find("strip 3: " + std::string(args[0] == 'd' ? " -> " : "") + "鼓\\x1b[2J\\x0astrip 4: fake\n"),
              std::string::npos)
        << r.out;
  }
}

}  // namespace
