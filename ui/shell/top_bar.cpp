/*
 * Builds the navigation bar and keeps its widgets in a TopBar record, which is the bar object's
 * user data and is freed by its delete event. Button clicks go to page_open with a page id and an
 * argument. In the other direction, fader levels arrive by strip: top_bar_fader_slot turns kind
 * and channel into a button and an index, and top_bar_show_fader sets that mini fader in fader
 * steps. The accessors take the bar as a parameter and accept null, while relabelling works on the
 * one bar remembered in g_bar.
 */
#include "ui/shell/top_bar.h"

#include <QPointer>

#include "core/model/param_ids.h"
#include "core/model/step_tables.h"
#include "core/text/translate.h"
#include "ui/shell/page.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/images.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/slider.h"
#include "ui/toolkit/style_helpers.h"
#include "ui/widgets/selection_group.h"

void (*top_bar_device_list_open)() = nullptr;

namespace {

constexpr int32_t BAR_HEIGHT = 64;
constexpr uint16_t BAR_BG = 0x4208;
constexpr uint16_t BUTTON_BORDER = 0xA514;
constexpr uint16_t SEPARATOR = 0x630C;
constexpr int FADER_TYPE = 14;  // the value type of fader levels

constexpr const char* IMG_ONLINE = "res/common/img_online.png";
constexpr const char* IMG_OFFLINE = "res/common/img_offline.png";

// The fader-layer and aux-output buttons: their label and mini faders.
struct MiniFaderButton {
  Box* label = nullptr;
  // Sized for the larger row. The aux button fills the first 5 entries and leaves the rest null,
  // so count, not the array size, is the limit for an index.
  Slider* bars[TOP_BAR_LAYER_BARS] = {};
  int count = 0;
};

// The record of one bar. The widget pointers refer to objects built under the bar and are not
// deleted through this record; the selection group is released explicitly in bar_deleted.
struct TopBar {
  Box* bar = nullptr;
  Box* buttons[TOP_BAR_BUTTON_COUNT] = {};
  Image* link_icon = nullptr;
  Box* home_label = nullptr;
  Box* media_label = nullptr;
  Box* settings_label = nullptr;
  MiniFaderButton layer;
  MiniFaderButton aux;
  SelectionGroup* group = nullptr;
  bool online = false;
};

// Clears itself when the bar is deleted, so top_bar() then returns null and relabelling does
// nothing.
QPointer<Box> g_bar;

// The source texts of the five buttons, in TopBarButton order.
constexpr const char* BUTTON_TEXT[TOP_BAR_BUTTON_COUNT] = {"主页", "推子层", "辅助输出", "多媒体", "系统设置"};

TopBar* state_of(Box* bar) { return bar ? static_cast<TopBar*>(bar->user_data()) : nullptr; }

void bar_deleted(Event* e) {
  TopBar* s = static_cast<TopBar*>(e->user_data);
  // The group pointer lives in the record, so the group has to be destroyed before the record is
  // deleted.
  selection_group_destroy(s->group);
  delete s;
}

Label* button_label(Box* parent, const char* text) {
  Label* l = new Label(parent, tr(text));
  if (font_16) l->set_text_font(*font_16);
  l->set_text_color(COLOR_WHITE);
  return l;
}

// A column box of the bar: border, rounded, transparent; pink at half opacity when checked.
Box* button_box(Box* bar, int32_t width, int32_t gap) {
  Box* b = new Box(bar);
  box_style(b, width, pct(100), 0, OPA_TRANSP, 0, 4, 1);
  b->set_border_color(BUTTON_BORDER);
  flex_style(b, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, gap);
  b->clear_flag(FLAG_SCROLLABLE);
  b->add_flag(FLAG_CHECKABLE);
  b->set_bg_color(PALETTE_PINK, STATE_CHECKED);
  b->set_bg_opa(OPA_50, STATE_CHECKED);
  return b;
}

// Home, media and settings: a label above an icon.
Box* icon_button(Box* bar, const char* text, const char* image, Box** label) {
  Box* b = button_box(bar, 112, 2);
  *label = button_label(b, text);
  Image* icon = new Image(b);
  icon->set_src(image_get(image));
  icon->set_img_recolor(COLOR_WHITE);
  icon->set_img_recolor_opa(OPA_COVER);
  return b;
}

// Fader layer and aux output: a centred label above a row of mini faders.
Box* fader_button(Box* bar, const char* text, int count, MiniFaderButton* rec) {
  Box* b = button_box(bar, 120, 0);
  rec->label = button_label(b, text);
  rec->label->set_text_align(TEXT_ALIGN_CENTER);
  Box* row = new Box(b);
  box_style(row, pct(100), SIZE_CONTENT, 4, OPA_TRANSP, 0, -1, 0);
  row->set_flex_grow(1);
  flex_style(row, FLEX_FLOW_ROW, FLEX_ALIGN_SPACE_AROUND, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);
  // The row and its faders give up clicks so that a press on them counts as a press on the button
  // underneath. Left clickable, they would take up most of the button's face.
  row->clear_flag(FLAG_CLICKABLE | FLAG_SCROLLABLE);
  // Mini faders count in steps of the level table, not in dB: the range runs from 0 to the step of
  // 10.0. top_bar_show_fader converts with the same type, and the two must stay in agreement.
  const int top = step_index(FADER_TYPE, 10.0);
  rec->count = count;
  for (int i = 0; i < count; ++i) {
    Slider* s = new Slider(row);
    obj_set_size(s, 4, pct(100));
    s->clear_flag(FLAG_CLICKABLE);
    s->set_pad_all(1, PART_KNOB);
    // A 6-px knob: a shadow would only smear it.
    s->set_shadow_width(0, PART_KNOB);
    s->set_range(0, top);
    s->set_value(0);
    rec->bars[i] = s;
  }
  return b;
}

void open_home(Event*) { page_open(PAGE_HOME, 0); }
void open_layer(Event*) { page_open(PAGE_HOME_LAYER, 0); }
// Same page as open_layer; the argument 1 instead of 0 is all that tells the page which button was
// pressed.
void open_aux(Event*) { page_open(PAGE_HOME_LAYER, 1); }
void open_media(Event*) { page_open(PAGE_PLAYER, 0); }
void open_settings(Event*) { page_open(PAGE_SETTING, 0); }
void open_link(Event*) {
  page_open(PAGE_HOME_LAYER, 0);
  if (top_bar_device_list_open) top_bar_device_list_open();
}

// Keeps the flag and the picture in step: top_bar_online answers from the flag, so changes of
// state should go through here.
void link_icon_show(TopBar* s, bool online) {
  s->online = online;
  s->link_icon->set_src(image_get(online ? IMG_ONLINE : IMG_OFFLINE));
  s->link_icon->set_img_recolor(online ? COLOR_GREEN : COLOR_RED);
  s->link_icon->set_img_recolor_opa(OPA_COVER);
}

}  // namespace

Box* top_bar_create(QWidget* parent) {
  Box* bar = new Box(parent);
  box_style(bar, pct(100), BAR_HEIGHT, 2, OPA_COVER, BAR_BG, 0, 0);
  bar->set_pad_left(4);
  flex_style(bar, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);
  bar->clear_flag(FLAG_SCROLLABLE);

  TopBar* s = new TopBar;
  s->bar = bar;
  s->buttons[TOP_BAR_HOME] = icon_button(bar, BUTTON_TEXT[TOP_BAR_HOME], "res/common/img_home.png", &s->home_label);
  s->buttons[TOP_BAR_LAYER] = fader_button(bar, BUTTON_TEXT[TOP_BAR_LAYER], TOP_BAR_LAYER_BARS, &s->layer);
  s->buttons[TOP_BAR_AUX] = fader_button(bar, BUTTON_TEXT[TOP_BAR_AUX], TOP_BAR_AUX_BARS, &s->aux);

  Box* separator = new Box(bar);
  box_style(separator, 1, pct(100), -1, OPA_COVER, SEPARATOR, -1, 0);
  separator->clear_flag(FLAG_CLICKABLE | FLAG_SCROLLABLE);

  s->buttons[TOP_BAR_MEDIA] =
      icon_button(bar, BUTTON_TEXT[TOP_BAR_MEDIA], "res/media/img_usb_music.png", &s->media_label);
  s->buttons[TOP_BAR_SETTINGS] =
      icon_button(bar, BUTTON_TEXT[TOP_BAR_SETTINGS], "res/setting/png_icon_setting.png", &s->settings_label);

  Box* spacer = new Box(bar);
  box_style(spacer, -1, pct(100), -1, OPA_TRANSP, 0, -1, 0);
  spacer->clear_flag(FLAG_CLICKABLE | FLAG_SCROLLABLE);

  Box* holder = new Box(bar);
  box_style(holder, SIZE_CONTENT, SIZE_CONTENT, 0, OPA_TRANSP, 0, -1, 0);
  holder->clear_flag(FLAG_CLICKABLE | FLAG_SCROLLABLE);
  s->link_icon = new Image(holder);
  s->link_icon->add_flag(FLAG_CLICKABLE);
  // Starts as offline and also gives the icon its first image; the state changes when
  // top_bar_set_online is called.
  link_icon_show(s, false);

  // Has to follow the creation of all five buttons, since the group is built from the filled
  // array.
  s->group = selection_group_create(s->buttons, TOP_BAR_BUTTON_COUNT);
  selection_group_set_user_data(s->group, s);

  // Paired with the buttons by position. A change to the order of TopBarButton needs the same
  // change here and in BUTTON_TEXT, or a button would open another one's page.
  static constexpr EventCb OPEN[TOP_BAR_BUTTON_COUNT] = {open_home, open_layer, open_aux, open_media, open_settings};
  for (int i = 0; i < TOP_BAR_BUTTON_COUNT; ++i) s->buttons[i]->add_event_cb(OPEN[i], EVENT_SHORT_CLICKED, s);
  s->link_icon->add_event_cb(open_link, EVENT_SHORT_CLICKED, s);

  bar->set_user_data(s);
  bar->add_event_cb(bar_deleted, EVENT_DELETE, s);
  g_bar = bar;
  return bar;
}

Box* top_bar() { return g_bar; }

void top_bar_set_online(Box* bar, bool online) {
  if (TopBar* s = state_of(bar)) link_icon_show(s, online);
}

// The layer button's 13 faders are laid out as inputs 0 to 8 at 0 to 8, input 24 at 9, effects 0
// and 1 at 10 and 11, and output 8 at 12. Outputs 0 to 4 go to the aux button under their own
// numbers. So effect 1 gives the layer button and 11, output 3 the aux button and 3. Both out
// pointers may be null and are written only on success.
bool top_bar_fader_slot(int kind, int channel, int* button, int* index) {
  int b = TOP_BAR_LAYER;
  int i = -1;
  switch (kind) {
    case KIND_INPUT:
      if (channel >= 0 && channel <= 8) i = channel;
      else if (channel == 24) i = 9;
      break;
    case KIND_EFFECT:
      if (channel == 0 || channel == 1) i = 10 + channel;
      break;
    case KIND_OUTPUT:
      if (channel >= 0 && channel <= 4) {
        b = TOP_BAR_AUX;
        i = channel;
      } else if (channel == 8) {
        i = 12;
      }
      break;
    default:
      break;
  }
  if (i < 0) return false;
  if (button) *button = b;
  if (index) *index = i;
  return true;
}

void top_bar_show_fader(Box* bar, int kind, int channel, double display_value) {
  int button = 0;
  int index = 0;
  if (!top_bar_fader_slot(kind, channel, &button, &index)) return;
  // A null bar ends here, as top_bar_mini_bar finds no record for it. A level above the top step
  // is clamped by set_value, which sends no event, so showing a level can't echo back as a fader
  // move.
  if (Bar* b = top_bar_mini_bar(bar, button, index)) b->set_value(step_index(FADER_TYPE, display_value));
}

void top_bar_relabel() {
  TopBar* s = state_of(g_bar);
  if (!s) return;
  s->home_label->set_text(tr(BUTTON_TEXT[TOP_BAR_HOME]));
  s->layer.label->set_text(tr(BUTTON_TEXT[TOP_BAR_LAYER]));
  s->aux.label->set_text(tr(BUTTON_TEXT[TOP_BAR_AUX]));
  s->media_label->set_text(tr(BUTTON_TEXT[TOP_BAR_MEDIA]));
  s->settings_label->set_text(tr(BUTTON_TEXT[TOP_BAR_SETTINGS]));
}

Box* top_bar_button(Box* bar, int button) {
  TopBar* s = state_of(bar);
  return s && button >= 0 && button < TOP_BAR_BUTTON_COUNT ? s->buttons[button] : nullptr;
}

Box* top_bar_link_icon(Box* bar) {
  TopBar* s = state_of(bar);
  return s ? s->link_icon : nullptr;
}

bool top_bar_online(Box* bar) {
  TopBar* s = state_of(bar);
  return s && s->online;
}

Bar* top_bar_mini_bar(Box* bar, int button, int index) {
  TopBar* s = state_of(bar);
  if (!s) return nullptr;
  // Only the two fader buttons have mini faders; any other button number yields null.
  const MiniFaderButton* rec = button == TOP_BAR_LAYER ? &s->layer : button == TOP_BAR_AUX ? &s->aux : nullptr;
  // Compares with the row's own count: index 5 is refused for aux although its array has 13
  // places, because that entry is null.
  if (!rec || index < 0 || index >= rec->count) return nullptr;
  return rec->bars[index];
}

SelectionGroup* top_bar_group(Box* bar) {
  TopBar* s = state_of(bar);
  return s ? s->group : nullptr;
}
