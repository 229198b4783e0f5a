#pragma once
#include <QFont>
#include <cstdint>
#include <vector>

// Style properties: which value a widget part shows in which state. Knows no widget; a
// Box keeps one StyleTable and asks it (box_style.cpp).

// ---- Selectors: which part of a widget a style value is for, and in which state ----
constexpr uint32_t PART_MAIN = 0x000000;
constexpr uint32_t PART_SCROLLBAR = 0x010000;
constexpr uint32_t PART_INDICATOR = 0x020000;
constexpr uint32_t PART_KNOB = 0x030000;
constexpr uint32_t PART_SELECTED = 0x040000;
constexpr uint32_t PART_ITEMS = 0x050000;
constexpr uint32_t PART_TICKS = 0x060000;
constexpr uint32_t PART_CURSOR = 0x070000;
constexpr uint32_t PART_MASK = 0xFF0000;

// A value set for a combination of states applies when the widget has all of them; the
// highest-valued combination wins (disabled over pressed over checked).
constexpr uint16_t STATE_DEFAULT = 0x0000;
constexpr uint16_t STATE_CHECKED = 0x0001;
constexpr uint16_t STATE_FOCUSED = 0x0002;
constexpr uint16_t STATE_PRESSED = 0x0020;
constexpr uint16_t STATE_DISABLED = 0x0080;
constexpr uint32_t STATE_MASK = 0xFFFF;

enum StyleProp : uint16_t {
  STYLE_BG_COLOR = 1,
  STYLE_BG_OPA,
  STYLE_BORDER_WIDTH,
  STYLE_BORDER_COLOR,
  STYLE_BORDER_OPA,
  STYLE_BORDER_SIDE,
  STYLE_BORDER_POST,
  STYLE_RADIUS,
  STYLE_PAD_TOP,
  STYLE_PAD_BOTTOM,
  STYLE_PAD_LEFT,
  STYLE_PAD_RIGHT,
  STYLE_PAD_ROW,
  STYLE_PAD_COLUMN,
  STYLE_SHADOW_WIDTH,
  STYLE_SHADOW_SPREAD,
  STYLE_SHADOW_OFS_X,
  STYLE_SHADOW_OFS_Y,
  STYLE_SHADOW_COLOR,
  STYLE_SHADOW_OPA,
  STYLE_TEXT_COLOR,
  STYLE_TEXT_OPA,
  STYLE_TEXT_ALIGN,
  STYLE_TEXT_FONT,  // kept beside the numbers; read with style_font()
  STYLE_IMG_RECOLOR,
  STYLE_IMG_RECOLOR_OPA,
  STYLE_IMG_OPA,
  STYLE_OPA,
  STYLE_LINE_COLOR,
  STYLE_LINE_WIDTH,
  STYLE_LINE_OPA,
  STYLE_ARC_COLOR,
  STYLE_ARC_WIDTH,
  STYLE_ARC_OPA,
  STYLE_PROP_COUNT,
  // Ids from here up are the widgets' own (a kind tag, for instance).
  STYLE_USER_FIRST = 4000,
};

constexpr int32_t RADIUS_CIRCLE = 0x7FFF;

enum BorderSide : uint8_t {
  BORDER_SIDE_NONE = 0x00,
  BORDER_SIDE_BOTTOM = 0x01,
  BORDER_SIDE_TOP = 0x02,
  BORDER_SIDE_LEFT = 0x04,
  BORDER_SIDE_RIGHT = 0x08,
  BORDER_SIDE_FULL = 0x0F,
};

enum TextAlign : uint8_t {
  TEXT_ALIGN_AUTO,
  TEXT_ALIGN_LEFT,
  TEXT_ALIGN_CENTER,
  TEXT_ALIGN_RIGHT,
};

// The values one widget was given, each for a selector (part | states).
struct StyleTable {
  struct Value {
    uint32_t selector;
    uint16_t prop;
    int32_t value;
  };
  struct Font {
    uint32_t selector;
    QFont font;
  };
  std::vector<Value> values;
  std::vector<Font> fonts;
};

// Each returns whether the table changed.
bool style_set(StyleTable* table, uint16_t prop, int32_t value, uint32_t selector);
bool style_remove(StyleTable* table, uint16_t prop, uint32_t selector);
void style_set_font(StyleTable* table, const QFont& font, uint32_t selector);

// The value (font) that applies to `part` of a widget in `state`; nullptr when none was set.
const int32_t* style_find(const StyleTable& table, uint16_t prop, uint32_t part, uint16_t state);
const QFont* style_find_font(const StyleTable& table, uint32_t part, uint16_t state);

// What a property is when nothing set it.
int32_t style_default(uint16_t prop);
// Text colour, opacity and align set on a parent apply to its children.
bool style_inherits(uint16_t prop);
// Padding and border width: they move the content box.
bool style_is_inset(uint16_t prop);
bool style_is_shadow(uint16_t prop);
