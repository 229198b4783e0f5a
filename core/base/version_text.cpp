/*
 * Turns a build date into the version text, so "Jun  6 2025" becomes "v1.0.25.0606".
 */
#include "core/base/version_text.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr const char* MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}

void ui_version_text(const char* build_date, char* out, size_t size) {
  char month_name[16] = "";
  int day = 0;
  // Fields that sscanf cannot read keep their defaults; a null date gives "v1.0.00.0100".
  int year = 2000;
  std::sscanf(build_date ? build_date : "", "%15s %d %d", month_name, &day, &year);
  int month = 1;
  for (int m = 0; m < 12; ++m)
    if (std::strcmp(month_name, MONTHS[m]) == 0) month = m + 1;
  std::snprintf(out, size, "v1.0.%02d.%02d%02d", year - 2000, month, day);
}
