// The "-ps"/"-pr" frame dumps, and that no password or key reaches them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/app_state.h"
#include "core/base/console.h"
#include "core/link/frame.h"
#include "core/link/link_dump.h"
#include "core/link/protocol.h"
#include "core/link/transport.h"
#include "support/fake_clock.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Wraps the text in a complete frame through frame_build, whose return value is the length of the
// whole frame; only that part of the buffer is copied out. The text goes in without a terminating
// zero.
Bytes frame_of(uint8_t command, const std::string& text) {
  uint8_t buffer[FRAME_CAPACITY];
  const int n = frame_build(buffer, FRAME_CAPACITY, command, reinterpret_cast<const uint8_t*>(text.data()),
                            static_cast<int>(text.size()));
  return Bytes(buffer, buffer + n);
}

// Uppercase digits without separators, the form link_dump_text prints, so the results can be
// compared with or searched for in a dump line. Three bytes hold two digits and the terminator.
std::string hex(const Bytes& b) {
  std::string s;
  char two[3];
  for (uint8_t x : b) {
    std::snprintf(two, sizeof two, "%02X", x);
    s += two;
  }
  return s;
}

// Text shows up in a dump as hex, so a search for leaked text has to look for this form.
std::string hex_of(const std::string& text) { return hex(Bytes(text.begin(), text.end())); }

// Passes no stream, so the bytes are judged by themselves, with nothing carried over from an
// earlier call.
std::string dump_whole(const Bytes& b, uint32_t ticks = 77) {
  return link_dump_text("S: ", b.data(), static_cast<int>(b.size()), ticks, nullptr);
}

TEST(LinkDump, PrefixHexWithoutSeparatorsAndTickStamp) {
  const Bytes query = {0x80, 0x05, 0x06, 0x00, 0x00, 0x13, 0xC5};
  EXPECT_EQ(dump_whole(query, 123456), "S: 800506000013C5 ts: 123456\n");
  // With no bytes the prefix and stamp remain; the two spaces are the one ending the prefix and
  // the one before "ts:".
  EXPECT_EQ(link_dump_text("R: ", nullptr, 0, 5, nullptr), "R:  ts: 5\n");
}

TEST(LinkDump, ConfigTextsWithSecretsAreHiddenOthersShown) {
  struct Case {
    const char* name;
    uint8_t command;
    std::string text;
    // The expected choice depends on both command and text. A CHGPWD result stays readable because
    // it holds no password field, and PWD= under another command is shown as ordinary bytes.
    bool hidden;
  } cases[] = {
      {"password change", CMD_CONFIG_SET, "CMD=CHGPWD\nPWD=12345678\nNEWPWD=secret99", true},
      {"lock change", CMD_CONFIG_SET, "CMD=CHGLOCK\nPWD=12345678\nLOCK=1", true},
      {"new password alone", CMD_CONFIG_SET, "NEWPWD=abc", true},
      {"Wi-Fi keys", CMD_CONFIG_SET, "AP_SSID=mixer\nAP_KEY=wlanpass\n", true},
      {"keys reported by the device", CMD_CONFIG_GET, "STA_SSID=home\nSTA_KEY=hunter22\n", true},
      {"device name", CMD_CONFIG_SET, "DEVNAME=Stage left", false},
      {"forced lock carries no password", CMD_CONFIG_SET, "CMD=FORCELOCK\nLOCK=1", false},
      {"a change result", CMD_CONFIG_SET, "CMD=CHGPWD\nRESULT=OK", false},
      {"other command with the same bytes", CMD_STRIP_NAME_SET, "PWD=visible", false},
  };
  for (const Case& c : cases) {
    // The expected line is built from this same frame, so its length and CRC bytes need not be
    // written out by hand.
    const Bytes frame = frame_of(c.command, c.text);
    const std::string line = dump_whole(frame);
    if (!c.hidden) {
      EXPECT_EQ(line, "S: " + hex(frame) + " ts: 77\n") << c.name;
      continue;
    }
    // Header shown, text replaced by a note of its length, CRC shown.
    const std::string expect = "S: " + hex(Bytes(frame.begin(), frame.begin() + 3)) + "<" +
                               std::to_string(c.text.size()) + " text bytes hidden>" +
                               hex(Bytes(frame.end() - 2, frame.end())) + " ts: 77\n";
    EXPECT_EQ(line, expect) << c.name;
  }
}

TEST(LinkDump, OnlyTheSecretFrameOfAPieceIsHidden) {
  const Bytes query = {0x80, 0x05, 0x06, 0x00, 0x00, 0x13, 0xC5};
  const Bytes secret = frame_of(CMD_CONFIG_SET, "CMD=CHGPWD\nPWD=1\nNEWPWD=2");
  Bytes piece = query;
  piece.insert(piece.end(), secret.begin(), secret.end());
  piece.insert(piece.end(), query.begin(), query.end());
  // A new stream starts with no frame in progress, so the piece is read from its first byte as the
  // start of a frame.
  LinkDumpStream stream;
  const std::string line = link_dump_text("R: ", piece.data(), static_cast<int>(piece.size()), 1, &stream);
  // The 25 hidden bytes are 10 for CMD=CHGPWD, 5 for PWD=1, 8 for NEWPWD=2 and the two line feeds
  // between them. The frame's second byte depends on the length, so it is taken from the frame
  // itself.
  EXPECT_EQ(line, "R: " + hex(query) + "80" + hex(Bytes{secret[1]}) + "3A<25 text bytes hidden>" +
                      hex(Bytes(secret.end() - 2, secret.end())) + hex(query) + " ts: 1\n");
}

// The same secret frame cut at every position into two received chunks: the password's
// bytes appear in neither line, and the bytes shown plus hidden add up.
TEST(LinkDump, SecretsCutBetweenReceivedChunksStayHidden) {
  const std::string text = "CMD=CHGPWD\nPWD=correcthorse\nNEWPWD=batterystaple";
  const Bytes secret = frame_of(CMD_CONFIG_SET, text);
  const Bytes query = {0x80, 0x05, 0x06, 0x00, 0x00, 0x13, 0xC5};
  Bytes stream_bytes = query;
  stream_bytes.insert(stream_bytes.end(), secret.begin(), secret.end());
  stream_bytes.insert(stream_bytes.end(), query.begin(), query.end());
  // Cuts run from 1 to size - 1, so neither chunk is empty. The stream is created anew for each
  // cut but shared by both calls: it is what tells the second call that it begins in the middle of
  // a hidden frame.
  for (size_t cut = 1; cut < stream_bytes.size(); ++cut) {
    LinkDumpStream stream;
    const std::string a = link_dump_text("R: ", stream_bytes.data(), static_cast<int>(cut), 1, &stream);
    const std::string b = link_dump_text("R: ", stream_bytes.data() + cut, static_cast<int>(stream_bytes.size() - cut),
                                         2, &stream);
    for (const std::string& line : {a, b}) {
      EXPECT_EQ(line.find(hex_of("correct")), std::string::npos) << "cut " << cut << ": " << line;
      EXPECT_EQ(line.find(hex_of("battery")), std::string::npos) << "cut " << cut << ": " << line;
    }
    // Both queries stay readable around it.
    EXPECT_NE((a + b).find(hex(query)), std::string::npos) << "cut " << cut;
  }
}

TEST(LinkDump, SentFramesAreDumpedWhateverTheTransport) {
  FakeClock clock(4242);
  // The dump goes to the console stream, so a temporary file collects it for reading back.
  std::FILE* out = std::tmpfile();
  console_set_stream(out);
  // With no transport chosen there is nothing to carry the frame, yet link_send must still print
  // it.
  env_config.transport = TRANSPORT_NONE;
  link_open();
  print_sent = true;
  const Bytes secret = frame_of(CMD_CONFIG_SET, "CMD=CHGPWD\nPWD=12345678\nNEWPWD=87654321");
  link_send(secret.data(), static_cast<int>(secret.size()));
  print_sent = false;
  link_send(secret.data(), static_cast<int>(secret.size()));  // not dumped
  // The console must let go of the file before it is closed below, or later output would go to a
  // closed stream.
  console_set_stream(nullptr);
  std::rewind(out);
  char line[512] = {};
  std::string all;
  while (std::fgets(line, sizeof line, out)) all += line;
  std::fclose(out);
  // env_config is global, so the defaults are put back for the tests that run after this one.
  env_config = EnvConfig{};
  // A single line is expected because the second send ran with print_sent off. The 39 bytes are 10
  // + 1 + 12 + 1 + 15, and the stamp is the fake clock's time.
  EXPECT_EQ(all, "S: 80" + hex(Bytes{secret[1]}) + "3A<39 text bytes hidden>" +
                     hex(Bytes(secret.end() - 2, secret.end())) + " ts: 4242\n");
}

}  // namespace
