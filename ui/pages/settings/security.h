#pragma once

class Box;
class Label;

// The device's password, the panel lock and the factory reset, as modal dialogs on the
// screen. Typed passwords live only in these dialogs' fields (shown as "*") until they
// are sent; closing a dialog forgets them.

// Password change: current, new and confirmation password, "修改密码" and "取消".
void password_dialog_open();
void password_dialog_close();
// The lock dialog (password, "锁定", "取消"); the device's lock state shows the lock
// screen (password, "解锁", no cancel) through lock_screen_show / lock_screen_hide.
void lock_dialog_open();
void lock_screen_show();
void lock_screen_hide();
// The factory reset: question, "确认" / "取消", then a counting message until the
// device answers.
void factory_reset_dialog_open();
void factory_reset_dialog_close();
// The system page is left: the password dialog closes (its fields forgotten) and an
// unanswered factory-reset question goes, so neither can act over another page.
void settings_dialogs_dismiss();

// ---- for the tests and the pictures (nullptr until first opened) ----
enum PasswordField { PASSWORD_CURRENT, PASSWORD_NEW, PASSWORD_CONFIRM, PASSWORD_FIELD_COUNT };
Box* password_dialog();
Box* password_field(int field);
Box* password_change_button();
Box* password_cancel_button();
Box* lock_overlay();
Box* lock_field();
Box* lock_button();
Box* lock_cancel_button();
Box* factory_reset_dialog();
Box* factory_reset_confirm_button();
Box* factory_reset_cancel_button();
Label* factory_reset_progress();
