/*
 * Shows the device's name and versions and starts the actions that concern the whole device.
 * Entering the page translates its texts and sends a request; the answers come back later through
 * the two public show functions, which write into the labels. Renaming runs the other way, from a
 * tap through the text entry to the device. The dialogs behind the buttons live elsewhere and are
 * dismissed when the page is left.
 */
#include "ui/pages/settings/system.h"

#include <cstring>
#include <string>

#include "core/base/console.h"
#include "core/base/text_controls.h"
#include "core/base/version_text.h"
#include "core/link/device_commands.h"
#include "core/model/param_store.h"
#include "core/text/translate.h"
#include "core/tools/device_choice.h"
#include "ui/pages/settings/security.h"
#include "ui/pages/settings/setting.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/checkbox.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/style_helpers.h"
#include "ui/widgets/text_entry.h"

namespace {

constexpr uint16_t PAGE_BG = 0x3186;
constexpr uint16_t FIELD_TEXT = 0x0000;
constexpr int32_t NAME_WIDTH = 220;

// controls is indexed by SystemControl and names by row, and the two do not line up: the password
// and lock buttons share row 1, and the reconnect checkbox has no row caption. The struct is freed
// by the page's delete event.
struct SystemState {
  Box* controls[SYSTEM_CONTROL_COUNT] = {};
  Label* names[5] = {};
};

// The page sits in the container nested in the settings page, not among the main pages, so the
// lookup goes through settings_container().
SystemState* built_state() {
  Box* page = page_container_page(settings_container(), PAGE_SET_SYS);
  return page ? static_cast<SystemState*>(page->user_data()) : nullptr;
}

void on_page_deleted(Event* e) { delete static_cast<SystemState*>(e->user_data); }

// The limit counts bytes, not characters: a Chinese character takes three in UTF-8. A name of
// exactly DEVICE_NAME_MAX_BYTES passes. A refused name leaves both the label and the device as
// they were; an accepted one is shown at once, without waiting for an answer.
void on_name_typed(QWidget* target, uint16_t, uint8_t, void*, const char* text) {
  // Refused as a long name is: a line break would add a line of its own to the command.
  if (std::strlen(text) > DEVICE_NAME_MAX_BYTES || text_has_control(text)) return;
  static_cast<Box*>(target)->set_text(text);
  device_name_send(text);
}

// The label itself is passed as the target, so on_name_typed knows where to write. Its present
// text is handed over as the entry's starting text.
void on_name_clicked(Event* e) {
  Box* name = e->current_target;
  const std::string current = name->text().toStdString();
  text_entry_open(on_name_typed, nullptr, name, TEXT_ENTRY_ID_NONE, TEXT_ENTRY_FLAGS_DEFAULT, nullptr,
                  current.c_str());
}

// Every parameter as "IIIIVVVV " (hex id and value), ids 0..2605, on one line.
void on_dump(Event*) {
  // PARAM_LAST itself is excluded. Id 10 with value 255 prints as "000A00FF ".
  for (ParamId id = 0; id < PARAM_LAST; ++id) console_printf("%04X%04X ", id, param_get(id));
  console_printf("\n");
}

// Translation keys in row order; build_row and relabel use the same index, so a new row needs a
// larger array here and in SystemState::names.
constexpr const char* ROW_TEXT[5] = {"设备名称:", "锁定:", "恢复出厂设置:", "UI版本:", "固件版本:"};

Box* build_row(SystemState* s, Box* page, int index) {
  Box* row = new Box(page);
  box_style(row, pct(100), SIZE_CONTENT, 8, OPA_TRANSP, 0, 0, 0);
  flex_style(row, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 16);
  row->set_scrollable(false);
  row->set_clickable(false);
  Label* name = new Label(row, tr(ROW_TEXT[index]));
  name->set_text_color(COLOR_WHITE);
  obj_set_width(name, NAME_WIDTH);
  if (font_22) name->set_text_font(*font_22);
  s->names[index] = name;
  return row;
}

// The text is a translation key. relabel repeats the same key to translate the button again, so
// the two places have to be changed together.
Button* row_button(Box* row, const char* text, EventCb action) {
  Button* b = new Button(row, tr(text));
  obj_set_min_width(b, 160);
  b->set_pad_ver(10);
  b->add_event_cb(action, EVENT_SHORT_CLICKED, nullptr);
  return b;
}

// Unlike row_button, the text is shown as given, since version strings are not translated.
Label* value_label(Box* row, const char* text) {
  Label* l = new Label(row, text);
  l->set_text_color(COLOR_WHITE);
  if (font_22) l->set_text_font(*font_22);
  return l;
}

void system_create(Box* page, PageId) {
  auto* s = new SystemState;
  page->set_user_data(s);
  page->add_event_cb(on_page_deleted, EVENT_DELETE, s);
  box_style(page, pct(100), pct(100), 24, OPA_COVER, PAGE_BG, 8, 0);
  flex_style(page, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 12);
  page->set_scrollable(false);

  Box* row = build_row(s, page, 0);
  Label* name = new Label(row, DEVICE_NAME_DEFAULT);
  obj_set_min_width(name, 320);
  name->set_pad_all(8);
  name->set_bg_color(COLOR_WHITE);
  name->set_bg_opa(OPA_COVER);
  name->set_radius(6);
  name->set_text_color(FIELD_TEXT);
  if (font_22) name->set_text_font(*font_22);
  // The label acts as a button here, so it must be clickable for the tap to reach on_name_clicked.
  name->set_clickable(true);
  name->add_event_cb(on_name_clicked, EVENT_SHORT_CLICKED, nullptr);
  s->controls[SYSTEM_NAME] = name;

  row = build_row(s, page, 1);
  s->controls[SYSTEM_PASSWORD] = row_button(row, "修改密码...", [](Event*) { password_dialog_open(); });
  s->controls[SYSTEM_LOCK] = row_button(row, "锁定", [](Event*) { lock_dialog_open(); });

  row = build_row(s, page, 2);
  s->controls[SYSTEM_RESET] = row_button(row, "重置", [](Event*) { factory_reset_dialog_open(); });

  row = build_row(s, page, 3);
  char version[32];
  // __DATE__ is the day this source file was compiled. A build that recompiles only other files
  // keeps the earlier date.
  ui_version_text(__DATE__, version, sizeof version);
  Label* ui_version = value_label(row, version);
  ui_version->set_clickable(true);
  ui_version->add_event_cb(on_dump, EVENT_LONG_PRESSED, nullptr);
  s->controls[SYSTEM_UI_VERSION] = ui_version;

  row = build_row(s, page, 4);
  // Empty until the device reports its firmware version.
  s->controls[SYSTEM_FIRMWARE] = value_label(row, "");

  // The program's own option, kept in its settings file: connect to the mixer used last.
  auto* reconnect = new Checkbox(page, tr("启动时连接上次使用的调音台"));
  reconnect->set_text_color(COLOR_WHITE);
  if (font_22) reconnect->set_text_font(*font_22);
  reconnect->set_pad_all(8);
  // Set before the callback is added, so loading the stored choice cannot trigger a write of it.
  reconnect->set_checked(device_choice_reconnect());
  reconnect->add_event_cb([](Event* e) { device_choice_set_reconnect(e->current_target->checked()); },
                          EVENT_VALUE_CHANGED, nullptr);
  s->controls[SYSTEM_RECONNECT] = reconnect;
}

// The device name and both versions are left alone because they are data, not translated text. The
// checkbox is read again from the stored option, so it shows the present choice on each entry.
void relabel(SystemState* s) {
  for (int i = 0; i < 5; ++i) s->names[i]->set_text(tr(ROW_TEXT[i]));
  s->controls[SYSTEM_PASSWORD]->set_text(tr("修改密码..."));
  s->controls[SYSTEM_LOCK]->set_text(tr("锁定"));
  s->controls[SYSTEM_RESET]->set_text(tr("重置"));
  s->controls[SYSTEM_RECONNECT]->set_text(tr("启动时连接上次使用的调音台"));
  s->controls[SYSTEM_RECONNECT]->set_checked(device_choice_reconnect());
}

// The name and firmware labels keep their previous text until the answers arrive.
void system_enter(Box* page) {
  relabel(static_cast<SystemState*>(page->user_data()));
  device_info_request();
}

// Also reached through setting_leave, when the whole settings page is left while this sub-page is
// current.
void system_leave(Box*) { settings_dialogs_dismiss(); }

}  // namespace

const PageDescriptor system_page = {
    PAGE_SET_SYS, "set_sys", system_create, system_leave, system_enter, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr,
};

// A name that arrives before the page is built is dropped. Nothing is lost, because entering the
// page asks for it again.
void system_device_name_show(const char* name) {
  if (SystemState* s = built_state()) s->controls[SYSTEM_NAME]->set_text(name);
}

void system_firmware_version_show(const char* version) {
  if (SystemState* s = built_state()) s->controls[SYSTEM_FIRMWARE]->set_text(version);
}

// An index outside 0 to SYSTEM_CONTROL_COUNT - 1 gives nullptr, as does a page that is not built.
Box* system_control(int which) {
  SystemState* s = built_state();
  return s && which >= 0 && which < SYSTEM_CONTROL_COUNT ? s->controls[which] : nullptr;
}
