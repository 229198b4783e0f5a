#pragma once
#include "ui/shell/page.h"

class Box;
class Label;
struct SelectionGroup;

// The settings page ("setting", page 7): a header with a back arrow and "设置", a menu of
// five rows (modes, copy, network, language, system) on the left, and on the right the
// chosen row's title over a nested page container holding the five sub-pages. Entering
// re-translates the texts and shows the modes sub-page.

extern const PageDescriptor setting_page;

constexpr int SETTING_MENU_ROWS = 5;

// Re-sets the header, menu and title texts in the current language.
void settings_menu_refresh();
// Shows a sub-page as a click on its menu row would (PAGE_SET_MODE, ..., PAGE_SET_SYS).
void settings_show(PageId sub_page);

// ---- for the tests and the pictures (nullptr until the page was built) ----
Box* settings_menu_row(int index);  // in menu order
PageId settings_menu_page(int index);
Box* settings_back_button();
Label* settings_title();
Box* settings_container();
SelectionGroup* settings_menu_group();
