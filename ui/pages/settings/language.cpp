/*
 * Offers two languages as exclusive buttons and stores the choice as soon as one is clicked. The
 * click handler also refreshes the menu and the top bar and reveals the notice, which is not
 * hidden again while the page object exists. Entering the page marks the button that matches the
 * stored code, so the marking follows the settings and not the last click.
 */
#include "ui/pages/settings/language.h"

#include <cstring>

#include "core/base/settings_file.h"
#include "ui/pages/settings/setting.h"
#include "ui/shell/top_bar.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/style_helpers.h"
#include "ui/widgets/selection_group.h"

namespace {

constexpr uint16_t PAGE_BG = 0x3186;
// Not translated: it must be read whichever language was just chosen.
constexpr const char* RESTART_NOTICE =
    "\n请重启软件以使更改生效. \nPlease restart the software for the changes to take effect.\n";

struct LanguageState {
  Box* buttons[2] = {};  // English, 简体中文
  Label* notice = nullptr;
  SelectionGroup* group = nullptr;
};

LanguageState* built_state() {
  Box* page = page_container_page(settings_container(), PAGE_SET_LANG);
  return page ? static_cast<LanguageState*>(page->user_data()) : nullptr;
}

void on_page_deleted(Event* e) {
  auto* s = static_cast<LanguageState*>(e->user_data);
  // The group needs its own destroy call, made while the state holding its pointer still exists.
  selection_group_destroy(s->group);
  delete s;
}

void on_chosen(SelectionGroup* group, Box* clicked) {
  auto* s = static_cast<LanguageState*>(selection_group_user_data(group));
  settings_set_language(clicked == s->buttons[0] ? "en" : "zh-cn");
  settings_menu_refresh();
  top_bar_relabel();
  s->notice->set_hidden(false);
  // The layout is brought up to date first, because centring the notice below the second button
  // depends on its size.
  obj_update_layout(s->notice);
  obj_align_to(s->notice, s->buttons[1], ALIGN_OUT_BOTTOM_MID, 0, 16);
}

void language_create(Box* page, PageId) {
  auto* s = new LanguageState;
  page->set_user_data(s);
  page->add_event_cb(on_page_deleted, EVENT_DELETE, s);
  box_style(page, pct(100), pct(100), 32, OPA_COVER, PAGE_BG, 8, 0);
  flex_style(page, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 24);
  page->set_scrollable(false);

  // This order gives the indices their meaning: on_chosen, language_enter and language_button rely
  // on 0 being English.
  const char* texts[2] = {"English", "简体中文"};
  for (int i = 0; i < 2; ++i) {
    Button* b = new Button(page, texts[i]);
    b->set_checkable(true);
    obj_set_width(b, 320);
    b->set_pad_ver(16);
    if (font_24) b->set_text_font(*font_24);
    s->buttons[i] = b;
  }
  s->group = selection_group_create(s->buttons, 2);
  selection_group_set_user_data(s->group, s);
  selection_group_set_handler(s->group, on_chosen);

  s->notice = new Label(page, RESTART_NOTICE);
  s->notice->set_text_color(COLOR_RED);
  s->notice->set_text_align(TEXT_ALIGN_CENTER);
  if (font_22) s->notice->set_text_font(*font_22);
  // Floating keeps the notice out of the page's column, so revealing it does not shift the
  // buttons; on_chosen places it.
  obj_set_floating(s->notice, true);
  s->notice->set_hidden(true);
}

void language_enter(Box* page) {
  auto* s = static_cast<LanguageState*>(page->user_data());
  char code[12];
  settings_get_language(code, sizeof code);
  // A stored code other than these two matches no button, and nullptr is passed on.
  Box* chosen = std::strcmp(code, "en") == 0 ? s->buttons[0] : std::strcmp(code, "zh-cn") == 0 ? s->buttons[1] : nullptr;
  selection_group_select(s->group, chosen);
}

}  // namespace

const PageDescriptor language_page = {
    PAGE_SET_LANG, "set_lang", language_create, nullptr, language_enter, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr,
};

Box* language_button(bool english) {
  LanguageState* s = built_state();
  return s ? s->buttons[english ? 0 : 1] : nullptr;
}

Label* language_notice() {
  LanguageState* s = built_state();
  return s ? s->notice : nullptr;
}
