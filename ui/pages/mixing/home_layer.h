#pragma once
#include <cstdint>

#include "ui/shell/page.h"

class Box;
class ChannelStrip;
class Image;
struct SelectionGroup;

// The fader layer page ("home_layer", page 1): full channel strips on two layers swiped
// sideways. Layer 0: the ten inputs, aux 1-4, aux 5/6, both effect returns and the main
// output; layer 1: aux 1-4 and aux 5/6 alone. Activation with 0 or 1 shows that layer,
// any other argument (-1 from the processing pages) keeps the shown one. Arrows over the
// layer show that there is more to either side and scroll to its ends.

extern const PageDescriptor home_layer_page;

constexpr int HOME_LAYER_COUNT = 2;
constexpr int HOME_LAYER0_STRIPS = 18;
constexpr int HOME_LAYER1_STRIPS = 5;

// The strip of (kind, channel) on `layer`, or nullptr when that layer has none or the
// page has not been built (it lives in main_pages()). Its handler's user data is the
// strip code.
ChannelStrip* home_layer_strip(int layer, int kind, int channel);
// The strip at `index` of `layer` in the order shown, or nullptr.
ChannelStrip* home_layer_strip_at(int layer, int index);
// The shown layer (0 or 1), -1 before the page is built.
int home_layer_shown();
// The layer objects (scrollable rows of strips), the pager holding them, the arrows and
// the bar that holds them, the pan selection group of the input strips.
Box* home_layer_layer(int layer);
Box* home_layer_pager();
Box* home_layer_arrow(bool right);
Box* home_layer_arrow_bar();
SelectionGroup* home_layer_pan_group();
// Re-sets the name buttons of both layers and the texts "进入", "静音", "监听".
void home_layer_names_refresh();
// Whether the meter poll and draw timers run.
bool home_layer_meters_running();
