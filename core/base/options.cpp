/*
 * Walks the command line twice: first to call the handlers, then to fill in the options, each of
 * which takes the next argument as its value.
 */
#include "core/base/options.h"

#include <climits>
#include <cstring>

void options_early_pass(int argc, const char* const* argv, const EarlyOptionHandlers& handlers) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "-mkdef") == 0) {
      if (handlers.mkdef) handlers.mkdef();
    } else if (std::strcmp(arg, "-wdc") == 0) {
      if (handlers.wdc) handlers.wdc();
    }
  }
}

int options_parse_int(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // The cap is one above INT_MAX so that -2147483648 can still be reached; without a minus sign
    // the value is cut to INT_MAX below. Capping at each digit also keeps long input from
    // overflowing.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

const char* options_main_pass(int argc, const char* const* argv, MainOptions* out) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] != '-') continue;
    if (std::strcmp(arg, "-wdc") == 0) continue;  // already handled by the early pass

    int* int_target = nullptr;
    bool* bool_target = nullptr;
    if (std::strcmp(arg, "-ps") == 0) bool_target = &out->print_sent;
    else if (std::strcmp(arg, "-pr") == 0) bool_target = &out->print_received;
    else if (std::strcmp(arg, "-gbar") == 0) bool_target = &out->show_gbar;
    else if (std::strcmp(arg, "-log6951") == 0) int_target = &out->log_level;
    else return arg;

    // "-ps -pr" takes "-pr" as the value, which has no digits and gives 0, so print_sent becomes
    // false.
    const char* value_text = (i + 1 < argc) ? argv[++i] : nullptr;
    const int value = options_parse_int(value_text);
    if (bool_target) *bool_target = (value != 0);
    else *int_target = value;
  }
  return nullptr;
}
