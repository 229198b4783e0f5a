#pragma once

// What "--help" and "--version" print.
enum InfoRequest { INFO_NONE, INFO_HELP, INFO_VERSION };

// The first "--help" or "--version" among the option arguments (the value of an option
// such as "-ps" is not one); INFO_NONE when neither is given.
InfoRequest usage_info_request(int argc, const char* const* argv);

// The short usage: every option and every environment variable, one line each.
const char* usage_text();
