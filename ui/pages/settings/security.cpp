/*
 * Runs the password, panel lock and factory reset dialogs as full-screen layers. Each keeps its
 * widgets in a file-level struct, is built at first use and afterwards only hidden and shown, with
 * its texts translated again at each opening. Typed passwords are held in these structs while the
 * fields show stars, and they are wiped when a dialog opens and when it closes. The lock dialog
 * and the lock screen are two forms of one overlay, and showing the lock screen first closes the
 * other editors.
 */
#include "ui/pages/settings/security.h"

#include <QPointer>
#include <cstdio>
#include <string>

#include "core/base/secure_wipe.h"
#include "core/base/timer.h"
#include "core/base/ui_handlers.h"
#include "core/base/utf8.h"
#include "core/link/device_commands.h"
#include "core/link/panel_lock.h"
#include "core/text/translate.h"
#include "core/view/entry_checks.h"
#include "ui/pages/settings/network.h"
#include "ui/shell/toast.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/dropdown.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/style_helpers.h"
#include "ui/toolkit/window.h"
#include "ui/widgets/text_entry.h"

namespace {

constexpr uint16_t PANEL_BG = 0x2104;
constexpr uint16_t FIELD_TEXT = 0x0000;
constexpr uint32_t MISMATCH_TOAST_MS = 3000;
constexpr uint32_t CHECK_TOAST_MS = 1500;
constexpr int32_t FIELD_WIDTH = 300;

// Counts characters and not bytes, so an accented letter gives one star.
std::string stars(const std::string& secret) { return std::string(utf8_char_count(secret.c_str()), '*'); }

// A full-screen layer on the screen that swallows every touch, dimming the page, with a
// centred panel (a flex column) for the dialog's content.
Box* modal_create(Box** panel, uint8_t dim) {
  Box* layer = new Box(window_screen());
  obj_set_floating(layer, true);
  box_style(layer, pct(100), pct(100), 0, dim, COLOR_BLACK, 0, 0);
  layer->set_scrollable(false);
  // Stays hidden until modal_show(), which leaves the caller time to fill in the texts.
  layer->set_hidden(true);
  Box* p = new Box(layer);
  box_style(p, SIZE_CONTENT, SIZE_CONTENT, 24, OPA_COVER, PANEL_BG, 10, 1);
  p->set_border_color(0x8410);
  flex_style(p, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 16);
  p->set_scrollable(false);
  obj_center(p);
  *panel = p;
  return layer;
}

// Raises the layer above whatever joined the screen since it was built, and lays it out at once
// because new texts can change the panel's size.
void modal_show(Box* layer) {
  layer->set_hidden(false);
  obj_move_foreground(layer);
  obj_update_layout(layer);
}

Label* text_label(Box* parent, const char* text, const QFont* font) {
  Label* l = new Label(parent, text);
  l->set_text_color(COLOR_WHITE);
  if (font) l->set_text_font(*font);
  return l;
}

// A password field: a white box showing one "*" per typed character.
Box* field_create(Box* parent) {
  Label* f = new Label(parent, "");
  obj_set_width(f, FIELD_WIDTH);
  obj_set_min_height(f, 40);
  f->set_pad_all(8);
  f->set_bg_color(COLOR_WHITE);
  f->set_bg_opa(OPA_COVER);
  f->set_radius(6);
  f->set_text_color(FIELD_TEXT);
  if (font_22) f->set_text_font(*font_22);
  f->set_clickable(true);
  return f;
}

Box* row_create(Box* parent) {
  Box* row = new Box(parent);
  box_style(row, SIZE_CONTENT, SIZE_CONTENT, 0, OPA_TRANSP, 0, 0, 0);
  flex_style(row, FLEX_FLOW_ROW, FLEX_ALIGN_END, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 16);
  row->set_scrollable(false);
  row->set_clickable(false);
  return row;
}

Button* dialog_button(Box* row, const char* text, EventCb action) {
  Button* b = new Button(row, tr(text));
  obj_set_min_width(b, 140);
  b->set_pad_ver(10);
  if (font_22) b->set_text_font(*font_22);
  b->add_event_cb(action, EVENT_SHORT_CLICKED, nullptr);
  return b;
}

void toast_red(const char* key, uint32_t ms) { toast_show(tr(key), COLOR_RED, ms, font_24, false); }

// A typed password that cannot be taken: the message, and the entry opened again with
// what was typed, for the operator to correct.
void password_refuse(PasswordCheck check, TextEntryCommitFn on_typed, QWidget* target, uint16_t id,
                     const char* text) {
  // Whatever is neither too long nor has a space gets the control character message, so this must
  // not be called with PASSWORD_OK.
  toast_red(check == PASSWORD_TOO_LONG   ? "密码不能大于8个字符."
            : check == PASSWORD_HAS_SPACE ? "密码不能包含空格."
                                          : "密码不能包含控制字符.",
            CHECK_TOAST_MS);
  // The commit function, target and id go back in unchanged, so the corrected text passes the same
  // check again, until it is accepted or the entry is cancelled.
  text_entry_open(on_typed, nullptr, target, id, TEXT_ENTRY_FLAGS_DEFAULT | TEXT_ENTRY_MASKED, nullptr, text);
}

// ---- password dialog ----

struct PasswordDialog {
  // Null before the first opening and again if the layer is destroyed. The plain pointers below
  // are valid only while this one is set.
  QPointer<Box> layer;
  Label* title = nullptr;
  Label* names[PASSWORD_FIELD_COUNT] = {};
  Box* fields[PASSWORD_FIELD_COUNT] = {};
  Box* change = nullptr;
  Box* cancel = nullptr;
  // The typed texts in plain form, by field number; password_forget() wipes them.
  std::string secrets[PASSWORD_FIELD_COUNT];
};
PasswordDialog g_pwd;

// Translation keys in the order of the field numbers, looked up at each opening.
constexpr const char* FIELD_NAMES[PASSWORD_FIELD_COUNT] = {"当前密码:", "新密码:", "确认密码:"};

// Clears the stored texts and also the stars, which would still show their length.
void password_forget() {
  for (int i = 0; i < PASSWORD_FIELD_COUNT; ++i) {
    secure_wipe(g_pwd.secrets[i]);
    if (g_pwd.fields[i]) g_pwd.fields[i]->set_text("");
  }
}

// The id is the field number that on_password_field() passed along, and it picks both the secret
// and the label. A refused text leaves the earlier secret in place.
void on_password_typed(QWidget* target, uint16_t id, uint8_t, void*, const char* text) {
  const PasswordCheck check = password_check(text);
  if (check != PASSWORD_OK) {
    password_refuse(check, on_password_typed, target, id, text);
    return;
  }
  secure_wipe(g_pwd.secrets[id]);
  g_pwd.secrets[id] = text;
  g_pwd.fields[id]->set_text(stars(g_pwd.secrets[id]).c_str());
}

// The entry opens empty, so typing replaces the old password and does not edit it.
void on_password_field(Event* e) {
  for (int i = 0; i < PASSWORD_FIELD_COUNT; ++i)
    if (g_pwd.fields[i] == e->current_target)
      text_entry_open(on_password_typed, nullptr, g_pwd.fields[i], static_cast<uint16_t>(i),
                      TEXT_ENTRY_FLAGS_DEFAULT | TEXT_ENTRY_MASKED, nullptr, "");
}

// Compares only the new password with its confirmation; the current one is sent along without
// being judged here. Sending neither closes the dialog nor wipes the texts, which is left to
// password_dialog_close().
void on_password_change(Event*) {
  if (g_pwd.secrets[PASSWORD_NEW] != g_pwd.secrets[PASSWORD_CONFIRM]) {
    toast_red("两次输入的密码不一致. 请重试.", MISMATCH_TOAST_MS);
    return;
  }
  password_change_send(g_pwd.secrets[PASSWORD_CURRENT].c_str(), g_pwd.secrets[PASSWORD_NEW].c_str());
}

// Title and names are left empty here, since password_dialog_open() sets them each time.
void password_build() {
  Box* panel = nullptr;
  g_pwd.layer = modal_create(&panel, OPA_70);
  g_pwd.title = text_label(panel, "", font_24);
  for (int i = 0; i < PASSWORD_FIELD_COUNT; ++i) {
    Box* row = row_create(panel);
    g_pwd.names[i] = text_label(row, "", font_22);
    obj_set_width(g_pwd.names[i], 200);
    g_pwd.fields[i] = field_create(row);
    g_pwd.fields[i]->add_event_cb(on_password_field, EVENT_SHORT_CLICKED, nullptr);
  }
  Box* buttons = row_create(panel);
  buttons->set_pad_top(8);
  g_pwd.change = dialog_button(buttons, "修改密码", on_password_change);
  g_pwd.cancel = dialog_button(buttons, "取消", [](Event*) { password_dialog_close(); });
}

// ---- lock dialog and lock screen ----

struct LockOverlay {
  // One layer serves both forms; they differ in the text of the first button and in whether the
  // cancel button is visible.
  QPointer<Box> layer;
  Label* name = nullptr;
  Box* field = nullptr;
  Box* first = nullptr;  // "锁定" on the dialog, "解锁" on the lock screen
  Box* cancel = nullptr;
  std::string secret;
};
LockOverlay g_lock;

void on_lock_typed(QWidget* target, uint16_t id, uint8_t, void*, const char* text) {
  const PasswordCheck check = lock_password_check(text);
  if (check != PASSWORD_OK) {
    password_refuse(check, on_lock_typed, target, id, text);
    return;
  }
  // The field keeps at most 11 characters, never half of one.
  size_t cut = 0;
  // Each round steps over one lead byte, and the inner loop over the continuation bytes, which
  // have the form 10xxxxxx. For "aé", bytes 61 C3 A9, cut goes to 1, then to 2, and on to 3
  // because A9 & C0 is 80. The closing zero does not match, so the inner loop stops there.
  for (size_t chars = 0; text[cut] && chars < LOCK_PASSWORD_MAX_CHARS; ++chars) {
    ++cut;
    while ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
  }
  secure_wipe(g_lock.secret);
  g_lock.secret.assign(text, cut);
  g_lock.field->set_text(stars(g_lock.secret).c_str());
}

void on_lock_field(Event*) {
  text_entry_open(on_lock_typed, nullptr, g_lock.field, TEXT_ENTRY_ID_NONE,
                  TEXT_ENTRY_FLAGS_DEFAULT | TEXT_ENTRY_MASKED, nullptr, "");
}

// The cancel button tells the two forms apart: visible means a request to lock, hidden one to
// unlock. The password is wiped right after sending, and the overlay stays up until lock_hide() is
// called.
void on_lock_first(Event*) {
  panel_lock_send(g_lock.secret.c_str(), !g_lock.cancel->isHidden());
  secure_wipe(g_lock.secret);
  g_lock.field->set_text("");
}

// The text entry lies above the overlay and would stay behind, so it is cancelled first. Without
// an overlay nothing is done.
void lock_hide() {
  if (!g_lock.layer) return;
  text_entry_cancel();
  g_lock.layer->set_hidden(true);
  secure_wipe(g_lock.secret);
  g_lock.field->set_text("");
}

// Only the operator's own cancel reports a dismissal; lock_screen_hide() goes straight to
// lock_hide().
void on_lock_cancel(Event*) {
  lock_hide();
  lock_dialog_dismissed();
}

// Whatever could still take input over or beside the lock screen goes first, without
// committing: the typed entry (its box lies above every layer), the edit icon, open
// option lists (on the top layer) and the settings' dialogs and popups.
void editors_close() {
  text_entry_cancel();
  edit_icon_hide();
  dropdown_close_all();
  password_dialog_close();
  // Stops the progress display even of a reset already sent, unlike settings_dialogs_dismiss().
  factory_reset_dialog_close();
  network_popup_close();
}

// Only the lock screen closes the other editors. Since the overlay is reused, texts, password and
// cancel button are set on each call, whichever form it had before.
void lock_show(bool with_cancel) {
  if (!with_cancel) editors_close();
  if (!g_lock.layer) {
    Box* panel = nullptr;
    g_lock.layer = modal_create(&panel, OPA_COVER);
    Box* row = row_create(panel);
    g_lock.name = text_label(row, "", font_24);
    g_lock.field = field_create(row);
    g_lock.field->add_event_cb(on_lock_field, EVENT_SHORT_CLICKED, nullptr);
    Box* buttons = row_create(panel);
    g_lock.first = dialog_button(buttons, "锁定", on_lock_first);
    g_lock.cancel = dialog_button(buttons, "取消", on_lock_cancel);
  }
  secure_wipe(g_lock.secret);
  g_lock.field->set_text("");
  g_lock.name->set_text(tr("密码:"));
  g_lock.first->set_text(tr(with_cancel ? "锁定" : "解锁"));
  g_lock.cancel->set_text(tr("取消"));
  // on_lock_first() reads this flag to choose between locking and unlocking, so it must agree with
  // the first button's text.
  g_lock.cancel->set_hidden(!with_cancel);
  modal_show(g_lock.layer);
}

// ---- factory reset ----

struct ResetDialog {
  QPointer<Box> layer;
  Label* question = nullptr;
  Box* buttons = nullptr;
  Box* confirm = nullptr;
  Box* cancel = nullptr;
  Label* progress = nullptr;
  // Set while the progress text is counting; on_reset_confirm() creates it and
  // factory_reset_dialog_close() deletes it.
  Timer* timer = nullptr;
  unsigned counter = 0;
};
ResetDialog g_reset;

// Shows the counter and then raises it, so the first tick, one second after confirming, shows 0.
// The format itself is translated, so each translation must keep exactly one %u.
void reset_tick(Timer*) {
  char text[160];
  std::snprintf(text, sizeof text, tr("正在恢复出厂设置.\n请稍候...(%u)"), g_reset.counter);
  g_reset.progress->set_text(text);
  ++g_reset.counter;
}

// Swaps question and buttons for the progress text before sending. The hidden button row also
// serves as the mark of a reset under way, which settings_dialogs_dismiss() looks at.
void on_reset_confirm(Event*) {
  g_reset.question->set_hidden(true);
  g_reset.buttons->set_hidden(true);
  g_reset.progress->set_text(tr("正在恢复出厂设置.\n请稍候."));
  g_reset.progress->set_hidden(false);
  factory_reset_send();
  // A timer already running is kept, so there is never a second one and the count does not jump
  // back.
  if (!g_reset.timer) {
    g_reset.counter = 0;
    g_reset.timer = timer_create(reset_tick, 1000, nullptr);
  }
}

}  // namespace

// Clearing comes after the build and before the layer is shown, so each opening starts with blank
// fields.
void password_dialog_open() {
  if (!g_pwd.layer) password_build();
  password_forget();
  g_pwd.title->set_text(tr("修改密码"));
  for (int i = 0; i < PASSWORD_FIELD_COUNT; ++i) g_pwd.names[i]->set_text(tr(FIELD_NAMES[i]));
  g_pwd.change->set_text(tr("修改密码"));
  g_pwd.cancel->set_text(tr("取消"));
  modal_show(g_pwd.layer);
}

// Cancels the text entry first, so that nothing more is typed into a dialog whose secrets have
// just been wiped.
void password_dialog_close() {
  if (!g_pwd.layer) return;
  text_entry_cancel();
  password_forget();
  g_pwd.layer->set_hidden(true);
}

void lock_dialog_open() { lock_show(true); }
void lock_screen_show() { lock_show(false); }
void lock_screen_hide() { lock_hide(); }

// Puts the reused dialog back into its question form, undoing what on_reset_confirm() hid and
// showed.
void factory_reset_dialog_open() {
  if (!g_reset.layer) {
    Box* panel = nullptr;
    g_reset.layer = modal_create(&panel, OPA_70);
    g_reset.question = text_label(panel, "", font_24);
    g_reset.progress = text_label(panel, "", font_24);
    g_reset.progress->set_text_align(TEXT_ALIGN_CENTER);
    g_reset.buttons = row_create(panel);
    g_reset.confirm = dialog_button(g_reset.buttons, "确认", on_reset_confirm);
    g_reset.cancel = dialog_button(g_reset.buttons, "取消", [](Event*) { factory_reset_dialog_close(); });
  }
  g_reset.question->set_text(tr("确认要恢复出厂设置?"));
  g_reset.confirm->set_text(tr("确认"));
  g_reset.cancel->set_text(tr("取消"));
  g_reset.question->set_hidden(false);
  g_reset.buttons->set_hidden(false);
  g_reset.progress->set_hidden(true);
  modal_show(g_reset.layer);
}

// Setting the pointer to null lets the next confirmation create a timer again and count from 0. It
// may be called when the dialog was never built.
void factory_reset_dialog_close() {
  if (g_reset.timer) timer_del(g_reset.timer);
  g_reset.timer = nullptr;
  if (g_reset.layer) g_reset.layer->set_hidden(true);
}

// Leaves the lock overlay alone. Visible buttons mean that the reset question is still unanswered.
void settings_dialogs_dismiss() {
  password_dialog_close();
  // A reset already sent keeps its progress up until the device answers.
  if (g_reset.layer && !g_reset.buttons->isHidden()) factory_reset_dialog_close();
}

Box* password_dialog() { return g_pwd.layer; }
// Like the getters below, it tests the layer first, because the child pointers keep their old
// values after the layer is destroyed.
Box* password_field(int field) {
  return g_pwd.layer && field >= 0 && field < PASSWORD_FIELD_COUNT ? g_pwd.fields[field] : nullptr;
}
Box* password_change_button() { return g_pwd.layer ? g_pwd.change : nullptr; }
Box* password_cancel_button() { return g_pwd.layer ? g_pwd.cancel : nullptr; }
Box* lock_overlay() { return g_lock.layer; }
Box* lock_field() { return g_lock.layer ? g_lock.field : nullptr; }
Box* lock_button() { return g_lock.layer ? g_lock.first : nullptr; }
Box* lock_cancel_button() { return g_lock.layer ? g_lock.cancel : nullptr; }
Box* factory_reset_dialog() { return g_reset.layer; }
Box* factory_reset_confirm_button() { return g_reset.layer ? g_reset.confirm : nullptr; }
Box* factory_reset_cancel_button() { return g_reset.layer ? g_reset.cancel : nullptr; }
Label* factory_reset_progress() { return g_reset.layer ? g_reset.progress : nullptr; }
