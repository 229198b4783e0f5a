/*
 * Shows the selected option in a field and, while open, puts two boxes on the top layer: a
 * backdrop that catches presses elsewhere and a list with a row per option. A click on the field
 * reaches class_event, which opens or closes; a click on a row closes the list, selects and then
 * sends the event. list_ doubles as the open flag, and g_open lets dropdown_close_all reach the
 * open fields from outside.
 */
#include "ui/toolkit/dropdown.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <vector>

#include "ui/toolkit/button.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/flex_layout.h"
#include "ui/toolkit/overlay.h"
#include "ui/toolkit/scroll.h"
#include "ui/toolkit/theme.h"

namespace {
constexpr int CHEVRON_W = 12;
constexpr int CHEVRON_GAP = 14;
// The fields whose list is open (lists live on the top layer, above every page).
std::vector<QPointer<DropDown>> g_open;
}  // namespace

DropDown::DropDown(QWidget* parent) : Box(parent) {
  clear_flag(FLAG_SCROLLABLE);
  theme_apply_button(this);
  // Here the checked state means that the list is open, so the theme's accent fill is replaced by
  // the plain one and the accent border marks it.
  set_bg_color(THEME_RAISED, STATE_CHECKED);
  set_border_color(THEME_ACCENT, STATE_CHECKED);
  set_text_align(TEXT_ALIGN_LEFT);
  set_pad_hor(14);
  text_vcenter_ = true;
  obj_set_size(this, 200, SIZE_CONTENT);
}

DropDown::~DropDown() {
  // The list lives on the top layer; it goes with its field.
  std::erase(g_open, this);
  // Both pointers are null if the boxes are already gone, and deleting null does nothing.
  delete backdrop_.data();
  delete list_.data();
}

void DropDown::set_options(const char* options) {
  options_ = QString::fromUtf8(options ? options : "").split('\n');
  // Splitting an empty string gives one empty entry; dropping it leaves no options, and open()
  // then does nothing.
  if (options_.size() == 1 && options_[0].isEmpty()) options_.clear();
  selected_ = 0;
  set_text(selected_text());
}

void DropDown::add_option(const char* option) {
  options_.append(QString::fromUtf8(option ? option : ""));
  set_text(selected_text());
}

void DropDown::set_selected(int index) {
  if (index < 0 || index >= options_.size()) return;
  selected_ = index;
  set_text(selected_text());
}

QSize DropDown::self_size(int content_width) const {
  // The chevron and its gap take 26: a content width of 170 leaves 144 for the text.
  const QSize text = Box::self_size(content_width >= 0 ? std::max(0, content_width - CHEVRON_W - CHEVRON_GAP) : -1);
  const QFontMetrics fm(style_font());
  return QSize(text.width() + CHEVRON_GAP + CHEVRON_W, std::max(text.height(), fm.height()));
}

void DropDown::draw_content(QPainter& painter) {
  const uint8_t opa = effective_opa();
  QRect area = content_rect();
  QRect text_area = area;
  text_area.setRight(area.right() - CHEVRON_W - CHEVRON_GAP);
  draw_text(painter, text_area, text(), PART_MAIN, opa);
  // The chevron, pointing up while the list is open.
  const double cx = area.right() - CHEVRON_W / 2.0;
  const double cy = area.center().y() + 0.5;
  const double h = CHEVRON_W / 4.0;
  QPainterPath chevron;
  // y grows downwards, so with 1 the middle point lies below the two ends and the chevron points
  // down; -1 turns it over.
  const double dir = is_open() ? -1 : 1;
  chevron.moveTo(cx - CHEVRON_W / 2.0, cy - h * dir);
  chevron.lineTo(cx, cy + h * dir);
  chevron.lineTo(cx + CHEVRON_W / 2.0, cy - h * dir);
  QPen pen(style_color(STYLE_TEXT_COLOR, STYLE_TEXT_OPA), 2);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(pen);
  painter.drawPath(chevron);
  painter.setRenderHint(QPainter::Antialiasing, false);
}

void DropDown::class_event(Event* event) {
  if (event->code != EVENT_CLICKED) return;
  if (is_open()) close();
  else open();
}

void DropDown::on_row_clicked(Event* event) {
  DropDown* dd = static_cast<DropDown*>(event->user_data);
  // Rows are added in option order, so a row's place in the list is its option's index.
  const int index = obj_index(event->target);
  // Closed and selected before the event goes out, so a handler finds the list shut and the new
  // option in place. Picking the current option again sends nothing.
  dd->close();
  if (index < 0 || index == dd->selected_) return;
  dd->set_selected(index);
  dd->send_event(EVENT_VALUE_CHANGED);
}

void DropDown::on_backdrop_pressed(Event* event) { static_cast<DropDown*>(event->user_data)->close(); }

void DropDown::open() {
  Box* layer = overlay_top_layer();
  if (!layer || is_open() || options_.isEmpty()) return;
  // The field's coordinates are read further down to place the list, so its layout has to be up to
  // date.
  obj_update_layout(this);
  add_state(STATE_CHECKED);

  // Made before the list: later siblings stack higher in Qt, so the rows lie above the backdrop
  // and get their own presses.
  backdrop_ = new Box(layer);
  obj_set_floating(backdrop_, true);
  obj_set_size(backdrop_, pct(100), pct(100));
  backdrop_->add_event_cb(on_backdrop_pressed, EVENT_PRESSED, this);

  Box* list = new Box(layer);
  list_ = list;
  obj_set_floating(list, true);
  list->set_bg_color(THEME_SURFACE);
  list->set_bg_opa(OPA_COVER);
  list->set_border_width(1);
  list->set_border_color(THEME_BORDER);
  list->set_radius(THEME_RADIUS);
  list->set_pad_all(4);
  list->set_shadow_width(24);
  list->set_shadow_color(COLOR_BLACK);
  list->set_shadow_opa(OPA_70);
  list->set_flex_flow(FLEX_FLOW_COLUMN);
  scroll_set_dir(list, DIR_VER);
  const QFontMetrics fm(style_font());
  const int row_h = fm.height() + 20;
  for (int i = 0; i < options_.size(); ++i) {
    Box* row = new Box(list);
    obj_set_size(row, pct(100), row_h);
    row->set_text(options_[i]);
    row->set_text_font(style_font());
    row->set_pad_hor(12);
    row->set_pad_top(10);
    row->set_radius(4);
    row->set_bg_color(THEME_RAISED_HI, STATE_PRESSED);
    row->set_bg_opa(OPA_COVER, STATE_PRESSED);
    row->set_bg_color(THEME_ACCENT);
    row->set_bg_opa(i == selected_ ? OPA_COVER : OPA_TRANSP);
    row->set_long_mode(LONG_MODE_DOT);
    row->clear_flag(FLAG_SCROLLABLE);
    row->add_event_cb(on_row_clicked, EVENT_CLICKED, this);
  }
  const int rows = std::min<int>(options_.size(), DROPDOWN_VISIBLE_ROWS);
  // The 10 is the list's padding of 4 and border of 1, above and below. With rows of 40, eight
  // options show six: 6 * 40 + 10 = 250, and the rest scroll.
  const int h = rows * row_h + 10;
  const QRect field = obj_coords(this);
  const QRect screen = obj_coords(layer);
  obj_set_size(list, field.width(), h);
  const bool below = field.bottom() + 4 + h <= screen.bottom();
  obj_align_to(list, this, below ? ALIGN_OUT_BOTTOM_LEFT : ALIGN_OUT_TOP_LEFT, 0, below ? 4 : -4);
  // The rows need their places before the selected one can be scrolled into view.
  obj_update_layout(list);
  scroll_to_view(obj_child(list, selected_), false);
  g_open.push_back(this);
  update();
}

void DropDown::close() {
  // Later: this runs inside the press or click of a row or of the backdrop.
  if (backdrop_) {
    backdrop_->hide();
    backdrop_->deleteLater();
  }
  if (list_) {
    list_->hide();
    list_->deleteLater();
  }
  // Cleared at once, although the boxes live on until their deferred deletion: is_open() turns
  // false now, and the field can open again with new boxes.
  backdrop_ = nullptr;
  list_ = nullptr;
  std::erase(g_open, this);
  clear_state(STATE_CHECKED);
  update();
}

void dropdown_close_all() {
  // close() takes the field out of the list.
  while (!g_open.empty()) {
    QPointer<DropDown> d = g_open.back();
    // Taken out before the check, so an entry whose field is gone also shortens the list and the
    // loop ends.
    g_open.pop_back();
    if (d) d->close();
  }
}

bool dropdown_any_open() {
  for (const QPointer<DropDown>& d : g_open)
    if (d && d->is_open()) return true;
  return false;
}
