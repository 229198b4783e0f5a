#pragma once
#include <cstdint>

class Bar;
class Box;
class QWidget;
struct SelectionGroup;

// The navigation bar at the top of the main screen: home, fader layer (13 mini faders),
// aux output (5 mini faders), media and settings buttons, and the link icon. A click on a
// button opens its page and checks that button; pages opened otherwise leave it alone.

// Builds the bar in `parent` (the main screen's root) and keeps it as the one top bar.
Box* top_bar_create(QWidget* parent);
// The top bar, nullptr when none exists (started with "-gbar 0").
Box* top_bar();
// The link icon: green "online" or red "offline". A missing bar is ignored.
void top_bar_set_online(Box* bar, bool online);
// Moves the mini fader of a strip to the fader position of `display_value` (dB). Strips
// without a mini fader, and a missing bar, are ignored.
void top_bar_show_fader(Box* bar, int kind, int channel, double display_value);
// Re-sets the five button texts in the current language.
void top_bar_relabel();

// Opens the device list; the link icon calls it after showing page 1. Unset: the icon
// only opens page 1.
extern void (*top_bar_device_list_open)();

// ---- for the tests and the pictures ----
enum TopBarButton : uint8_t {
  TOP_BAR_HOME,
  TOP_BAR_LAYER,
  TOP_BAR_AUX,
  TOP_BAR_MEDIA,
  TOP_BAR_SETTINGS,
  TOP_BAR_BUTTON_COUNT,
};
constexpr int TOP_BAR_LAYER_BARS = 13;
constexpr int TOP_BAR_AUX_BARS = 5;
Box* top_bar_button(Box* bar, int button);
Box* top_bar_link_icon(Box* bar);
bool top_bar_online(Box* bar);
// Mini fader `index` of the fader-layer (TOP_BAR_LAYER) or aux-output (TOP_BAR_AUX) button.
Bar* top_bar_mini_bar(Box* bar, int button, int index);
SelectionGroup* top_bar_group(Box* bar);
// Where a strip's fader shows: button TOP_BAR_LAYER or TOP_BAR_AUX and the bar's index;
// false for strips without a mini fader.
bool top_bar_fader_slot(int kind, int channel, int* button, int* index);
