// The bridge's command line and its list of allowed senders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/osc_allow.h"
#include "bridge/osc_options.h"

namespace {

uint32_t ip(const char* text) {
  uint32_t a = 0;
  env_parse_ipv4(text, &a);
  return a;
}

TEST(OscAllowTest, AddressesAndBlocks) {
  std::vector<OscAllowBlock> allowed;
  std::string error;
  ASSERT_TRUE(osc_allow_parse("127.0.0.1,192.168.1.0/24,10.1.2.3/8", &allowed, &error)) << error;
  struct Case {
    const char* sender;
    bool allowed;
  };
  const Case cases[] = {
      {"127.0.0.1", true},  {"127.0.0.2", false},   {"192.168.1.0", true}, {"192.168.1.255", true},
      {"192.168.2.1", false}, {"10.255.0.1", true}, {"11.0.0.1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(osc_allow_has(allowed, ip(c.sender)), c.allowed) << c.sender;
  // A prefix of 0 leaves no bits to compare, so any sender matches.
  ASSERT_TRUE(osc_allow_parse("0.0.0.0/0", &allowed, &error));
  EXPECT_TRUE(osc_allow_has(allowed, ip("8.8.8.8")));
  EXPECT_TRUE(osc_allow_has({}, ip("8.8.8.8"))) << "no list: the listening address decides";
  for (const char* bad : {"", "abc", "1.2.3", "1.2.3.4/", "1.2.3.4/33", "1.2.3.4/-1", "1.2.3.4/1x", "1.2.3.4,",
                          ",1.2.3.4", "1.2.3.4/ 8"}) {
    // Each bad list gets its own copy, so one that did alter it could not affect the next.
    std::vector<OscAllowBlock> kept = allowed;
    EXPECT_FALSE(osc_allow_parse(bad, &kept, &error)) << bad;
    EXPECT_EQ(kept.size(), allowed.size()) << "a refused list leaves the old one";
  }
}

// Puts a program name in front, as argv[0] is in a real call. args is taken by value, so the
// insertion leaves the caller's list as it was.
bool parse(std::vector<const char*> args, OscOptions* options, std::string* error) {
  args.insert(args.begin(), "tavro8-osc");
  return osc_options_parse(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(OscOptionsTest, DefaultsAndValues) {
  OscOptions o;
  std::string error;
  ASSERT_TRUE(parse({}, &o, &error));
  EXPECT_EQ(o.transport, TRANSPORT_UDP);
  EXPECT_EQ(o.listen_address, ip("127.0.0.1"));
  EXPECT_EQ(o.listen_port, 9086);
  EXPECT_TRUE(o.allow.empty());
  EXPECT_EQ(o.device, 0u);

  ASSERT_TRUE(parse({"--device", "127.0.0.2", "--listen", "0.0.0.0:9000", "--allow", "10.0.0.0/8", "--print-map"}, &o,
                    &error))
      << error;
  EXPECT_EQ(o.device, ip("127.0.0.2"));
  EXPECT_EQ(o.listen_address, 0u);
  EXPECT_EQ(o.listen_port, 9000);
  EXPECT_EQ(o.allow.size(), 1u);
  EXPECT_TRUE(o.print_map);

  // The same options object is parsed into again. The device set by the previous line does not
  // clash with --scan; the two are refused when given on one line.
  ASSERT_TRUE(parse({"--scan", "127.0.0.2,127.0.0.3"}, &o, &error));
  EXPECT_EQ(o.scan, (std::vector<uint32_t>{ip("127.0.0.2"), ip("127.0.0.3")}));
  ASSERT_TRUE(parse({"--transport", "tcp"}, &o, &error));
  EXPECT_EQ(o.transport, TRANSPORT_TCP);
}

TEST(OscOptionsTest, RefusedLines) {
  // Ports must lie in 1..65535, and --listen needs both a numeric address and a port. The two
  // longer lines hold options that are valid alone but not together.
  const std::vector<std::vector<const char*>> lines = {
      {"--device"},
      {"--device", "mixer"},
      {"--device", "0.0.0.0"},
      {"--scan", "127.0.0.2,"},
      {"--transport", "serial"},
      {"--listen", "127.0.0.1"},
      {"--listen", "127.0.0.1:0"},
      {"--listen", "127.0.0.1:65536"},
      {"--listen", "localhost:9086"},
      {"--allow", "10.0.0.0/40"},
      {"--device", "127.0.0.2", "--scan", "127.0.0.2"},
      {"--transport", "tcp", "--device", "127.0.0.2"},
      {"--verbose"},
  };
  for (const auto& line : lines) {
    OscOptions o;
    std::string error;
    EXPECT_FALSE(parse(line, &o, &error)) << line[0];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
