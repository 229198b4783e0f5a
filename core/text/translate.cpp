/*
 * Looks up the text to show for a source text in the current pack's table. tr_init must run first,
 * because it sets the pack list and the current pack that tr_select changes and tr reads; until
 * then tr hands the key back.
 */
#include "core/text/translate.h"

#include <cstring>

namespace {

const UiLanguage* const* g_packs = nullptr;
const UiLanguage* g_current = nullptr;

const char* table_lookup(const TrPair* table, const char* key) {
  for (const TrPair* pair = table; pair->key; ++pair) {
    // A pair without a text is skipped rather than ending the scan, so a later pair with the same
    // key can still match.
    if (pair->text && std::strcmp(pair->key, key) == 0) return pair->text;
  }
  return nullptr;
}

}  // namespace

int tr_init(const UiLanguage* const* packs) {
  if (!packs || !packs[0]) return -1;
  g_packs = packs;
  g_current = packs[0];
  return 0;
}

int tr_select(const char* code) {
  if (!g_packs || !code) return -1;
  for (const UiLanguage* const* pack = g_packs; *pack; ++pack) {
    if (std::strcmp((*pack)->code, code) == 0) {
      g_current = *pack;
      return 0;
    }
  }
  return -1;
}

const char* tr(const char* key) {
  if (!g_current || !key) return key;
  // A pack with a table never falls back: its missing keys show as themselves.
  const TrPair* table = g_current->table;
  if (!table) {
    if (g_current == g_packs[0]) return key;
    table = g_packs[0]->table;
    if (!table) return key;
  }
  const char* text = table_lookup(table, key);
  return text ? text : key;
}

const char* tr_current_code() { return g_current ? g_current->code : nullptr; }
