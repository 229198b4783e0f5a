#pragma once
#include <cstddef>

class QFont;
class QLineEdit;

// The native text box: one line edit over the screen, created once and reused for
// every typed entry. Rectangles are screen coordinates.

struct TextBoxHandlers {
  void (*commit)();  // Enter: the text is taken (no line break is inserted)
  void (*cancel)();  // Escape
};
void text_box_set_handlers(const TextBoxHandlers& handlers);

bool text_box_create();
void text_box_show(int x, int y, int width, int height, const char* text);
void text_box_hide();  // also empties the box and ends masking
// Shows one bullet per character instead of the text (passwords), until hidden.
void text_box_set_masked(bool masked);
// Copies the content as UTF-8, at most size - 1 bytes (never half a character), zero-terminated.
void text_box_get_text(char* buffer, size_t size);
// The box's font, applied now or, before the box exists, when it is created.
void text_box_set_font(const QFont& font);

QLineEdit* text_box_widget();
