/*
 * Stores style values per property and selector and picks the one that fits a part and its states.
 * A lookup scans the whole table, keeps entries that pass selector_applies and lets outranks
 * choose between them. The result points into the table's vectors, so it must not be kept across a
 * change to the table. When nothing fits it is nullptr, and style_default has the fallback value.
 */
#include "ui/toolkit/style.h"

#include "ui/toolkit/color.h"
#include "ui/toolkit/theme.h"

namespace {

// A selector applies when the widget has all its states.
bool selector_applies(uint32_t selector, uint32_t part, uint16_t state) {
  if ((selector & PART_MASK) != part) return false;
  const uint32_t s = selector & STATE_MASK;
  // Any state asked for but missing leaves a bit: CHECKED | PRESSED (0x21) on a widget that is
  // only PRESSED (0x20) leaves 0x01 and fails. STATE_DEFAULT asks for nothing and fits in every
  // state.
  return (s & ~static_cast<uint32_t>(state)) == 0;
}

// A candidate that applies outranks the best so far by a higher state value.
template <typename Entry>
bool outranks(const Entry& candidate, const Entry* best) {
  // The comparison is numeric, not a count of states: PRESSED (0x20) beats CHECKED | FOCUSED
  // (0x03). On a tie the earlier entry stays.
  return !best || (candidate.selector & STATE_MASK) > (best->selector & STATE_MASK);
}

}  // namespace

// Keeps one entry per property and selector by overwriting a match. Setting the value already held
// returns false, so a caller can tell that nothing changed.
bool style_set(StyleTable* table, uint16_t prop, int32_t value, uint32_t selector) {
  for (StyleTable::Value& e : table->values) {
    if (e.prop == prop && e.selector == selector) {
      if (e.value == value) return false;
      e.value = value;
      return true;
    }
  }
  table->values.push_back(StyleTable::Value{selector, prop, value});
  return true;
}

bool style_remove(StyleTable* table, uint16_t prop, uint32_t selector) {
  for (auto it = table->values.begin(); it != table->values.end(); ++it) {
    if (it->prop == prop && it->selector == selector) {
      // Erasing invalidates the iterator, so the loop must end here; style_set leaves no second
      // match to look for.
      table->values.erase(it);
      return true;
    }
  }
  return false;
}

void style_set_font(StyleTable* table, const QFont& font, uint32_t selector) {
  for (StyleTable::Font& e : table->fonts) {
    if (e.selector == selector) {
      e.font = font;
      return;
    }
  }
  table->fonts.push_back(StyleTable::Font{selector, font});
}

const int32_t* style_find(const StyleTable& table, uint16_t prop, uint32_t part, uint16_t state) {
  const StyleTable::Value* best = nullptr;
  for (const StyleTable::Value& e : table.values) {
    if (e.prop == prop && selector_applies(e.selector, part, state) && outranks(e, best)) best = &e;
  }
  return best ? &best->value : nullptr;
}

const QFont* style_find_font(const StyleTable& table, uint32_t part, uint16_t state) {
  const StyleTable::Font* best = nullptr;
  for (const StyleTable::Font& e : table.fonts) {
    if (selector_applies(e.selector, part, state) && outranks(e, best)) best = &e;
  }
  return best ? &best->font : nullptr;
}

int32_t style_default(uint16_t prop) {
  switch (prop) {
    case STYLE_BG_COLOR: return 0xFFFF;
    case STYLE_BORDER_OPA:
    case STYLE_SHADOW_OPA:
    case STYLE_TEXT_OPA:
    case STYLE_IMG_OPA:
    case STYLE_OPA:
    case STYLE_LINE_OPA:
    case STYLE_ARC_OPA: return OPA_COVER;
    case STYLE_BORDER_SIDE: return BORDER_SIDE_FULL;
    case STYLE_TEXT_COLOR: return THEME_TEXT;
    case STYLE_LINE_WIDTH: return 1;
    case STYLE_ARC_COLOR: return THEME_ACCENT;
    case STYLE_ARC_WIDTH: return 4;
    // Properties not listed start at 0, so a background is transparent and a border has no width
    // until set.
    default: return 0;
  }
}

bool style_inherits(uint16_t prop) {
  return prop == STYLE_TEXT_COLOR || prop == STYLE_TEXT_OPA || prop == STYLE_TEXT_ALIGN;
}

bool style_is_inset(uint16_t prop) {
  return prop == STYLE_PAD_TOP || prop == STYLE_PAD_BOTTOM || prop == STYLE_PAD_LEFT || prop == STYLE_PAD_RIGHT ||
         prop == STYLE_PAD_ROW || prop == STYLE_PAD_COLUMN || prop == STYLE_BORDER_WIDTH;
}

// Relies on the shadow properties standing together in StyleProp, from STYLE_SHADOW_WIDTH to
// STYLE_SHADOW_OPA.
bool style_is_shadow(uint16_t prop) { return prop >= STYLE_SHADOW_WIDTH && prop <= STYLE_SHADOW_OPA; }
