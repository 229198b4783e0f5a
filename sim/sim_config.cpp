/*
 * Answers the key=value configuration requests of clients from two stores: g_settings with
 * g_password here, and sim_device for the name and the panel lock. A query or a change runs its
 * text through config_text_each, and the callback gathers the accepted lines in a Reply that goes
 * out as one frame. A text with a CMD line takes the other path, through command_ok.
 * sim_config_reset must run before anything is asked, since it fills the settings and takes the
 * password from the parsed options.
 */
#include "sim/sim_config.h"

#include <cstring>
#include <map>

#include "core/link/config_text.h"
#include "core/link/frame.h"
#include "core/link/protocol.h"
#include "sim/sim_device.h"
#include "sim/sim_push.h"
#include "sim/sim_state.h"
#include "sim/sim_wifi.h"

namespace {

constexpr size_t KEY_MAX = 31;
constexpr size_t VALUE_MAX = 63;
constexpr size_t PASSWORD_MAX = 8;  // what a new password may have, as the device's own panel allows

struct Setting {
  const char* key;
  const char* factory;
  bool writable;
};

// Settings the device keeps, with believable factory values. DEVNAME, FW_VER, FW_BUILD and
// WIFI_STATE are answered apart (device name, firmware, and a state derived from the others).
constexpr Setting SETTINGS[] = {
    {"ETH_DHCP", "on", true},
    {"ETH_IP", "192.168.1.120", true},
    {"ETH_NETMASK", "255.255.255.0", true},
    {"ETH_GATEWAY", "192.168.1.1", true},
    {"ETH_DNS", "192.168.1.1", true},
    {"AP_SSID", "TAVRO8-5A3C", true},
    {"AP_KEY", "tavro8ap", true},
    {"STA_SSID", "", true},
    {"STA_KEY", "", true},
    {"APIP", "192.168.4.1", false},
    {"DOMAIN", "tavro8.local", false},
    {"WIFI_MODE", "ap", true},
    {"WIFI_DHCP", "on", true},
    {"WIFI_IP", "0.0.0.0", true},
    {"WIFI_NETMASK", "0.0.0.0", true},
    {"WIFI_GATEWAY", "0.0.0.0", true},
    {"WIFI_DNS", "8.8.8.8", true},
};

// Holds one entry for each SETTINGS row after sim_config_reset; operator[] on an absent key would
// insert an empty value.
std::map<std::string, std::string> g_settings;
std::string g_password;

const Setting* setting_of(const std::string& key) {
  for (const Setting& s : SETTINGS)
    if (key == s.key) return &s;
  return nullptr;
}

// The station is up when it is configured for a network that is in range.
const char* wifi_state() {
  return g_settings["WIFI_MODE"] == "sta" && sim_wifi_visible(g_settings["STA_SSID"]) ? "up" : "down";
}

// Leaves value alone and returns false for an unknown key. STA_KEY has a row in SETTINGS, so its
// test must stay ahead of the setting_of branch, or the stored key would be returned.
bool known(const std::string& key, std::string* value) {
  if (key == "DEVNAME")
    *value = sim_device.name;
  else if (key == "FW_VER")
    *value = SIM_FIRMWARE_VERSION;
  else if (key == "FW_BUILD")
    *value = "20250606";
  else if (key == "WIFI_STATE")
    *value = wifi_state();
  else if (key == "STA_KEY")
    *value = "";  // the station key is never read back
  else if (setting_of(key))
    *value = g_settings[key];
  else
    return false;
  return true;
}

// Lines "KEY=VALUE" joined by "\n", as many as one frame carries.
struct Reply {
  std::string text;
  // A line that does not fit, its separator counted, is dropped whole; a shorter one after it may
  // still go in.
  void add(const std::string& key, const std::string& value) {
    const std::string line = (text.empty() ? "" : "\n") + key + "=" + value;
    if (text.size() + line.size() <= static_cast<size_t>(FRAME_MAX_PAYLOAD)) text += line;
  }
  void send_later(SimClient* to, uint8_t command, uint32_t delay_ms) const {
    sim_reply_later(to, command, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()),
                    delay_ms);
  }
  // With no line gathered nothing is sent, so a query naming only unknown keys gets no answer.
  void send(SimClient* to, uint8_t command) const {
    if (!text.empty())
      sim_reply(to, command, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
  }
};

std::string find(const char* text, const char* key) {
  char value[VALUE_MAX + 1] = "";
  return config_text_find(text, key, KEY_MAX, VALUE_MAX, value, sizeof value) ? value : std::string();
}

// Tells a missing key from an empty value; find gives an empty string for both.
bool has(const char* text, const char* key) {
  char value[VALUE_MAX + 1];
  return config_text_find(text, key, KEY_MAX, VALUE_MAX, value, sizeof value);
}

bool lock_word(const std::string& word, uint16_t* lock) {
  if (word != "ON" && word != "OFF") return false;
  *lock = word == "ON" ? 1 : 0;
  return true;
}

// The requester asks for the lock state itself; the other clients get it pushed.
void set_lock(uint16_t lock, SimClient* from) {
  // The store returns true only on a change, so setting the lock to its present state pushes
  // nothing.
  if (sim_device_store(PARAM_PANEL_LOCK, lock)) sim_push({{PARAM_PANEL_LOCK, lock}}, from);
}

bool command_ok(const std::string& word, const char* text, SimClient* from) {
  uint16_t lock = 0;
  if (word == "CHGPWD") {
    const std::string fresh = find(text, "NEWPWD");
    // The has test matters when the password is empty: find would return an empty string for a
    // missing PWD line and match it. A new password of 8 bytes passes, one of 9 or one with a
    // space does not.
    if (!has(text, "PWD") || find(text, "PWD") != g_password || fresh.empty() || fresh.size() > PASSWORD_MAX ||
        fresh.find(' ') != std::string::npos)
      return false;
    g_password = fresh;
    return true;
  }
  if (word == "CHGLOCK") {
    if (!has(text, "PWD") || find(text, "PWD") != g_password || !lock_word(find(text, "LOCK"), &lock)) return false;
    set_lock(lock, from);
    return true;
  }
  if (word == "FORCELOCK") {
    if (!lock_word(find(text, "LOCK"), &lock)) return false;
    set_lock(lock, from);
    return true;
  }
  return false;
}

void store_settings(const char* text, SimClient* from) {
  Reply reply;
  config_text_each(
      text, KEY_MAX, VALUE_MAX,
      [](const char* key, const char* value, void* user) {
        auto* r = static_cast<Reply*>(user);
        if (std::strcmp(key, "DEVNAME") == 0) {
          sim_device.name = value;
        } else if (const Setting* s = setting_of(key); s && s->writable) {
          g_settings[key] = value;
        } else {
          return;  // unknown or read-only: not taken
        }
        r->add(key, value);
      },
      &reply);
  reply.send(from, CMD_CONFIG_SET);
}

}  // namespace

void sim_config_reset() {
  g_settings.clear();
  for (const Setting& s : SETTINGS) g_settings[s.key] = s.factory;
  g_password = sim.options.password;
}

void sim_config_get(SimClient* from, const char* text) {
  Reply reply;
  config_text_each(
      text, KEY_MAX, VALUE_MAX,
      [](const char* key, const char*, void* user) {
        std::string value;
        if (known(key, &value)) static_cast<Reply*>(user)->add(key, value);
      },
      &reply);
  reply.send(from, CMD_CONFIG_GET);
}

void sim_config_set(SimClient* from, const char* text) {
  // Once a CMD line is present the other lines are only its arguments; none is stored as a
  // setting.
  if (!has(text, "CMD")) {
    store_settings(text, from);
    return;
  }
  const std::string word = find(text, "CMD");
  Reply reply;
  reply.add("CMD", word);
  // command_ok acts before the reply is sent, so a lock change is handed to sim_push ahead of the
  // requester's RESULT.
  reply.add("RESULT", command_ok(word, text, from) ? "OK" : "FAIL");
  reply.send(from, CMD_CONFIG_SET);
}

void sim_factory_reset(SimClient* from) {
  // The state is replaced at once and only the answer waits. Without a requester the answer is
  // left out, but the mode push still goes to the clients.
  sim_device_reset();
  sim_config_reset();
  Reply reply;
  reply.add("CMD", "RESET");
  reply.add("RESULT", "OK");
  // Restoring takes the device a while: the requester hears of it later.
  if (from) reply.send_later(from, CMD_CONFIG_SET, SIM_RESET_MS);
  sim_push({{PARAM_MODE, sim_device_value(PARAM_MODE)}}, nullptr);
}

std::string sim_config_value(const std::string& key) {
  std::string value;
  return known(key, &value) ? value : std::string();
}

void sim_lock_set(bool locked) { set_lock(locked ? 1 : 0, nullptr); }
