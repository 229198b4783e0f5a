#pragma once

class Box;
class QWidget;

// The one screen of the program, built once at start-up on `screen`:
// 1. the root: a transparent column filling the screen;
// 2. the hidden busy overlay on the screen;
// 3. with `with_top_bar`, the top bar as the root's first child;
// 4. main_pages, the container of pages 0, 1, 2, 3, 4, 6 and 7, filling the rest;
// 5. page 0 ("home") opened.
// Returns the root.
Box* main_screen_create(QWidget* screen, bool with_top_bar);
