/*
 * Formats a strip's label into one static buffer, turning the zero-based index into a one-based
 * number and giving paired or special strips their own text.
 */
#include "core/model/param_layout.h"

#include <cstdio>

#include "core/text/translate.h"

namespace {
// Room for 31 bytes and the terminator; snprintf cuts a longer translation.
char g_name[32];
}

const char* strip_display_name(int kind, int index) {
  switch (kind) {
    case KIND_INPUT:
      // Indexes 8 and 10 are labelled as pairs: 8 gives 9/10 and 10 gives 11/12.
      if (index == 24) std::snprintf(g_name, sizeof g_name, "%s", "PC/MP3");
      else if (index == 8 || index == 10) std::snprintf(g_name, sizeof g_name, tr("通道%d/%d"), index + 1, index + 2);
      else std::snprintf(g_name, sizeof g_name, tr("通道%d"), index + 1);
      break;
    case KIND_OUTPUT:
      if (index == 4) std::snprintf(g_name, sizeof g_name, "%s", tr("辅助输出5/6"));
      else if (index == 8 || index == 9) std::snprintf(g_name, sizeof g_name, "%s", tr("主输出"));
      else std::snprintf(g_name, sizeof g_name, tr("辅助输出%d"), index + 1);
      break;
    case KIND_EFFECT:
      std::snprintf(g_name, sizeof g_name, tr("效果器%d"), index + 1);
      break;
    case KIND_DCA:
      std::snprintf(g_name, sizeof g_name, tr("群组%d"), index + 1);
      break;
    default:
      g_name[0] = '\0';
      break;
  }
  return g_name;
}
