/*
 * Carries out keyboard commands on the screen. A key press enters at key_commands_key, which finds
 * its command in the key table and tells the window whether the key is consumed. key_command_run
 * then applies the limits in order: blocking overlays, a focused text entry, open modal dialogs.
 * What passes goes to the encoder bridge, to the page's selection group as a click, to page_open,
 * or to the close action of an open dialog. The CLOSABLES table serves both Escape and the modal
 * test, so the two agree on what is open.
 */
#include "ui/shell/key_commands.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

#include "core/base/encoder.h"
#include "core/base/keypad.h"
#include "core/model/param_ids.h"
#include "core/text/translate.h"
#include "ui/pages/mixing/charts.h"
#include "ui/pages/mixing/efx.h"
#include "ui/pages/mixing/home_layer.h"
#include "ui/pages/mixing/outcomp.h"
#include "ui/pages/mixing/processing_page.h"
#include "ui/pages/settings/network.h"
#include "ui/pages/settings/security.h"
#include "ui/pages/settings/setting.h"
#include "ui/shell/busy_overlay.h"
#include "ui/shell/device_list.h"
#include "ui/shell/incompatible_overlay.h"
#include "ui/shell/loading_overlay.h"
#include "ui/shell/page.h"
#include "ui/shell/toast.h"
#include "ui/shell/top_bar.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/dropdown.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/overlay.h"
#include "ui/toolkit/style_helpers.h"
#include "ui/toolkit/window.h"
#include "ui/widgets/selection_group.h"

KeyCommandHandlers key_command_handlers;

namespace {

constexpr uint16_t OVERLAY_PANEL_BG = 0x2104;
constexpr uint16_t OVERLAY_KEY_COLOR = 0xFFE0;

// Turns null when the overlay is deleted, by hiding it or with its parent, so deleting through it
// again does nothing.
QPointer<Box> g_overlay;

// Accepts null. isVisible also requires the parents to be shown, whereas the isHidden used below
// tells only of the widget's own state.
bool shown(const QWidget* w) { return w && w->isVisible(); }

// What a short click on a box does (its short-click and click handlers), for the dialogs'
// own buttons.
void click(Box* b) {
  // The first handler may delete the box, for instance by closing its dialog. The guard then turns
  // null and the second event is not sent.
  QPointer<Box> guard(b);
  if (!b) return;
  b->send_event(EVENT_SHORT_CLICKED);
  if (guard) b->send_event(EVENT_CLICKED);
}

// ---- what is open ----

bool lock_screen_up() { return shown(lock_overlay()) && lock_cancel_button() && lock_cancel_button()->isHidden(); }

// A toast blocks only when the layer holding its label takes presses; one that lets them through
// leaves the keys working.
bool toast_blocking() {
  Box* label = toast_label();
  Box* layer = label ? box_cast(label->parentWidget()) : nullptr;
  return shown(layer) && layer->clickable();
}

// The progress widget being unhidden marks the reset as started. From then on Escape can no longer
// close the dialog and input_blocked holds the other keys back.
bool factory_reset_running() {
  return shown(factory_reset_dialog()) && factory_reset_progress() && !factory_reset_progress()->isHidden();
}

// While one of these is up nothing behind it may change (F11 aside).
bool input_blocked() {
  return lock_screen_up() || busy_overlay_visible() || shown(loading_overlay()) || shown(incompatible_overlay()) ||
         toast_blocking() || factory_reset_running() || network_message() != nullptr;
}

// A processing page's popup in its nested container, when shown.
Box* nested_popup_close() {
  // Returns the popup's close button, and non-null doubles as the test for an open popup. Only the
  // input and output pages have one here, kept by the charts and the output compressor parts
  // respectively.
  const PageId page = page_current_id();
  if (page != PAGE_INPUT && page != PAGE_OUTPUT) return nullptr;
  const ProcessingParts* parts = processing_page_parts(page);
  if (!parts || !parts->nested || obj_hidden(parts->nested)) return nullptr;
  if (page == PAGE_INPUT) return charts_parts() ? charts_parts()->close : nullptr;
  return outcomp_parts() ? outcomp_parts()->close : nullptr;
}

// At most one popup is reported, with the types popup taking precedence over the list. Off the
// effects page the answer is null.
const EfxPopup* efx_popup_open() {
  const EfxParts* parts = page_current_id() == PAGE_EFX ? efx_parts() : nullptr;
  if (!parts) return nullptr;
  for (const EfxPopup* p : {&parts->types, &parts->list})
    if (shown(p->overlay)) return p;
  return nullptr;
}

// What Escape closes, the uppermost first. `modal`: while it is open the keys that act on
// the page do nothing (a popup of the page itself is not modal: its values step).
struct Closable {
  bool (*open)();
  void (*close)();
  bool modal;
};

// The order is the precedence, and each Escape closes one entry: with the key overlay and a
// dropdown both open, the first press removes the overlay and the second the dropdown. The lock
// overlay counts as closable only while its cancel button is not hidden; otherwise it blocks
// input. A new dialog belongs here, at its place in the stacking, to be closed by Escape and to
// hold back the page's keys.
const Closable CLOSABLES[] = {
    {key_overlay_visible, key_overlay_hide, true},
    {dropdown_any_open, dropdown_close_all, true},
    {device_list_is_open, device_list_close, true},
    {[] { return shown(password_dialog()); }, password_dialog_close, true},
    {[] { return shown(lock_overlay()) && !lock_screen_up(); }, [] { click(lock_cancel_button()); }, true},
    {[] { return shown(factory_reset_dialog()) && !factory_reset_running(); }, factory_reset_dialog_close, true},
    {[] { return shown(network_popup()); }, network_popup_close, true},
    {[] { return efx_popup_open() != nullptr; }, [] { click(efx_popup_open()->cancel); }, true},
    {[] { return nested_popup_close() != nullptr; }, [] { click(nested_popup_close()); }, false},
};

const Closable* open_closable() {
  for (const Closable& c : CLOSABLES)
    if (c.open()) return &c;
  return nullptr;
}

bool modal_open() {
  for (const Closable& c : CLOSABLES)
    if (c.modal && c.open()) return true;
  return false;
}

// The application's focus, else the window's own focus child: an inactive window (another
// program in front, or no window manager at all) still types into its text box.
bool typing() {
  const QWidget* focus = QApplication::focusWidget();
  if (!focus && window_main()) focus = window_main()->focusWidget();
  // Only a visible single-line text box counts. The cast gives null for other widgets and for no
  // focus at all.
  return qobject_cast<const QLineEdit*>(focus) && focus->isVisible();
}

// ---- the commands ----

// The page's selection group: a shown popup's, else the page's own.
SelectionGroup* current_group() {
  const PageId page = page_current_id();
  switch (page) {
    case PAGE_HOME_LAYER:
      return home_layer_pan_group();
    case PAGE_INPUT:
    case PAGE_OUTPUT:
    case PAGE_EFX: {
      const ProcessingParts* parts = processing_page_parts(page);
      if (!parts) return nullptr;
      // An open nested popup takes the selection over from the page, so the keys step among its
      // members and not those behind it.
      if (nested_popup_close()) {
        if (page == PAGE_INPUT) return charts_parts() ? charts_parts()->group : nullptr;
        return outcomp_parts() ? outcomp_parts()->group : nullptr;
      }
      return parts->group;
    }
    default:
      return nullptr;
  }
}

// The next shown member after the checked one (the first or last when none is checked),
// clicked as the pointer would.
bool select_step(int direction) {
  SelectionGroup* group = current_group();
  const int count = selection_group_member_count(group);
  if (count == 0) return false;
  const Box* checked = selection_group_selected(group);
  int at = -1;
  for (int i = 0; i < count; ++i)
    if (checked && selection_group_member(group, i) == checked) at = i;
  // With nothing checked, the start lies just outside the range: among 5 members, stepping forward
  // goes from -1 to 0 and stepping back from 5 to 4.
  if (at < 0) at = direction > 0 ? -1 : count;
  for (int n = 0; n < count; ++n) {
    // Adding count keeps the sum from going negative before the remainder: from 0 back among 5
    // members gives (0 - 1 + 5) % 5 = 4. Hidden members are passed over, and after count tries the
    // search ends, having come round to the checked member itself.
    at = (at + direction + count) % count;
    Box* member = selection_group_member(group, at);
    if (shown(member)) {
      member->send_event(EVENT_CLICKED);
      return true;
    }
  }
  return false;
}

bool strip_step(int direction) {
  const PageId page = page_current_id();
  int count = 0;
  switch (page) {
    case PAGE_INPUT: count = INPUT_COUNT; break;
    case PAGE_OUTPUT: count = OUTPUT_COUNT; break;
    case PAGE_EFX: count = EFFECT_COUNT; break;
    default: return false;
  }
  const int channel = processing_page_channel(page) + direction;
  // Unlike the selection, channels do not wrap: stepping back from channel 0 does nothing and
  // returns false.
  if (channel < 0 || channel >= count) return false;
  page_open(page, channel);
  return true;
}

// The top bar's buttons, as their clicks open them; the bar's checked button follows.
struct BarPage {
  KeyCommand command;
  int button;
  PageId page;
  int32_t argument;
};
// Two buttons share the home layer page and differ only in the argument, 0 or 1, so the page id
// alone does not tell which button to check.
constexpr BarPage BAR_PAGES[] = {
    {KEY_CMD_PAGE_HOME, TOP_BAR_HOME, PAGE_HOME, 0},       {KEY_CMD_PAGE_LAYER, TOP_BAR_LAYER, PAGE_HOME_LAYER, 0},
    {KEY_CMD_PAGE_AUX, TOP_BAR_AUX, PAGE_HOME_LAYER, 1},   {KEY_CMD_PAGE_MEDIA, TOP_BAR_MEDIA, PAGE_PLAYER, 0},
    {KEY_CMD_PAGE_SETTINGS, TOP_BAR_SETTINGS, PAGE_SETTING, 0},
};

// Returns false for a command that is not in the table, which makes it a fitting last resort for
// key_command_run.
bool bar_page_open(KeyCommand command) {
  for (const BarPage& p : BAR_PAGES) {
    if (p.command != command) continue;
    page_open(p.page, p.argument);
    if (Box* bar = top_bar()) selection_group_select(top_bar_group(bar), top_bar_button(bar, p.button));
    return true;
  }
  return false;
}

// Escape with nothing open: what the page's back button does.
bool go_back() {
  switch (page_current_id()) {
    case PAGE_INPUT:
    case PAGE_OUTPUT:
    case PAGE_EFX:
    case PAGE_PLAYER:
      page_open(PAGE_HOME_LAYER, -1);
      return true;
    case PAGE_SETTING:
      // The settings page is left through its own button, so whatever that button's handlers do
      // happens here too.
      if (Box* back = settings_back_button()) {
        click(back);
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool escape() {
  if (const Closable* c = open_closable()) {
    c->close();
    return true;
  }
  return go_back();
}

// An unset handler returns false, so the command counts as not carried out.
bool handler_run(void (*handler)()) {
  if (!handler) return false;
  handler();
  return true;
}

// ---- the overlay ----

void overlay_build() {
  QWidget* parent = overlay_sys_layer();
  // Falls back to the window's screen when there is no system layer. With neither, g_overlay stays
  // null and showing does nothing.
  if (!parent) parent = window_screen();
  if (!parent) return;
  g_overlay = new Box(parent);
  Box* o = g_overlay;
  obj_set_size(o, pct(100), pct(100));
  obj_set_ignore_layout(o, true);
  o->set_bg_color(COLOR_BLACK);
  o->set_bg_opa(OPA_70);
  o->set_clickable(true);
  o->set_scrollable(false);
  flex_style(o, FLEX_FLOW_COLUMN, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, -1);
  o->add_event_cb([](Event*) { key_overlay_hide(); }, EVENT_CLICKED, nullptr);

  Box* panel = new Box(o);
  box_style(panel, SIZE_CONTENT, SIZE_CONTENT, 24, OPA_COVER, OVERLAY_PANEL_BG, 12, 1);
  panel->set_border_color(COLOR_WHITE);
  // Not clickable, like the rows below, so that a press on the list is left to the overlay, whose
  // click closes it.
  panel->set_clickable(false);
  panel->set_scrollable(false);
  flex_style(panel, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 6);

  Label* title = new Label(panel, tr("按键"));
  title->set_text_color(COLOR_WHITE);
  if (font_24) title->set_text_font(*font_24);

  int count = 0;
  // The rows come from the key table's own bindings, in its order, so a new binding appears here
  // without a change to this code.
  const KeyBinding* bindings = key_bindings(&count);
  for (int i = 0; i < count; ++i) {
    Box* row = new Box(panel);
    box_style(row, SIZE_CONTENT, SIZE_CONTENT, 0, OPA_TRANSP, 0, 0, 0);
    flex_style(row, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 16);
    row->set_clickable(false);
    Label* keys = new Label(row, bindings[i].keys);
    keys->set_text_color(OVERLAY_KEY_COLOR);
    obj_set_width(keys, 160);
    Label* what = new Label(row, tr(bindings[i].what));
    what->set_text_color(COLOR_WHITE);
    for (Label* l : {keys, what})
      if (font_20) l->set_text_font(*font_20);
  }
}

}  // namespace

void key_overlay_show() {
  // Built on every show: the texts follow the language in force.
  delete g_overlay.data();
  overlay_build();
  if (g_overlay) {
    obj_move_foreground(g_overlay);
    g_overlay->show();
  }
}

void key_overlay_hide() { delete g_overlay.data(); }

bool key_overlay_visible() { return shown(g_overlay); }

Box* key_overlay() { return g_overlay; }

bool key_command_run(KeyCommand command) {
  if (command == KEY_CMD_NONE || command >= KEY_CMD_COUNT) return false;
  // Handled before every limit below, so full screen can be toggled even while the lock screen or
  // a busy overlay is up.
  if (command == KEY_CMD_FULL_SCREEN) {
    window_set_full_screen(!window_full_screen());
    return true;
  }
  if (input_blocked()) return false;
  const uint8_t flags = key_command_flags(command);
  // The same test as in key_commands_key, repeated because this function can also be called
  // directly with a command.
  if (typing() && !(flags & KEY_ACTS_WHILE_TYPING)) return false;
  if (modal_open() && !(flags & KEY_ACTS_OVER_MODAL)) return false;
  switch (command) {
    case KEY_CMD_STEP_UP: return encoder_bridge_turn(+1);
    case KEY_CMD_STEP_DOWN: return encoder_bridge_turn(-1);
    case KEY_CMD_STEP_UP_COARSE: return encoder_bridge_turn(+KEY_COARSE_STEPS);
    case KEY_CMD_STEP_DOWN_COARSE: return encoder_bridge_turn(-KEY_COARSE_STEPS);
    case KEY_CMD_SELECT_NEXT: return select_step(+1);
    case KEY_CMD_SELECT_PREV: return select_step(-1);
    case KEY_CMD_ESCAPE: return escape();
    case KEY_CMD_STRIP_PREV: return strip_step(-1);
    case KEY_CMD_STRIP_NEXT: return strip_step(+1);
    case KEY_CMD_HELP:
      // The key overlay is itself a modal entry in CLOSABLES, so the help command needs
      // KEY_ACTS_OVER_MODAL to get here and close it.
      if (key_overlay_visible()) key_overlay_hide();
      else key_overlay_show();
      return true;
    case KEY_CMD_UNDO: return handler_run(key_command_handlers.undo);
    case KEY_CMD_REDO: return handler_run(key_command_handlers.redo);
    default: return bar_page_open(command);
  }
}

bool key_commands_key(int qt_key, int qt_modifiers, bool auto_repeat) {
  const Qt::KeyboardModifiers mods(qt_modifiers);
  uint8_t bits = 0;
  if (mods & Qt::ShiftModifier) bits |= KEY_MOD_SHIFT;
  if (mods & Qt::ControlModifier) bits |= KEY_MOD_CTRL;
  if (mods & Qt::AltModifier) bits |= KEY_MOD_ALT;
  // Combinations with the Meta key are left to the focused widget, as the table's modifier bits
  // here cover only Shift, Ctrl and Alt.
  if (mods & Qt::MetaModifier) return false;
  // Shift+Tab arrives as a key of its own.
  const uint32_t vk = qt_key == Qt::Key_Backtab ? VK_TAB : window_virtual_key(qt_key);
  const KeyCommand command = key_command_for(vk, bits);
  if (command == KEY_CMD_NONE) return false;
  const uint8_t flags = key_command_flags(command);
  // A text entry keeps its own keys.
  if (typing() && !(flags & KEY_ACTS_WHILE_TYPING)) return false;
  // Repeats from a held key act only for commands flagged KEY_REPEATS. The result is ignored on
  // purpose of consuming the key: a refused command or a dropped repeat still returns true and
  // does not reach the widget.
  if (!auto_repeat || (flags & KEY_REPEATS)) key_command_run(command);
  return true;
}

void key_commands_install() { window_key_handler = key_commands_key; }
