/*
 * Builds the network settings page and keeps its widgets in step with the device. Creation
 * allocates one NetworkState, hung on the page as user data, and the callbacks and public
 * functions fetch it from there through built_state(). Entering the page queries the device; its
 * answers come in as key and value through network_value(), which writes the widgets and ends in
 * state_update(). Edits go the other way: a click opens the shared text entry, on_field_typed()
 * checks and stores the text, and an OK button gathers the fields and sends them. The message box
 * is independent of the page and lies directly on the window's screen.
 */
#include "ui/pages/settings/network.h"

#include <QPointer>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/base/secure_wipe.h"
#include "core/base/text_controls.h"
#include "core/base/timer.h"
#include "core/base/utf8.h"
#include "core/link/network_config.h"
#include "core/resources/res_path.h"
#include "core/text/translate.h"
#include "core/view/entry_checks.h"
#include "ui/pages/settings/setting.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/checkbox.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/images.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/style_helpers.h"
#include "ui/toolkit/window.h"
#include "ui/widgets/pager.h"
#include "ui/widgets/text_entry.h"

namespace {

constexpr uint16_t PAGE_BG = 0x3186;
constexpr uint16_t FIELD_DISABLED_BG = 0x8410;
constexpr uint16_t INFO_TEXT = 0xA514;
constexpr uint16_t ENTRY_CHECKED_BG = 0x0580;
constexpr uint16_t MESSAGE_BG = 0x4208;
// Time until message_deleted() runs; it then removes the box unless a newer one has replaced it.
constexpr uint32_t MESSAGE_MS = 2000;
// Three bytes in UTF-8, so masked text is built by appending the whole string once per character.
constexpr const char* BULLET = "●";
constexpr const char* ICON_CONNECTED = "res/setting/png_icon_wifi_conn.png";
constexpr const char* ICON_DISCONNECTED = "res/setting/png_icon_wifi_disconn.png";

// The columns of this table drive row building, filling from the device, checking and masking, so
// the handlers need no code of their own per field.
struct FieldInfo {
  const char* name;     // the row's text
  const char* key;      // the key of the device's answer, nullptr when none
  // Shown until the device answers; field_row() puts it in through field_set().
  const char* initial;
  bool address;         // takes dotted IPv4 addresses only
  bool secret;          // shown masked; the text is held apart
};

// Indexed by NetworkField, so the rows must follow the order of that enum. Each run of IP,
// netmask, gateway and DNS must also stay together, because the loops start at NET_ETH_IP or
// NET_WIFI_IP and take four entries. The last row has no key, so no answer of the device fills the
// popup's password.
constexpr FieldInfo FIELDS[NET_FIELD_COUNT] = {
    {"IP地址:", "ETH_IP", "0.0.0.0", true, false},
    {"子网掩码:", "ETH_NETMASK", "0.0.0.0", true, false},
    {"默认网关:", "ETH_GATEWAY", "0.0.0.0", true, false},
    {"DNS服务器:", "ETH_DNS", "8.8.8.8", true, false},
    {"WIFI名称:", "AP_SSID", "", false, false},
    {"WIFI密码:", "AP_KEY", "", false, true},
    {"IP地址:", "WIFI_IP", "0.0.0.0", true, false},
    {"子网掩码:", "WIFI_NETMASK", "0.0.0.0", true, false},
    {"默认网关:", "WIFI_GATEWAY", "0.0.0.0", true, false},
    {"DNS服务器:", "WIFI_DNS", "8.8.8.8", true, false},
    {"密码:", nullptr, "", false, true},
};

// Widget pointers for the page plus the plain text of its masked fields. network_create()
// allocates it; on_page_deleted() frees the struct and leaves the widgets alone.
struct NetworkState {
  Label* fields[NET_FIELD_COUNT] = {};
  // Indexed like fields. Entries of unmasked fields stay empty, since field_set() stores a text
  // here only for rows marked secret.
  std::string secrets[NET_FIELD_COUNT];  // of the masked fields
  Box* buttons[NET_BUTTON_COUNT] = {};
  // Index 0 governs the four fields from NET_ETH_IP, index 1 the four from NET_WIFI_IP.
  Checkbox* dhcp[2] = {};  // wired, station
  // select_mode() keeps the two exclusive; state_update() reads index 1 alone to tell the mode.
  Checkbox* mode[2] = {};  // AP, Station
  Image* status_icon = nullptr;
  // Not one of the typed fields: it changes through an STA_SSID answer or a choice confirmed in
  // the popup.
  Label* station_ssid = nullptr;
  Label* ap_info[2] = {};  // IP, URL
  Box* pager = nullptr;
  Box* layers[2] = {};  // AP, Station
  Box* popup = nullptr;
  Box* list = nullptr;
};

// The QPointer becomes null when the layer is destroyed by whatever route, and deleting nullptr
// does nothing, so the deletes through it need no test.
QPointer<Box> g_message_layer;
// Plain pointer to a child of the layer, meaningful only while g_message_layer is set.
Label* g_message = nullptr;
uintptr_t g_message_count = 0;  // a newer box is not taken away by an older one's timer

// Gives nullptr while the page does not exist. The public functions test for that. The button
// callbacks do not, because their widgets are made only after network_create() has set the user
// data.
NetworkState* built_state() {
  Box* page = page_container_page(settings_container(), PAGE_NETWORK);
  return page ? static_cast<NetworkState*>(page->user_data()) : nullptr;
}

// Wipes the secrets before the delete, since the destructor of std::string releases its buffer
// without clearing it. The state arrives as the callback's own user data, so no lookup of a page
// that is being destroyed is needed.
void on_page_deleted(Event* e) {
  auto* s = static_cast<NetworkState*>(e->user_data);
  for (std::string& secret : s->secrets) secure_wipe(secret);
  delete s;
}

// For a secret the label holds only bullets, so the real text comes from the store beside it.
std::string field_text(NetworkState* s, int f) {
  return FIELDS[f].secret ? s->secrets[f] : s->fields[f]->text().toStdString();
}

// Every write to a field goes through here, which keeps label and stored secret in step. The label
// of a secret gets one bullet per UTF-8 character, not per byte: "añb" takes four bytes and shows
// three bullets.
void field_set(NetworkState* s, int f, const char* text) {
  if (!FIELDS[f].secret) {
    s->fields[f]->set_text(text);
    return;
  }
  // The old text is gone before the new one is read, so text must not point into this same string.
  secure_wipe(s->secrets[f]);
  s->secrets[f] = text;
  std::string shown;
  for (size_t i = utf8_char_count(text); i > 0; --i) shown += BULLET;
  s->fields[f]->set_text(shown.c_str());
}

// Events and the text entry carry only a widget; comparing pointers recovers the field number. A
// widget that is no field gives -1.
int field_index(NetworkState* s, const QWidget* label) {
  for (int f = 0; f < NET_FIELD_COUNT; ++f)
    if (s->fields[f] == label) return f;
  return -1;
}

// ---- state update ----

void state_update(NetworkState* s) {
  // Derives what is editable and visible from the checkboxes alone, so it must follow each change
  // to them, whether made by a click or by the device. Repeating the call gives the same result.
  // While a side's DHCP box is checked, its four address fields are greyed and take no clicks.
  for (int side = 0; side < 2; ++side) {
    const bool automatic = s->dhcp[side]->checked();
    const int first = side == 0 ? NET_ETH_IP : NET_WIFI_IP;
    for (int f = first; f < first + 4; ++f) {
      s->fields[f]->set_disabled(automatic);
      s->fields[f]->set_clickable(!automatic);
    }
  }
  const bool station = s->mode[1]->checked();
  pager_show(s->pager, s->layers[station ? 1 : 0]);
  // This button opens the network list, which is of use only to a client, so it goes away in AP
  // mode.
  s->buttons[NET_WIFI_STATUS]->set_hidden(!station);
  // No DHCP box governs these three, so they stay editable whatever is checked.
  for (int f : {NET_AP_SSID, NET_AP_KEY, NET_POPUP_KEY}) s->fields[f]->set_clickable(true);
}

// Sets both boxes from one flag, so exactly one is checked afterwards. The visible layer does not
// follow by itself: state_update() has to come next.
void select_mode(NetworkState* s, bool station) {
  s->mode[0]->set_checked(!station);
  s->mode[1]->set_checked(station);
}

// ---- typed fields ----

void on_field_typed(QWidget* target, uint16_t, uint8_t, void*, const char* text) {
  // The target is the label that on_field_clicked() gave to the text entry. If it no longer
  // belongs to a built page, the text is dropped.
  NetworkState* s = built_state();
  const int f = s ? field_index(s, target) : -1;
  if (f < 0) return;
  // Refused texts leave the field as it was. A control character (a pasted line break)
  // would add lines of its own to the command the field is sent in.
  if (FIELDS[f].address && !text_is_ipv4(text)) return;
  // For names and passwords this is the only check at this point; the length of the AP key is
  // judged when OK is pressed.
  if (text_has_control(text)) return;
  field_set(s, f, text);
}

// Opens the text entry filled with the present text, so the operator edits it instead of starting
// over. For a secret that is the real text, which is why the entry must then be masked.
void on_field_clicked(Event* e) {
  NetworkState* s = built_state();
  const int f = s ? field_index(s, e->current_target) : -1;
  if (f < 0) return;
  const std::string text = field_text(s, f);
  const uint16_t flags = TEXT_ENTRY_FLAGS_DEFAULT | (FIELDS[f].secret ? TEXT_ENTRY_MASKED : 0);
  text_entry_open(on_field_typed, nullptr, s->fields[f], TEXT_ENTRY_ID_NONE, flags, nullptr, text.c_str());
}

// ---- buttons ----

NetworkAddresses addresses(NetworkState* s, int side, std::string* texts) {
  // The result holds bare pointers into texts, so the caller must supply four strings that outlive
  // its use; the OK handlers keep the array on their stack until the send call has returned. The
  // order is IP, netmask, gateway, DNS, as in the enum.
  const int first = side == 0 ? NET_ETH_IP : NET_WIFI_IP;
  for (int i = 0; i < 4; ++i) texts[i] = field_text(s, first + i);
  return {s->dhcp[side]->checked(), texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str()};
}

void on_ok_wired(Event*) {
  NetworkState* s = built_state();
  std::string texts[4];
  network_wired_send(addresses(s, 0, texts));
}

// The key is checked before anything is sent. A refusal shows the message and leaves both fields
// as they are, ready to be corrected.
void on_ok_ap(Event*) {
  NetworkState* s = built_state();
  if (!network_ap_key_ok(s->secrets[NET_AP_KEY].c_str())) {
    network_message_box(tr("密码至少要8个字符!"), COLOR_RED);
    return;
  }
  const std::string ssid = field_text(s, NET_AP_SSID);
  // The key is passed straight from the store, so no second copy is left here to be wiped.
  network_ap_send(ssid.c_str(), s->secrets[NET_AP_KEY].c_str());
}

// Sends only the DHCP choice and the addresses. Network name and key travel separately, through
// on_confirm().
void on_ok_station(Event*) {
  NetworkState* s = built_state();
  std::string texts[4];
  network_station_send(addresses(s, 1, texts));
}

// Empties the list before asking, because network_list_add() only appends and new names would
// otherwise stand below the old ones. Each delete takes the entry out of the list, so child 0 is
// the next one until none is left.
void on_refresh(Event*) {
  NetworkState* s = built_state();
  while (QWidget* entry = obj_child(s->list, 0)) delete entry;
  wifi_list_request();
}

// Opening the popup also runs the refresh handler, so the list starts empty and fills as the names
// arrive.
void on_status(Event* e) {
  NetworkState* s = built_state();
  s->popup->set_hidden(false);
  obj_move_foreground(s->popup);
  on_refresh(e);
}

// The text entry may still be open on the popup's password, so it is cancelled before the popup
// disappears beneath it. This happens even when the popup was hidden already.
void popup_hide(NetworkState* s) {
  text_entry_cancel();
  s->popup->set_hidden(true);
}

// Sends the name of the checked entry with the typed key and stops at the first one found;
// on_entry_clicked() leaves no more than one checked. With none checked nothing is sent, but the
// key is still cleared and the popup closed.
void on_confirm(Event*) {
  NetworkState* s = built_state();
  for (int i = 0; i < obj_child_count(s->list); ++i) {
    Box* entry = box_cast(obj_child(s->list, i));
    if (!entry || !entry->checked()) continue;
    const std::string ssid = entry->text().toStdString();
    // A name from the device's list that cannot be sent (it holds a control character)
    // is not taken.
    if (network_join_send(ssid.c_str(), s->secrets[NET_POPUP_KEY].c_str())) s->station_ssid->set_text(ssid.c_str());
    break;
  }
  // The key has been sent (or was not wanted): it does not stay in the popup.
  field_set(s, NET_POPUP_KEY, "");
  popup_hide(s);
}

// Makes the list a single choice: the clicked entry is set checked and the others cleared,
// outright and not by toggling.
void on_entry_clicked(Event* e) {
  NetworkState* s = built_state();
  for (int i = 0; i < obj_child_count(s->list); ++i)
    if (Box* entry = box_cast(obj_child(s->list, i))) entry->set_checked(entry == e->current_target);
}

// Serves both radio boxes. The mode follows from which box sent the event, not from its new state,
// so a click that unchecks the active one puts it back on.
void on_mode_changed(Event* e) {
  NetworkState* s = built_state();
  select_mode(s, e->current_target == s->mode[1]);
  state_update(s);
}

void on_dhcp_changed(Event* e) {
  NetworkState* s = built_state();
  auto* box = static_cast<Checkbox*>(e->current_target);
  if (box->checked()) {
    const int first = box == s->dhcp[0] ? NET_ETH_IP : NET_WIFI_IP;
    for (int f = first; f < first + 4; ++f) field_set(s, f, "0.0.0.0");
  }
  state_update(s);
}

// ---- layout ----

Label* white_label(Box* parent, const char* text, const QFont* font = nullptr) {
  Label* l = new Label(parent, text);
  l->set_text_color(COLOR_WHITE);
  // The font may be nullptr; the label then keeps the one it has.
  if (font) l->set_text_font(*font);
  return l;
}

Box* plain_row(Box* parent, int32_t gap) {
  Box* row = new Box(parent);
  box_style(row, pct(100), SIZE_CONTENT, 4, OPA_TRANSP, 0, 0, 0);
  flex_style(row, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, gap);
  row->set_scrollable(false);
  row->set_clickable(false);
  return row;
}

// Builds one row of the FIELDS table, a name of fixed width and a value that takes the rest. All
// value labels share on_field_clicked(), which finds the field again by its pointer.
void field_row(NetworkState* s, Box* parent, int f) {
  Box* row = plain_row(parent, 8);
  Label* name = white_label(row, tr(FIELDS[f].name));
  obj_set_width(name, 160);
  Label* value = new Label(row, "");
  obj_set_flex_grow(value, 1);
  value->set_pad_all(4);
  value->set_bg_color(COLOR_WHITE);
  value->set_bg_opa(OPA_COVER);
  // Seen while state_update() has the field disabled, that is, under a checked DHCP box.
  value->set_bg_color(FIELD_DISABLED_BG, STATE_DISABLED);
  value->set_radius(6);
  value->set_text_color(COLOR_BLACK);
  value->set_clickable(true);
  value->add_event_cb(on_field_clicked, EVENT_SHORT_CLICKED, nullptr);
  // Has to be set before field_set(), which writes the label through this array.
  s->fields[f] = value;
  field_set(s, f, FIELDS[f].initial);
}

Button* ok_button(Box* parent, EventCb action) {
  Button* b = new Button(parent, "OK");
  obj_set_min_width(b, 120);
  b->add_event_cb(action, EVENT_SHORT_CLICKED, nullptr);
  return b;
}

// The row comes back as the result and the button through the pointer, so callers can file it
// directly in NetworkState::buttons.
Box* ok_row(Box* parent, EventCb action, Box** button) {
  Box* row = plain_row(parent, 0);
  row->set_flex_main_place(FLEX_ALIGN_END);
  *button = ok_button(row, action);
  return row;
}

// Returns the column with its title in place, and callers append their rows to it. The title sits
// in a full-width box of its own, because the column aligns its children to the start and the
// title has to be centred.
Box* column(Box* parent, const char* title) {
  Box* c = new Box(parent);
  box_style(c, -1, pct(100), 16, OPA_TRANSP, 0, 0, 0);
  c->set_pad_hor(32);
  flex_style(c, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 8);
  c->set_scrollable(false);
  c->set_clickable(false);
  Box* head = new Box(c);
  box_style(head, pct(100), SIZE_CONTENT, 4, OPA_TRANSP, 0, 0, 0);
  head->set_clickable(false);
  Label* t = white_label(head, tr(title), font_24);
  obj_center(t);
  return c;
}

// Starts checked, so the address fields come up disabled until the device reports manual
// addressing or the operator unchecks the box.
Checkbox* dhcp_box(Box* parent) {
  Checkbox* c = new Checkbox(parent, tr("自动获得IP地址"));
  c->set_text_color(COLOR_WHITE);
  c->set_checked(true);
  c->add_event_cb(on_dhcp_changed, EVENT_VALUE_CHANGED, nullptr);
  return c;
}

// A checkbox drawn as a radio button: a round indicator with a thick white border in place of the
// tick. The look brings no exclusivity; on_mode_changed() provides that.
Checkbox* radio(Box* parent, const char* text) {
  Checkbox* c = new Checkbox(parent, text);
  c->set_text_color(COLOR_WHITE);
  c->set_radius(RADIUS_CIRCLE, PART_INDICATOR);
  c->set_border_width(8, PART_INDICATOR | STATE_CHECKED);
  c->set_border_color(COLOR_WHITE, PART_INDICATOR | STATE_CHECKED);
  c->set_tick(false);
  c->add_event_cb(on_mode_changed, EVENT_VALUE_CHANGED, nullptr);
  return c;
}

// The width is a quarter of the row, but never below min_width.
Button* popup_button(Box* row, const char* text, int32_t min_width, EventCb action) {
  Button* b = new Button(row, tr(text));
  obj_set_width(b, pct(25));
  obj_set_min_height(b, 40);
  obj_set_min_width(b, min_width);
  b->set_radius(6);
  b->set_pad_all(0);
  b->set_text_color(COLOR_WHITE);
  if (font_16) b->set_text_font(*font_16);
  b->add_event_cb(action, EVENT_SHORT_CLICKED, nullptr);
  return b;
}

// Builds the network list once, hidden, over both columns; on_status() shows it and popup_hide()
// puts it away.
void build_popup(NetworkState* s, Box* main_row) {
  Box* popup = new Box(main_row);
  obj_set_floating(popup, true);
  box_style(popup, pct(100), pct(100), 0, OPA_80, COLOR_BLACK, 0, 0);
  popup->set_scrollable(false);
  // A click coming up from a child has another target, so only a touch on the dimmed area beside
  // the panel closes the popup.
  popup->add_event_cb([](Event* e) { if (e->target == e->current_target) popup_hide(built_state()); },
                      EVENT_SHORT_CLICKED, nullptr);
  popup->set_hidden(true);
  s->popup = popup;

  Box* panel = new Box(popup);
  box_style(panel, pct(50), pct(80), 16, OPA_COVER, COLOR_BLACK, 8, 0);
  flex_style(panel, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 8);
  panel->set_shadow_color(COLOR_GREEN);
  panel->set_shadow_width(20);
  panel->set_shadow_opa(OPA_COVER);
  panel->set_scrollable(false);
  obj_center(panel);

  Box* head = plain_row(panel, 16);
  head->set_pad_all(8);
  head->set_flex_main_place(FLEX_ALIGN_SPACE_BETWEEN);
  white_label(head, "SSID List:");
  s->buttons[NET_REFRESH] = popup_button(head, "刷新", 64, on_refresh);

  Box* list = new Box(panel);
  box_style(list, pct(100), -1, 0, OPA_TRANSP, 0, 0, 1);
  list->set_border_color(COLOR_WHITE);
  list->set_border_opa(OPA_40);
  flex_style(list, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 0);
  list->set_clickable(false);
  s->list = list;

  // An ordinary field row, so the popup's password is typed, masked and wiped in the same way as
  // the AP key.
  field_row(s, panel, NET_POPUP_KEY);

  Box* buttons = plain_row(panel, 16);
  buttons->set_pad_all(8);
  buttons->set_flex_main_place(FLEX_ALIGN_SPACE_AROUND);
  s->buttons[NET_CANCEL] = popup_button(buttons, "取消", 80, [](Event*) { popup_hide(built_state()); });
  s->buttons[NET_CONFIRM] = popup_button(buttons, "确认", 80, on_confirm);
}

// The user data and the delete callback are set before the first widget is made, so the state is
// released with the page. The closing select_mode() and state_update() use the boxes, pager,
// layers, fields and buttons, so they must stay at the end.
void network_create(Box* page, PageId) {
  auto* s = new NetworkState;
  page->set_user_data(s);
  page->add_event_cb(on_page_deleted, EVENT_DELETE, s);
  box_style(page, pct(100), pct(100), 4, OPA_COVER, PAGE_BG, 0, 0);
  flex_style(page, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 2);
  page->set_scrollable(false);

  Box* main_row = new Box(page);
  box_style(main_row, pct(100), -1, 0, OPA_TRANSP, 0, 0, 0);
  flex_style(main_row, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 0);
  main_row->set_scrollable(false);
  main_row->set_clickable(false);

  Box* wired = column(main_row, "有线网线");
  s->dhcp[0] = dhcp_box(wired);
  for (int f = NET_ETH_IP; f <= NET_ETH_DNS; ++f) field_row(s, wired, f);
  ok_row(wired, on_ok_wired, &s->buttons[NET_OK_WIRED]);

  Box* divider = new Box(main_row);
  box_style(divider, 1, pct(100), 0, OPA_COVER, PALETTE_GREY, 0, 0);
  divider->set_clickable(false);

  Box* wireless = column(main_row, "无线网络");
  Box* mode_row = plain_row(wireless, 24);
  s->mode[0] = radio(mode_row, "AP");
  s->mode[1] = radio(mode_row, "Station");
  Box* spacer = new Box(mode_row);
  box_style(spacer, -1, 1, 0, OPA_TRANSP, 0, 0, 0);
  spacer->set_clickable(false);
  Box* status = new Box(mode_row);
  box_style(status, SIZE_CONTENT, SIZE_CONTENT, 4, OPA_TRANSP, 0, 6, 0);
  status->set_pad_hor(24);
  flex_style(status, FLEX_FLOW_COLUMN, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);
  status->set_bg_opa(OPA_COVER, STATE_PRESSED);
  status->set_bg_color(0x4208, STATE_PRESSED);
  // A plain box acts as the button here, so icon and press colour are styled by hand.
  status->add_event_cb(on_status, EVENT_SHORT_CLICKED, nullptr);
  s->buttons[NET_WIFI_STATUS] = status;
  s->status_icon = new Image(status);
  s->status_icon->set_src(image_get(res_path(ICON_DISCONNECTED)));
  s->status_icon->set_img_recolor(COLOR_RED);
  // Set once at full strength; later changes of state only exchange the image and the colour.
  s->status_icon->set_img_recolor_opa(OPA_COVER);

  s->pager = pager_create(wireless);
  obj_set_size(s->pager, pct(100), SIZE_CONTENT);
  obj_set_flex_grow(s->pager, 1);

  Box* ap = new Box();
  pager_add(s->pager, ap);
  flex_style(ap, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 8);
  ap->set_clickable(false);
  field_row(s, ap, NET_AP_SSID);
  field_row(s, ap, NET_AP_KEY);
  Box* ap_ok = plain_row(ap, 8);
  // In a reversed row the button, added first, stands at the right and the info texts to its left.
  ap_ok->set_flex_flow(FLEX_FLOW_ROW_REVERSE);
  s->buttons[NET_OK_AP] = ok_button(ap_ok, on_ok_ap);
  Box* info = new Box(ap_ok);
  box_style(info, -1, SIZE_CONTENT, 0, OPA_TRANSP, 0, 0, 0);
  flex_style(info, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 4);
  info->set_clickable(false);
  // Index 0 is the IP line and 1 the URL line. network_value() rewrites the whole text, so it
  // repeats these prefixes.
  for (int i = 0; i < 2; ++i) {
    s->ap_info[i] = new Label(info, i == 0 ? "IP: " : "URL: ");
    s->ap_info[i]->set_text_color(INFO_TEXT);
  }
  s->layers[0] = ap;

  Box* station = new Box();
  pager_add(s->pager, station);
  station->set_pad_all(3);
  flex_style(station, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 8);
  station->set_clickable(false);
  Box* ssid_row = plain_row(station, 8);
  Label* ssid_name = white_label(ssid_row, tr("WIFI名称:"));
  obj_set_width(ssid_name, 160);
  s->station_ssid = white_label(ssid_row, "");
  obj_set_flex_grow(s->station_ssid, 1);
  s->station_ssid->set_pad_all(4);
  s->dhcp[1] = dhcp_box(station);
  for (int f = NET_WIFI_IP; f <= NET_WIFI_DNS; ++f) field_row(s, station, f);
  ok_row(station, on_ok_station, &s->buttons[NET_OK_STATION]);
  s->layers[1] = station;

  build_popup(s, main_row);
  // AP is shown until a WIFI_MODE answer says otherwise.
  select_mode(s, false);
  state_update(s);
}

// Hides a popup left open at the last visit and asks the device for its settings again. The old
// values stay visible until the answers arrive, and those overwrite edits that were never sent.
void network_enter(Box* page) {
  auto* s = static_cast<NetworkState*>(page->user_data());
  s->popup->set_hidden(true);
  network_query_all();
  state_update(s);
}

// Each box hands its own number to its timer. If box 1 opens at 0 ms and box 2 at 1500 ms, the
// timer at 2000 ms brings 1 while the count is 2, and nothing happens; the one at 3500 ms brings 2
// and removes the box.
void message_deleted(void*, void* count) {
  if (reinterpret_cast<uintptr_t>(count) != g_message_count) return;
  delete g_message_layer.data();
  g_message = nullptr;
}

}  // namespace

const PageDescriptor network_page = {
    PAGE_NETWORK, "network", network_create, nullptr, network_enter, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr,
};

// Takes one setting from the device. Keys with a widget of their own are handled first, the rest
// are looked up in FIELDS, and an unknown key changes no value. Answers that come before the page
// is built are dropped.
void network_value(const char* key, const char* value) {
  NetworkState* s = built_state();
  if (!s) return;
  // snprintf() cuts longer values and still ends the text: after "IP: " there is room for 91 bytes
  // of the value.
  char text[96];
  if (std::strcmp(key, "ETH_DHCP") == 0) {
    // Only the exact word "off" means manual addresses; another value, even an empty one, counts
    // as automatic.
    s->dhcp[0]->set_checked(std::strcmp(value, "off") != 0);
  } else if (std::strcmp(key, "WIFI_DHCP") == 0) {
    s->dhcp[1]->set_checked(std::strcmp(value, "off") != 0);
  } else if (std::strcmp(key, "WIFI_MODE") == 0) {
    // Only "sta" selects Station; other values fall back to AP.
    select_mode(s, std::strcmp(value, "sta") == 0);
  } else if (std::strcmp(key, "APIP") == 0) {
    std::snprintf(text, sizeof text, "IP: %s", value);
    s->ap_info[0]->set_text(text);
  } else if (std::strcmp(key, "DOMAIN") == 0) {
    if (*value) std::snprintf(text, sizeof text, "URL: http://%s/", value);
    else std::snprintf(text, sizeof text, "URL: ");
    s->ap_info[1]->set_text(text);
  } else if (std::strcmp(key, "STA_SSID") == 0) {
    s->station_ssid->set_text(value);
  } else if (std::strcmp(key, "WIFI_STATE") == 0) {
    const bool up = std::strcmp(value, "up") == 0;
    s->status_icon->set_src(image_get(res_path(up ? ICON_CONNECTED : ICON_DISCONNECTED)));
    s->status_icon->set_img_recolor(up ? COLOR_GREEN : COLOR_RED);
  } else {
    // The key is tested for nullptr first because strcmp() must not get one. An AP_KEY answer
    // passes here too and ends up stored as a secret behind bullets.
    for (int f = 0; f < NET_FIELD_COUNT; ++f)
      if (FIELDS[f].key && std::strcmp(key, FIELDS[f].key) == 0) field_set(s, f, value);
  }
  // The answer may have changed a DHCP box or the mode, on which the editable fields and the
  // visible layer depend.
  state_update(s);
}

// Reads names that each end in a zero byte and appends an entry for each, stopping when count or
// length runs out. With the five bytes "ab", zero, "cd" and a count of 3, the first name has n = 2
// and moves at to 3; the second finds no zero, takes the 2 bytes left and moves at to 6, which
// ends the loop.
void network_list_add(const uint8_t* strings, int length, int count) {
  NetworkState* s = built_state();
  if (!s) return;
  int at = 0;
  for (int i = 0; i < count && at < length; ++i) {
    const char* name = reinterpret_cast<const char*>(strings + at);
    // The search is limited to the bytes left, so it cannot run past the end of the buffer.
    const void* end = std::memchr(name, 0, static_cast<size_t>(length - at));
    // A name cut by the end of the frame ends there.
    const int n = end ? static_cast<int>(static_cast<const uint8_t*>(end) - (strings + at)) : length - at;
    const std::string text(name, static_cast<size_t>(n));
    at += n + 1;
    Label* entry = new Label(s->list, text.c_str());
    obj_set_width(entry, pct(100));
    entry->set_pad_ver(8);
    entry->set_pad_hor(12);
    // on_confirm() reads the network's name back from this label, so the entry must show the name
    // unaltered.
    entry->set_checkable(true);
    entry->set_bg_opa(OPA_COVER);
    entry->set_bg_color(PAGE_BG);
    entry->set_bg_color(ENTRY_CHECKED_BG, STATE_CHECKED);
    entry->set_text_color(COLOR_WHITE);
    entry->set_clickable(true);
    entry->add_event_cb(on_entry_clicked, EVENT_SHORT_CLICKED, nullptr);
  }
}

void network_saved() {
  if (built_state()) network_message_box(tr("保存成功!\n重启设备后生效!"), COLOR_GREEN);
}

// Deletes a box still on show first, so there is one at a time. Raising the count makes the
// pending timer of the earlier box miss. The number travels inside the pointer argument, which is
// cast back and never dereferenced.
void network_message_box(const char* text, uint16_t color) {
  delete g_message_layer.data();
  Box* layer = new Box(window_screen());
  obj_set_floating(layer, true);
  box_style(layer, pct(100), pct(100), 0, OPA_TRANSP, 0, 0, 0);
  layer->set_scrollable(false);
  Box* box = new Box(layer);
  box_style(box, SIZE_CONTENT, SIZE_CONTENT, 16, OPA_COVER, MESSAGE_BG, 8, 1);
  box->set_shadow_width(20);
  box->set_shadow_color(color);
  box->set_shadow_opa(OPA_COVER);
  box->set_clickable(false);
  obj_center(box);
  Label* message = new Label(box, text);
  message->set_text_color(color);
  message->set_text_align(TEXT_ALIGN_CENTER);
  if (font_24) message->set_text_font(*font_24);
  g_message_layer = layer;
  g_message = message;
  obj_move_foreground(layer);
  obj_update_layout(layer);
  call_later(message_deleted, nullptr, reinterpret_cast<void*>(++g_message_count), MESSAGE_MS);
}

void network_popup_close() {
  if (NetworkState* s = built_state()) popup_hide(s);
}

// A number outside the enum gives nullptr, just as a page not yet built does.
Label* network_field(int field) {
  NetworkState* s = built_state();
  return s && field >= 0 && field < NET_FIELD_COUNT ? s->fields[field] : nullptr;
}
Box* network_button(int button) {
  NetworkState* s = built_state();
  return s && button >= 0 && button < NET_BUTTON_COUNT ? s->buttons[button] : nullptr;
}
Checkbox* network_dhcp(bool station) {
  NetworkState* s = built_state();
  return s ? s->dhcp[station ? 1 : 0] : nullptr;
}
Checkbox* network_mode(bool station) {
  NetworkState* s = built_state();
  return s ? s->mode[station ? 1 : 0] : nullptr;
}
Label* network_station_ssid() {
  NetworkState* s = built_state();
  return s ? s->station_ssid : nullptr;
}
Label* network_ap_info(bool url) {
  NetworkState* s = built_state();
  return s ? s->ap_info[url ? 1 : 0] : nullptr;
}
Box* network_popup() {
  NetworkState* s = built_state();
  return s ? s->popup : nullptr;
}
Box* network_list() {
  NetworkState* s = built_state();
  return s ? s->list : nullptr;
}
// The layer is asked first, because g_message is not reset when the layer is destroyed by
// something other than message_deleted().
Label* network_message() { return g_message_layer ? g_message : nullptr; }
