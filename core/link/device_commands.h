#pragma once
#include <cstddef>

// The device's identity, password, lock and factory-reset requests, sent as key=value
// texts (and one parameter write). Passwords pass through here into the frame and are
// wiped from the text buffer once sent; the frame dump hides texts that carry them. A
// value holding a control character is never sent (config_set_values).

constexpr const char* DEVICE_NAME_DEFAULT = "TAVRO8";
constexpr size_t DEVICE_NAME_MAX_BYTES = 32;
// What the lock dialog's field keeps of a typed password (longer input is cut).
constexpr size_t LOCK_PASSWORD_MAX_CHARS = 11;

// Closes the password and factory-reset dialogs and asks for name and firmware version.
void device_info_request();
// "DEVNAME=<name>"; false, with nothing sent, when the name has more than 32 bytes or
// holds a control character.
bool device_name_send(const char* name);
// "CMD=CHGPWD" with the current and the new password; false when nothing was sent.
bool password_change_send(const char* current, const char* fresh);
// "CMD=CHGLOCK" with the password and LOCK=ON / OFF, then a read of the lock state (the
// device's answer, not this request, moves the lock screen); false, with nothing sent or
// read, when the password cannot be sent.
bool panel_lock_send(const char* password, bool lock);
// The factory-reset word to ParamId 56, at once and without retries.
void factory_reset_send();
