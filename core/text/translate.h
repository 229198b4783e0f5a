#pragma once
// Translation of the Chinese source texts into the current language.
//
// Inside a QObject subclass an unqualified tr() finds QObject::tr, which does not
// translate: write ::tr(...) there (or use trq() from ui/toolkit/translate_qt.h).

struct TrPair {
  const char* key;   // Chinese source text (UTF-8); nullptr ends a table
  const char* text;  // translated text, or nullptr (such a pair never matches)
};

struct UiLanguage {
  const char* code;      // locale code, e.g. "en", "zh-cn"
  const TrPair* table;   // nullptr: the pack borrows the default pack's table
};

// The built-in packs, "en" (the default) then "zh-cn", ended by nullptr.
extern const UiLanguage* const tr_builtin_packs[];

// Stores the pack list and makes its first pack current. -1 when the list is missing or empty.
int tr_init(const UiLanguage* const* packs);
// Makes the pack with exactly this code current. -1 (nothing changes) when there is none
// or tr_init has not run.
int tr_select(const char* code);
// The text to show for `key`; the key itself when nothing better is found.
const char* tr(const char* key);
// Code of the current pack, or nullptr before tr_init.
const char* tr_current_code();
