/*
 * Builds a two-column page whose menu on the left picks which sub-page the nested container on the
 * right shows. A tap on a row travels from the selection group through on_row_chosen to
 * show_index, which records the index, sets the title and opens the sub-page. Events that reach
 * the outer page are handed on to whichever sub-page is current. One SettingState, hung on the
 * page as its user data, is shared by the callbacks and the public functions. Those functions look
 * it up anew at each call, so they do nothing or return a null result while the page is not built.
 */
#include "ui/pages/settings/setting.h"

#include "core/resources/res_path.h"
#include "core/text/translate.h"
#include "ui/shell/top_bar.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/images.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/style_helpers.h"
#include "ui/widgets/selection_group.h"

namespace {

constexpr uint16_t PAGE_BG = 0x2104;
constexpr uint16_t MENU_BG = 0x3186;
constexpr uint16_t ROW_CHECKED_BG = 0x0580;
constexpr uint16_t ROW_PRESSED_BG = 0x4208;
constexpr int32_t MENU_WIDTH = 260;

// The label is the Chinese source text used as a translation key. It goes through tr() at each
// use, so the table can stay constant while the language changes.
struct MenuEntry {
  PageId page;
  const char* icon;
  const char* label;
};

// Row order is menu order, and a row's index also selects its entry in rows and row_labels.
// PAGE_SET_MODE has to stay at index 0, because setting_enter pairs that page with row 0 and
// MENU[0].
constexpr MenuEntry MENU[SETTING_MENU_ROWS] = {
    {PAGE_SET_MODE, "res/setting/png_icon_mode.png", "模式"},
    {PAGE_SET_COPY, "res/setting/png_icon_copy.png", "复制"},
    {PAGE_NETWORK, "res/setting/png_icon_network.png", "网络"},
    {PAGE_SET_LANG, "res/setting/png_icon_lang.png", "语言"},
    {PAGE_SET_SYS, "res/setting/png_icon_setting.png", "系统"},
};

// The ids handed to the nested container. A page added to MENU needs its id here as well, and
// SETTING_MENU_ROWS sizes both tables.
constexpr PageId SUB_PAGES[SETTING_MENU_ROWS] = {PAGE_SET_MODE, PAGE_SET_COPY, PAGE_NETWORK, PAGE_SET_LANG,
                                                 PAGE_SET_SYS};

// Owned by the page: created in setting_create and deleted with it. The widget pointers refer to
// children of the page and are not deleted through this struct.
struct SettingState {
  Box* back = nullptr;
  Label* header = nullptr;
  Box* rows[SETTING_MENU_ROWS] = {};
  Label* row_labels[SETTING_MENU_ROWS] = {};
  Label* title = nullptr;
  Box* container = nullptr;
  SelectionGroup* group = nullptr;
  int shown = 0;  // menu index of the shown sub-page
};

// Null until the main container has built the settings page, so callers test the result before
// using it.
SettingState* built_state() {
  Box* page = page_container_page(main_pages(), PAGE_SETTING);
  return page ? static_cast<SettingState*>(page->user_data()) : nullptr;
}

// The group is destroyed by hand, and before the state, because its pointer is kept only in the
// state.
void on_page_deleted(Event* e) {
  auto* s = static_cast<SettingState*>(e->user_data);
  selection_group_destroy(s->group);
  delete s;
}

// Gives -1 for a box that is not a menu row, which on_row_chosen takes as "do nothing".
int row_index(const SettingState* s, const Box* row) {
  for (int i = 0; i < SETTING_MENU_ROWS; ++i)
    if (s->rows[i] == row) return i;
  return -1;
}

// The index is not checked here, so callers pass 0 to SETTING_MENU_ROWS - 1. Storing it in shown
// lets relabel translate the right title later: index 2 gives the title "网络" and opens
// PAGE_NETWORK.
void show_index(SettingState* s, int index) {
  s->shown = index;
  s->title->set_text(tr(MENU[index].label));
  page_container_open(s->container, MENU[index].page, 0);
}

void on_row_chosen(SelectionGroup* group, Box* clicked) {
  auto* s = static_cast<SettingState*>(selection_group_user_data(group));
  const int index = row_index(s, clicked);
  if (index >= 0) show_index(s, index);
}

// Going home from here bypasses the top bar's own buttons, so its home button is selected by hand
// to keep the highlight in step with the open page.
void on_back(Event*) {
  page_open(PAGE_HOME, 0);
  if (Box* bar = top_bar()) selection_group_select(top_bar_group(bar), top_bar_button(bar, TOP_BAR_HOME));
}

// The title is looked up through shown, so a language change made while the language sub-page is
// open keeps that page's title (index 3).
void relabel(SettingState* s) {
  s->header->set_text(tr("设置"));
  for (int i = 0; i < SETTING_MENU_ROWS; ++i) s->row_labels[i]->set_text(tr(MENU[i].label));
  s->title->set_text(tr(MENU[s->shown].label));
}

Box* build_row(SettingState* s, Box* menu, int index) {
  Box* row = new Box(menu);
  box_style(row, pct(100), SIZE_CONTENT, 12, OPA_COVER, MENU_BG, 6, 0);
  flex_style(row, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 12);
  row->set_scrollable(false);
  row->set_checkable(true);
  row->set_bg_color(ROW_CHECKED_BG, STATE_CHECKED);
  row->set_bg_color(ROW_PRESSED_BG, STATE_PRESSED);

  Image* icon = new Image(row);
  icon->set_src(image_get(res_path(MENU[index].icon)));
  icon->set_img_recolor(COLOR_WHITE);
  icon->set_img_recolor_opa(OPA_COVER);

  Label* label = new Label(row, tr(MENU[index].label));
  label->set_text_color(COLOR_WHITE);
  if (font_22) label->set_text_font(*font_22);
  // The label takes the spare width, which pushes the arrow to the right end of the row.
  obj_set_flex_grow(label, 1);
  s->row_labels[index] = label;

  Label* arrow = new Label(row, "→");
  arrow->set_text_color(PALETTE_GREY);
  if (font_22) arrow->set_text_font(*font_22);
  return row;
}

// The state is attached before any child is made, and the delete callback with it, so the state is
// freed together with the page. Sub-pages are not filled here; the nested container gets their
// ids.
void setting_create(Box* page, PageId) {
  auto* s = new SettingState;
  page->set_user_data(s);
  page->add_event_cb(on_page_deleted, EVENT_DELETE, s);
  box_style(page, pct(100), pct(100), 0, OPA_COVER, PAGE_BG, 0, 0);
  flex_style(page, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 0);
  page->set_scrollable(false);

  // Left: header and menu.
  Box* menu = new Box(page);
  box_style(menu, MENU_WIDTH, pct(100), 8, OPA_COVER, COLOR_BLACK, 0, 0);
  flex_style(menu, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 6);
  menu->set_scrollable(false);
  menu->set_clickable(false);

  Box* header = new Box(menu);
  box_style(header, pct(100), SIZE_CONTENT, 8, OPA_TRANSP, 0, 6, 0);
  flex_style(header, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 12);
  header->set_scrollable(false);
  // The header has no visible background at rest. The pressed state needs its own opacity as well
  // as a colour, or the colour would stay transparent.
  header->set_bg_opa(OPA_COVER, STATE_PRESSED);
  header->set_bg_color(ROW_PRESSED_BG, STATE_PRESSED);
  header->add_event_cb(on_back, EVENT_SHORT_CLICKED, nullptr);
  s->back = header;
  Label* arrow = new Label(header, "←");
  arrow->set_text_color(COLOR_WHITE);
  if (font_24) arrow->set_text_font(*font_24);
  s->header = new Label(header, tr("设置"));
  s->header->set_text_color(COLOR_WHITE);
  if (font_24) s->header->set_text_font(*font_24);

  for (int i = 0; i < SETTING_MENU_ROWS; ++i) s->rows[i] = build_row(s, menu, i);
  // The rows must exist by now, since the group is given the filled array. The user data is set
  // before the handler because on_row_chosen reads the state from it.
  s->group = selection_group_create(s->rows, SETTING_MENU_ROWS);
  selection_group_set_user_data(s->group, s);
  selection_group_set_handler(s->group, on_row_chosen);

  // Right: title and the sub-pages.
  Box* content = new Box(page);
  box_style(content, -1, pct(100), 8, OPA_TRANSP, 0, 0, 0);
  flex_style(content, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 6);
  content->set_scrollable(false);
  content->set_clickable(false);
  s->title = new Label(content, tr(MENU[0].label));
  s->title->set_text_color(COLOR_WHITE);
  s->title->set_pad_all(6);
  if (font_24) s->title->set_text_font(*font_24);
  s->container = page_container_create(content, SUB_PAGES, SETTING_MENU_ROWS);
  obj_set_height(s->container, SIZE_CONTENT);
  // Growth gives the container the height left under the title, with the content height set above
  // as its starting size.
  obj_set_flex_grow(s->container, 1);
  obj_set_width(s->container, pct(100));
}

// Each visit starts at the first row, whatever was shown last. After a visit that ended on the
// network page, relabel first translates that old title, and the code below then replaces it with
// the one for row 0.
void setting_enter(Box* page) {
  auto* s = static_cast<SettingState*>(page->user_data());
  relabel(s);
  selection_group_select(s->group, s->rows[0]);
  Box* current = nullptr;
  const PageDescriptor* desc = page_container_current(s->container, &current);
  // With the modes page already current there is nothing to switch to, so its enter callback is
  // called directly to let it refresh. In the other case show_index opens it through the
  // container.
  if (page_container_current_id(s->container) == PAGE_SET_MODE) {
    s->shown = 0;
    s->title->set_text(tr(MENU[0].label));
    if (desc && desc->enter) desc->enter(current);
  } else {
    show_index(s, 0);
  }
}

// The container keeps its current sub-page when the whole settings page is left, so that sub-page
// is told here. The system page relies on this to dismiss its dialogs.
void setting_leave(Box* page) {
  auto* s = static_cast<SettingState*>(page->user_data());
  Box* current = nullptr;
  const PageDescriptor* desc = page_container_current(s->container, &current);
  if (desc && desc->leave) desc->leave(current);
}

// Only the current sub-page hears of the change. The callback is optional, as sub-pages may leave
// it null; the two name handlers below work the same way.
void setting_param_changed(Box* page, ParamId id, uint16_t value, uint8_t flag) {
  auto* s = static_cast<SettingState*>(page->user_data());
  Box* current = nullptr;
  const PageDescriptor* desc = page_container_current(s->container, &current);
  if (desc && desc->param_changed) desc->param_changed(current, id, value, flag);
}

void setting_mode_name_changed(Box* page, int mode, const char* text) {
  auto* s = static_cast<SettingState*>(page->user_data());
  Box* current = nullptr;
  const PageDescriptor* desc = page_container_current(s->container, &current);
  if (desc && desc->mode_name_changed) desc->mode_name_changed(current, mode, text);
}

void setting_strip_name_changed(Box* page, int strip, const char* text) {
  auto* s = static_cast<SettingState*>(page->user_data());
  Box* current = nullptr;
  const PageDescriptor* desc = page_container_current(s->container, &current);
  if (desc && desc->strip_name_changed) desc->strip_name_changed(current, strip, text);
}

}  // namespace

// The fields are filled by position, with leave before enter and the strip name handler before the
// mode name handler. Each of these pairs shares a signature, so swapping them would still compile.
const PageDescriptor setting_page = {
    PAGE_SETTING,  "setting", setting_create, setting_leave, setting_enter, nullptr, nullptr, nullptr,
    setting_param_changed, setting_strip_name_changed, setting_mode_name_changed,
};

void settings_menu_refresh() {
  if (SettingState* s = built_state()) relabel(s);
}

// An id that is not in the menu changes nothing. PAGE_SET_LANG matches at i = 3, so row 3 is
// selected and its page opened; each id occurs once in MENU, so at most one pass acts.
void settings_show(PageId sub_page) {
  SettingState* s = built_state();
  if (!s) return;
  for (int i = 0; i < SETTING_MENU_ROWS; ++i) {
    if (MENU[i].page != sub_page) continue;
    selection_group_select(s->group, s->rows[i]);
    show_index(s, i);
  }
}

Box* settings_menu_row(int index) {
  SettingState* s = built_state();
  return s && index >= 0 && index < SETTING_MENU_ROWS ? s->rows[index] : nullptr;
}
// Reads the constant table, so unlike its neighbours it works before the page is built. An index
// of -1 or 5 gives PAGE_NONE.
PageId settings_menu_page(int index) { return index >= 0 && index < SETTING_MENU_ROWS ? MENU[index].page : PAGE_NONE; }
Box* settings_back_button() {
  SettingState* s = built_state();
  return s ? s->back : nullptr;
}
Label* settings_title() {
  SettingState* s = built_state();
  return s ? s->title : nullptr;
}
Box* settings_container() {
  SettingState* s = built_state();
  return s ? s->container : nullptr;
}
SelectionGroup* settings_menu_group() {
  SettingState* s = built_state();
  return s ? s->group : nullptr;
}
