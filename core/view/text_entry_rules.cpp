/*
 * Holds small stateless rules for typed text, its flags and the edit icon's corner.
 */
#include "core/view/text_entry_rules.h"

// Works in place, as out never gets ahead of in: "a\r\nb" becomes "a\nb" and returns 3.
size_t text_remove_cr(char* text) {
  if (!text) return 0;
  char* out = text;
  for (const char* in = text; *in; ++in)
    if (*in != '\r') *out++ = *in;
  *out = '\0';
  return static_cast<size_t>(out - text);
}

bool text_entry_delivers(const char* text, uint16_t flags) {
  return (text && text[0] != '\0') || (flags & TEXT_ENTRY_EMPTY_OK) != 0;
}

bool text_entry_tap_commits(uint16_t flags) { return (flags & TEXT_ENTRY_TAP_COMMITS) != 0; }

void edit_icon_position(Area rect, bool on_screen, int target_x1, int target_y1, int border_width, int icon_width,
                        int* x, int* y) {
  if (on_screen) {
    *x = rect.x2 - icon_width;
    *y = rect.y1;
    return;
  }
  // With rect.x2 200, target_x1 100, border 2 and icon 16, x is 100 - 16 - 3 = 81.
  const Area rel = area_offset(rect, -target_x1, -target_y1);
  *x = rel.x2 - icon_width - (border_width + 1);
  *y = rel.y1;
}
