#pragma once

class Box;

// The name a strip shows on the overview pages: the user name the device holds for it or,
// when that is empty, its display name ("通道1", "辅助输出5/6", ...). Shared buffer of
// strip_display_name, or the name table's text.
const char* strip_shown_name(int kind, int channel);

// Sets `label` to `text` in the names' font: font_16 for a name with a line break,
// font_22 for any other.
void strip_label_set_name(Box* label, const char* text);
