#pragma once
// The two passes over the command line.

// Early pass: looks only for "-mkdef" and "-wdc", in argument order, and consumes no values.
struct EarlyOptionHandlers {
  void (*mkdef)();  // expected not to return: writes the preset file and ends the process
  void (*wdc)();    // waits for the local service, then start-up goes on
};
void options_early_pass(int argc, const char* const* argv, const EarlyOptionHandlers& handlers);

// Values of the main pass.
struct MainOptions {
  bool print_sent = false;
  bool print_received = false;
  bool show_gbar = true;
  int log_level = 0;
};

// Main pass. Returns the first argument that begins with "-" and is not an option of the
// main pass, or nullptr when the whole line was accepted. Arguments not beginning with "-"
// are skipped; an option's value is the next argument, consumed whatever it looks like.
const char* options_main_pass(int argc, const char* const* argv, MainOptions* out);

// Decimal value of an option argument: optional white space, sign and leading digits;
// no digits gives 0, a missing argument gives 0, values beyond int saturate.
int options_parse_int(const char* text);
