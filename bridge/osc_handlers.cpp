/*
 * Routes each OSC message to a command, a query or a write, and answers refusals with an error
 * text. The command table is searched before the address map; in the map, no argument means a
 * query and one argument a write. Writes check type and range before the link, so a bad argument
 * is reported as such even while no mixer is connected. All refusals pass through one function
 * that words the reason.
 */
#include "bridge/osc_handlers.h"

#include <cstring>
#include <string>

#include "bridge/osc_args.h"
#include "bridge/osc_map.h"
#include "bridge/osc_modes.h"
#include "bridge/osc_subscribe.h"
#include "bridge/osc_value.h"
#include "core/model/names.h"
#include "core/model/param_store.h"

bool osc_link_ready = false;

namespace {

// Counted in bytes: a path of 70 is shown as its first 64 followed by three dots.
constexpr size_t PATH_SHOWN_MAX = 64;

// The pointers are borrowed from the lo_message, so a handler may use them only during the call.
struct Args {
  const char* types;
  lo_arg** argv;
  int argc;
};

// A path as an error text shows it: an unknown one may be long.
std::string shown(const char* path) {
  const size_t length = std::strlen(path);
  return length <= PATH_SHOWN_MAX ? std::string(path) : std::string(path, PATH_SHOWN_MAX) + "...";
}

// The expected text is used only for the wrong type and out of range reasons. OSC_OK returns
// before the send, which lets mode_command pass on the status of osc_mode_start without testing it
// first.
void refuse(const OscPeer& to, OscStatus status, const char* path, const std::string& expected = "") {
  std::string reason;
  switch (status) {
    case OSC_UNKNOWN_PATH:
      reason = "unknown path " + shown(path);
      break;
    case OSC_WRONG_TYPE:
      reason = shown(path) + " takes " + expected;
      break;
    case OSC_OUT_OF_RANGE:
      reason = shown(path) + ": out of range, takes " + expected;
      break;
    case OSC_NOT_CONNECTED:
      reason = "not connected to a mixer";
      break;
    case OSC_BUSY:
      reason = "a mode recall or save is still running";
      break;
    case OSC_FULL:
      reason = "too many subscribers (" + std::to_string(OSC_SUBSCRIBERS_MAX) + ")";
      break;
    case OSC_OK:
      return;
  }
  osc_send_error(to, reason.c_str());
}

// The optional reply port of a subscription: none, or one i in 1..65535.
bool reply_port(const OscPeer& from, const Args& a, OscPeer* to) {
  *to = from;
  // With no argument the reply address is the sender's own, copied above; with one, only the port
  // is replaced and the sender's address stays.
  if (a.argc == 0) return true;
  if (a.argc != 1 || a.types[0] != LO_INT32) return false;
  const int32_t port = osc_arg_int32(a.argv[0]);
  if (port < 1 || port > 65535) return false;
  to->port = static_cast<uint16_t>(port);
  return true;
}

// Both refusals go to the sender's own port, even when a valid reply port was given. The link is
// not consulted, so a client can subscribe before a mixer is connected.
void subscribe(const OscPeer& from, const char* path, const Args& a, OscSubscription kind) {
  OscPeer to{};
  if (!reply_port(from, a, &to)) return refuse(from, OSC_WRONG_TYPE, path, "nothing, or i (a reply port)");
  if (!osc_subscribe(to, kind)) refuse(from, OSC_FULL, path);
}

void cmd_subscribe(const OscPeer& from, const char* path, const Args& a) {
  subscribe(from, path, a, OSC_SUBSCRIBE_CHANGES);
}

void cmd_meters_subscribe(const OscPeer& from, const char* path, const Args& a) {
  subscribe(from, path, a, OSC_SUBSCRIBE_METERS);
}

void mode_command(const OscPeer& from, const char* path, const Args& a, ModeOpKind kind) {
  if (a.argc != 1 || a.types[0] != LO_INT32) return refuse(from, OSC_WRONG_TYPE, path, "i (1 .. 16)");
  const int n = osc_arg_int32(a.argv[0]);
  if (n < 1 || n > 16) return refuse(from, OSC_OUT_OF_RANGE, path, "i (1 .. 16)");
  if (!osc_link_ready) return refuse(from, OSC_NOT_CONNECTED, path);
  // OSC_OK sends nothing here; the outcome arrives later as /mode/result, from the timer that
  // osc_mode_start sets up.
  refuse(from, osc_mode_start(from, kind, n), path, "i (1 .. 16)");
}

void cmd_recall(const OscPeer& from, const char* path, const Args& a) { mode_command(from, path, a, MODE_OP_RECALL); }
void cmd_save(const OscPeer& from, const char* path, const Args& a) { mode_command(from, path, a, MODE_OP_SAVE); }

// The args and about texts only feed osc_commands_print; the run functions check their arguments
// themselves, so a change there needs the text changed too.
struct OscCommand {
  const char* path;
  const char* args;
  const char* about;
  void (*run)(const OscPeer& from, const char* path, const Args& a);
};

constexpr OscCommand COMMANDS[] = {
    {"/subscribe", "[i]", "every change for 10 s (to the given port, else the sender's)", cmd_subscribe},
    {"/meters/subscribe", "[i]", "/meters with the meter words, 20 a second for 10 s", cmd_meters_subscribe},
    {"/mode/recall", "i", "recall mode 1 .. 16; /mode/result s answers", cmd_recall},
    {"/mode/save", "i", "save into mode 1 .. 16; /mode/result s answers", cmd_save},
};

void ask(const OscPeer& from, const OscAddress& address) {
  if (!osc_link_ready) return refuse(from, OSC_NOT_CONNECTED, address.path.c_str());
  osc_send_value(from, address);
}

void set_name(const OscPeer& from, const OscAddress& address, const Args& a) {
  const char* path = address.path.c_str();
  if (a.types[0] != LO_STRING) return refuse(from, OSC_WRONG_TYPE, path, "s");
  const char* text = osc_arg_string(a.argv[0]);
  if (!osc_name_acceptable(text))
    return refuse(from, OSC_OUT_OF_RANGE, path, "s (UTF-8 text without control characters)");
  if (!osc_link_ready) return refuse(from, OSC_NOT_CONNECTED, path);
  // For a name leaf the target is a strip number, not a ParamId, which is why names do not go
  // through param_apply.
  strip_name_set(address.target, text);
}

void set_value(const OscPeer& from, const OscAddress& address, const Args& a) {
  const char* path = address.path.c_str();
  uint16_t raw = 0;
  const OscStatus status = osc_value_parse(address, a.types[0], a.argv[0], &raw);
  if (status != OSC_OK) return refuse(from, status, path, osc_value_expected(address));
  if (!osc_link_ready) return refuse(from, OSC_NOT_CONNECTED, path);
  // As the text entry stores a typed value: with the partner, link group and DCA rules.
  param_apply(address.target, raw);
}

}  // namespace

void osc_handle(const OscPeer& from, const char* path, lo_message message) {
  const Args a{lo_message_get_types(message), lo_message_get_argv(message), lo_message_get_argc(message)};
  for (const OscCommand& c : COMMANDS)
    if (std::strcmp(path, c.path) == 0) return c.run(from, path, a);
  const OscAddress* address = osc_map_find(path);
  if (!address) return refuse(from, OSC_UNKNOWN_PATH, path);
  if (a.argc == 0) return ask(from, *address);
  // A read-only address still answers a query, handled above, but refuses an argument of whatever
  // type.
  if (a.argc > 1 || address->leaf == OSC_LEAF_READ_ONLY)
    return refuse(from, OSC_WRONG_TYPE, path, osc_value_expected(*address));
  if (address->leaf == OSC_LEAF_NAME) return set_name(from, *address, a);
  set_value(from, *address, a);
}

void osc_commands_print(std::FILE* out) {
  for (const OscCommand& c : COMMANDS) std::fprintf(out, "%-26s %-4s %s\n", c.path, c.args, c.about);
}
