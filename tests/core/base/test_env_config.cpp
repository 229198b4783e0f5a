/*
 * Checks how the program's settings are read from environment variables. The parser gets its
 * lookup as a function, so the tests fill a map and hand over fake_lookup() in place of the real
 * environment. A good set of variables fills an EnvConfig, with defaults for what is unset; a bad
 * one returns false with a reason and must leave the config as it was.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/base/env_config.h"

namespace {

std::map<std::string, std::string> g_env;

// Gives nullptr for an unset name, as getenv does. The pointer leads into the map's own string, so
// it holds until g_env is next changed.
const char* fake_lookup(const char* name) {
  auto it = g_env.find(name);
  return it == g_env.end() ? nullptr : it->second.c_str();
}

TEST(EnvConfig, DefaultsWhenNothingIsSet) {
  g_env.clear();
  EnvConfig c;
  std::string error;
  ASSERT_TRUE(env_config_parse(fake_lookup, &c, &error));
  EXPECT_EQ(c.transport, TRANSPORT_UDP);
  EXPECT_EQ(c.serial_path, SERIAL_DEFAULT_PATH);
  EXPECT_TRUE(c.scan_addresses.empty());
  EXPECT_EQ(c.device_address, 0u);
}

TEST(EnvConfig, ParsesEveryVariable) {
  g_env = {{"TAVRO8_TRANSPORT", "serial"},
           {"TAVRO8_SERIAL", "/dev/ttyUSB0"},
           {"TAVRO8_SCAN", "127.0.0.2, 127.0.0.3,10.1.2.255"},
           {"TAVRO8_DEVICE", "127.0.0.2"}};
  EnvConfig c;
  std::string error;
  ASSERT_TRUE(env_config_parse(fake_lookup, &c, &error)) << error;
  EXPECT_EQ(c.transport, TRANSPORT_SERIAL);
  EXPECT_EQ(c.serial_path, "/dev/ttyUSB0");
  EXPECT_EQ(c.scan_addresses, (std::vector<uint32_t>{0x7F000002, 0x7F000003, 0x0A0102FF}));
  EXPECT_EQ(c.device_address, 0x7F000002u);

  for (auto [text, kind] : {std::pair{"udp", TRANSPORT_UDP}, {"tcp", TRANSPORT_TCP}, {"none", TRANSPORT_NONE}}) {
    g_env = {{"TAVRO8_TRANSPORT", text}};
    ASSERT_TRUE(env_config_parse(fake_lookup, &c, &error));
    EXPECT_EQ(c.transport, kind);
  }
  // 0.5 and 4 are the limits themselves and both pass; blanks around the number are ignored.
  for (auto [text, scale] : {std::pair{"1.5", 1.5}, {" 2 ", 2.0}, {"0.5", 0.5}, {"4", 4.0}, {"1.25", 1.25}}) {
    g_env = {{"TAVRO8_SCALE", text}};
    ASSERT_TRUE(env_config_parse(fake_lookup, &c, &error)) << error;
    EXPECT_EQ(c.scale, scale) << text;
  }
  g_env = {{"TAVRO8_TRANSPORT", ""}, {"TAVRO8_SCAN", ""}, {"TAVRO8_SCALE", ""}};  // empty counts as unset
  ASSERT_TRUE(env_config_parse(fake_lookup, &c, &error));
  // c still held transport none and scale 1.25 from the loops above, so these checks also show
  // that a parse puts unset values back to their defaults.
  EXPECT_EQ(c.transport, TRANSPORT_UDP);
  EXPECT_TRUE(c.scan_addresses.empty());
  EXPECT_EQ(c.scale, 0.0);
}

TEST(EnvConfig, BadValuesAreRefusedWithTheReasonAndLeaveTheConfigAlone) {
  struct Case {
    const char* name;
    const char* value;
    // Text the error must contain, such as the variable's name, the refused value or the accepted
    // choices.
    const char* mention;
  } cases[] = {
      {"TAVRO8_TRANSPORT", "UDP", "use udp, tcp, serial or none"},
      {"TAVRO8_TRANSPORT", "bluetooth", "bluetooth"},
      {"TAVRO8_SCAN", "127.0.0.1,,127.0.0.2", "''"},
      {"TAVRO8_SCAN", "localhost", "'localhost' is not an IPv4 address"},
      {"TAVRO8_SCAN", "127.0.0.256", "127.0.0.256"},
      {"TAVRO8_DEVICE", "1.2.3", "TAVRO8_DEVICE"},
      {"TAVRO8_DEVICE", "0.0.0.0", "TAVRO8_DEVICE"},
      {"TAVRO8_SCALE", "1,5", "use a number from 0.5 to 4"},
      {"TAVRO8_SCALE", "0", "TAVRO8_SCALE='0'"},
      {"TAVRO8_SCALE", "5", "TAVRO8_SCALE='5'"},
      {"TAVRO8_SCALE", "-2", "TAVRO8_SCALE"},
      {"TAVRO8_SCALE", "1.5x", "TAVRO8_SCALE"},
      {"TAVRO8_SCALE", "1.2.3", "TAVRO8_SCALE"},
      {"TAVRO8_SCALE", "nan", "TAVRO8_SCALE"},
      {"TAVRO8_SCALE", "1e0", "TAVRO8_SCALE"},
      {"TAVRO8_SCALE", ".", "TAVRO8_SCALE"},
  };
  for (const Case& c : cases) {
    g_env = {{c.name, c.value}};
    EnvConfig config;
    // A marker no variable sets here: if the parser reset or partly filled the config before
    // refusing, it would be gone.
    config.serial_path = "untouched";
    std::string error;
    EXPECT_FALSE(env_config_parse(fake_lookup, &config, &error)) << c.value;
    EXPECT_NE(error.find(c.mention), std::string::npos) << error;
    EXPECT_EQ(config.serial_path, "untouched");
  }
}

}  // namespace
