/*
 * Chooses the text a strip shows, a user name taking precedence over the built-in one, and the
 * font to draw it in.
 */
#include "ui/pages/mixing/strip_label.h"

#include <cstring>

#include "core/model/names.h"
#include "core/model/param_layout.h"
#include "core/model/strips.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/fonts.h"

const char* strip_shown_name(int kind, int channel) {
  const char* user = strip_name(strip_number(kind, channel));
  return user && *user ? user : strip_display_name(kind, channel);
}

void strip_label_set_name(Box* label, const char* text) {
  // A null font pointer leaves the label's font unchanged.
  const QFont* font = std::strchr(text, '\n') ? font_16 : font_22;
  if (font) label->set_text_font(*font);
  label->set_text(text);
}
