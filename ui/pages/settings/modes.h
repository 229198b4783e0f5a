#pragma once
#include "ui/shell/page.h"

class Box;
class Label;

// The modes sub-page ("set_mode", page 8): the current mode in the title, the 16 stored
// modes as an exclusive choice of buttons (name and number), and the actions rename,
// recall, save, import and export on the chosen mode. Recall and save show a progress box
// after 0.4 s and end with a success toast or a red failure text (core/tools/mode_progress).

extern const PageDescriptor modes_page;

enum ModesAction { MODES_RENAME, MODES_RECALL, MODES_SAVE, MODES_IMPORT, MODES_EXPORT, MODES_ACTION_COUNT };

// Starts a recall or save of mode n for a front-panel key, as the page's buttons do:
// refused while an operation runs, while a request of its kind is pending and during a
// scene transfer; selects button n when the page exists.
bool modes_operation_start(bool save, int n);

// ---- for the tests and the pictures (nullptr until the page was built) ----
Box* modes_button(int n);  // 1..16
Label* modes_button_name(int n);
Label* modes_title();
Box* modes_action(int action);
