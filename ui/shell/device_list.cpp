/*
 * Runs the dialog in which the user picks a mixer. Opening it drops the current link, builds the
 * widgets and arms a one-shot timer for the first scan; each scan replaces the entries and marks
 * the mixer used last. A choice, made by the button or by the automatic reconnect, ends in
 * device_list_connect. The overlay widget owns the record: its delete event cancels a pending
 * scan, clears g_dialog and frees the record, so closing means deleting the overlay and the record
 * must not be used afterwards.
 */
#include "ui/shell/device_list.h"

#include <cstdint>

#include "core/base/timer.h"
#include "core/link/connection.h"
#include "core/link/net.h"
#include "core/link/transport.h"
#include "core/model/param_queue.h"
#include "core/text/translate.h"
#include "core/tools/device_choice.h"
#include "ui/shell/connection_ui.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/list.h"

namespace {

constexpr uint16_t ENTRY_BG = 0x3186;
constexpr uint16_t ENTRY_BG_CHECKED = 0x0580;
constexpr uint16_t ADDRESS_GREY = 0x8410;
constexpr uint16_t PANEL_SHADOW = 0x07E0;
constexpr uint16_t LAST_USED_COLOR = 0xFFE0;

// Set when the dialog is built and cleared by the overlay's delete handler, so non-null means
// open.
DeviceListDialog* g_dialog = nullptr;

// The address is stored in the pointer value itself, so an entry owns no extra memory. It must
// never be dereferenced. Reading it back gives 0 for address 0 and also for a widget that is not a
// Box.
void* address_to_data(uint32_t address) { return reinterpret_cast<void*>(static_cast<uintptr_t>(address)); }
uint32_t address_of(const QWidget* entry) {
  const Box* b = box_cast(entry);
  return b ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(b->user_data())) : 0;
}

// The overlay going away frees the record (whoever deletes it: a button, the screen).
void on_overlay_delete(Event* e) {
  auto* dialog = static_cast<DeviceListDialog*>(e->user_data);
  if (dialog->scan_timer) timer_del(dialog->scan_timer);  // its scan must not find a freed record
  if (g_dialog == dialog) g_dialog = nullptr;
  delete dialog;
}

void first_scan(void* user_data, void*) {
  auto* dialog = static_cast<DeviceListDialog*>(user_data);
  dialog->scan_timer = nullptr;  // one-shot: the service deletes it after this run
  device_scan(dialog);
  if (!dialog->reconnect) return;
  // The flag serves one attempt. When the last mixer is not found, the index is negative and the
  // dialog stays open for a choice by hand.
  dialog->reconnect = false;
  const LastMixer last = device_choice_last();
  const int at = device_choice_find_last(last, dialog->devices.data(), static_cast<int>(dialog->devices.size()));
  // This deletes the dialog together with the vector the chosen entry lives in, so nothing may
  // touch either after it.
  if (at >= 0) device_list_connect(dialog, dialog->devices[at]);
}

// One entry checked at a time: the clicked one.
void on_entry_clicked(Event* e) {
  Box* entry = e->current_target;
  const QWidget* list = entry->parentWidget();
  // Sets the state of each entry outright instead of toggling, which also clears the mark that a
  // scan put on the mixer used last.
  for (int i = 0; i < obj_child_count(list); ++i)
    if (Box* other = box_cast(obj_child(list, i))) other->set_checked(other == entry);
}

void on_refresh(Event* e) { device_scan(static_cast<DeviceListDialog*>(e->user_data)); }

void on_connect(Event* e) {
  auto* dialog = static_cast<DeviceListDialog*>(e->user_data);
  uint32_t address = 0;
  if (!device_list_checked_address(dialog, &address)) return;
  // The entry widget carries only the address, so the full record is looked up here: connecting
  // also needs the name, to remember it. With duplicate addresses the first one in list order is
  // taken.
  for (const DeviceEntry& device : dialog->devices) {
    if (device.address != address) continue;
    device_list_connect(dialog, device);
    // Leaving at once is required, because connecting has freed the vector this loop walks.
    return;
  }
}

// Closes the list without choosing: the link state that device_list_open cleared is not touched
// here.
void on_demo(Event*) { device_list_close(); }

Box* row_make(Box* parent, FlexAlign main_place) {
  Box* row = new Box(parent);
  obj_set_size(row, pct(100), SIZE_CONTENT);
  row->set_flex_flow(FLEX_FLOW_ROW);
  row->set_flex_align(main_place, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER);
  row->set_clickable(false);
  row->set_scrollable(false);
  return row;
}

// The sizes are minimums, which leaves room for a longer translated caption.
Box* button_make(Box* parent, const char* text, int32_t min_w, int32_t min_h, int32_t pad) {
  Button* b = new Button(parent, text);
  obj_set_min_width(b, min_w);
  obj_set_min_height(b, min_h);
  b->set_pad_all(pad);
  b->set_radius(6);
  b->set_text_color(COLOR_WHITE);
  b->set_text_font(*font_get(16));
  b->set_text_align(TEXT_ALIGN_CENTER);
  return b;
}

void dialog_build(DeviceListDialog* d, QWidget* screen) {
  d->overlay = new Box(screen);
  Box* overlay = d->overlay;
  obj_set_size(overlay, pct(100), pct(100));
  // Keeps the veil out of the screen's own layout, so that it lies over the page and does not take
  // a place in it.
  obj_set_ignore_layout(overlay, true);
  overlay->set_bg_color(COLOR_BLACK);
  overlay->set_bg_opa(OPA_80);
  overlay->set_scrollable(false);
  overlay->set_flex_flow(FLEX_FLOW_COLUMN);
  overlay->set_flex_align(FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER);
  overlay->set_pad_row(16);
  overlay->add_event_cb(on_overlay_delete, EVENT_DELETE, d);

  Box* panel = new Box(overlay);
  obj_set_size(panel, pct(35), SIZE_CONTENT);
  panel->set_pad_all(16);
  panel->set_bg_color(COLOR_BLACK);
  panel->set_bg_opa(OPA_COVER);
  panel->set_radius(8);
  panel->set_shadow_color(PANEL_SHADOW);
  panel->set_shadow_width(20);
  panel->set_scrollable(false);
  panel->set_flex_flow(FLEX_FLOW_COLUMN);
  panel->set_pad_row(8);

  Box* header = row_make(panel, FLEX_ALIGN_SPACE_BETWEEN);
  Label* title = new Label(header, tr("Device List:"));
  title->set_text_color(COLOR_WHITE);
  d->refresh = button_make(header, tr("Refresh"), 64, 32, 8);

  d->list = new List(panel);
  obj_set_size(d->list, pct(100), 200);
  d->list->set_bg_opa(OPA_TRANSP);
  d->list->set_border_width(1);
  d->list->set_border_opa(OPA_40);

  Box* buttons = row_make(panel, FLEX_ALIGN_SPACE_AROUND);
  d->connect = button_make(buttons, tr("Connect"), 80, 40, 0);
  d->demo = button_make(buttons, tr("Demo"), 80, 40, 0);

  d->refresh->add_event_cb(on_refresh, EVENT_SHORT_CLICKED, d);
  d->connect->add_event_cb(on_connect, EVENT_SHORT_CLICKED, d);
  d->demo->add_event_cb(on_demo, EVENT_SHORT_CLICKED, d);
}

void entry_add(List* list, const DeviceEntry& device, bool last_used) {
  Box* entry = list->add_button(QImage(), device.name);
  entry->add_flag(FLAG_CHECKABLE);
  entry->set_user_data(address_to_data(device.address));
  entry->set_bg_color(ENTRY_BG);
  entry->set_bg_opa(OPA_COVER);
  entry->set_bg_color(ENTRY_BG_CHECKED, STATE_CHECKED);
  entry->set_text_color(COLOR_WHITE);
  entry->add_event_cb(on_entry_clicked, EVENT_SHORT_CLICKED, nullptr);

  // Room for the longest dotted IPv4 address: four groups of three digits and three dots make 15
  // characters, plus the terminator.
  char dotted[16];
  net_format(device.address, dotted);
  Label* address = new Label(entry);
  if (device.name[0]) {
    // A named device with address 0 gets an empty second label, not a bracketed zero address.
    if (device.address != 0) address->set_text(QString::asprintf("(%s)", dotted));
    address->set_text_color(ADDRESS_GREY);
    address->set_text_font(*font_get(16));
  } else {
    // Nameless: the address takes the name's place.
    address->set_text(dotted);
    address->set_text_color(COLOR_WHITE);
  }
  // The mixer used last: marked, and checked so that "Connect" takes it at once.
  if (last_used) {
    Label* mark = new Label(entry, tr("上次使用"));
    mark->set_text_color(LAST_USED_COLOR);
    mark->set_text_font(*font_get(16));
    entry->set_checked(true);
  }
}

}  // namespace

void device_list_open() {
  // No device while the list is open: nothing goes out until one is chosen.
  device_address = 0;
  link_online = false;
  param_cancel_all();

  if (g_dialog) {
    // Opening again keeps the record, its entries and a pending scan; only the link and the queue
    // were reset above.
    obj_move_foreground(g_dialog->overlay);
    return;
  }
  QWidget* screen = connection_ui_screen();
  // Without a screen no dialog appears, yet the device has been dropped all the same.
  if (!screen) return;
  g_dialog = new DeviceListDialog;
  dialog_build(g_dialog, screen);
  // The scan blocks, so it runs from the timer and not from here. The handle is kept so that
  // closing earlier can cancel it.
  g_dialog->scan_timer = call_later(first_scan, g_dialog, nullptr, DEVICE_LIST_SCAN_DELAY_MS);
}

void device_list_open_at_start(bool reconnect) {
  device_list_open();
  // Setting the flag after opening is early enough, since the first scan only runs later from the
  // timer. If the dialog was already open and has had that scan, the flag has no effect.
  if (g_dialog) g_dialog->reconnect = reconnect;
}

bool device_list_is_open() { return g_dialog != nullptr; }

DeviceListDialog* device_list_dialog() { return g_dialog; }

void device_list_close() {
  // The delete handler also clears g_dialog, so a second call finds nothing to do.
  if (g_dialog) delete g_dialog->overlay;  // frees the record
}

void device_scan(DeviceListDialog* dialog) {
  if (!dialog) return;
  device_list_set_entries(dialog, device_discover());
}

void device_list_set_entries(DeviceListDialog* dialog, const std::vector<DeviceEntry>& devices) {
  while (QWidget* entry = obj_child(dialog->list, 0)) delete entry;
  // The copy must keep the order of the entries added below, since the record promises what the
  // list shows.
  dialog->devices = devices;
  const LastMixer last = device_choice_last();
  bool marked = false;
  for (const DeviceEntry& device : devices) {
    // Only the first match is marked: if the first and third devices both match, the third stays
    // unchecked, which keeps to one checked entry.
    const bool last_used = !marked && device_choice_is_last(last, device);
    marked = marked || last_used;
    entry_add(dialog->list, device, last_used);
  }
}

void device_list_connect(DeviceListDialog* dialog, const DeviceEntry& device) {
  // The device may be an element of the dialog's own vector, so its fields are read before the
  // delete at the end frees it.
  device_connect(device.address);
  device_choice_remember(device.address, device.name);
  delete dialog->overlay;  // frees the record
}

// When it returns false, the output address is left as the caller set it.
bool device_list_checked_address(const DeviceListDialog* dialog, uint32_t* address) {
  for (int i = 0; i < obj_child_count(dialog->list); ++i) {
    const Box* entry = box_cast(obj_child(dialog->list, i));
    if (entry && entry->checked()) {
      *address = address_of(entry);
      return true;
    }
  }
  return false;
}
