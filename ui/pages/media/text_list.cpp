/*
 * Draws and scrolls a list of equally high text rows, each with a dimmed suffix and a value handed
 * to the click callback. offset_ is the pixel shift added to row positions, 0 at the top and
 * negative further down; target_ is where a glide is heading and equals offset_ when none runs.
 * Direct moves go through set_offset and animated ones through glide_to, and both clamp to the
 * list's ends. A press stops a glide, then becomes either a drag or a click.
 */
#include "ui/pages/media/text_list.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <cstring>

#include "core/base/utf8.h"
#include "core/view/anim.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/theme.h"

namespace {

constexpr size_t TEXT_MAX = 63;
constexpr int DRAG_START = 6;
constexpr uint32_t GLIDE_MS = 200;  // pixels a press moves before it scrolls instead of clicking

// text must not be null, since strlen reads it; add accepts a null only for the suffix.
QString cut_text(const char* text) {
  const size_t n = utf8_cut_length(text, std::strlen(text), TEXT_MAX);
  return QString::fromUtf8(text, static_cast<int>(n));
}

}  // namespace

TextList::TextList(QWidget* parent) : Box(parent) {
  set_clickable(true);
  set_bg_color(THEME_SURFACE);
  set_bg_opa(255);
  set_radius(THEME_RADIUS);
  set_pad_all(4);
}

TextList::~TextList() { anim_del(this, nullptr); }

void TextList::clear() {
  // A glide left running would write its old positions over the reset offset.
  anim_del(this, glide_step);
  rows_.clear();
  selected_ = -1;
  offset_ = target_ = 0;
  update();
}

int TextList::add(const char* text, const char* suffix, int64_t value, int index) {
  Row row{cut_text(text), QString::fromUtf8(suffix ? suffix : ""), value};
  if (index < 0 || index >= count()) {
    rows_.push_back(row);
    index = count() - 1;
  } else {
    rows_.insert(rows_.begin() + index, row);
    // Keeps the selection on the same row: with row 3 selected, an insert at 1 makes it 4.
    if (selected_ >= index) ++selected_;
  }
  // An insert moves the rows below it down, so the repaint runs to the end. The offset needs no
  // clamping, as a longer list only widens the scroll range.
  update_rows(index, count());
  return index;
}

// Repaints the rows [first, last) where they are in view; a scan that fills a long list
// adds rows below the view, which need no painting.
void TextList::update_rows(int first, int last) {
  const QRect area = content_rect();
  const int h = row_height();
  const int top = std::max(area.top(), area.top() + first * h + offset_);
  // QRect::bottom() is the last pixel inside, hence the + 1. With area top 4, height 20 and offset
  // -30, row 1 spans -6 to 14, so only 4 to 14 is repainted.
  const int bottom = std::min(area.bottom() + 1, area.top() + last * h + offset_);
  if (top < bottom) update(QRect(area.left(), top, area.width(), bottom - top));
}

QString TextList::text(int index) const { return index >= 0 && index < count() ? rows_[static_cast<size_t>(index)].text : QString(); }
int64_t TextList::value(int index) const { return index >= 0 && index < count() ? rows_[static_cast<size_t>(index)].value : -1; }

void TextList::set_suffix(int index, const char* suffix) {
  if (index < 0 || index >= count()) return;
  rows_[static_cast<size_t>(index)].suffix = QString::fromUtf8(suffix);
  update_rows(index, index + 1);
}

void TextList::select(int index) {
  if (index < 0 || index >= count()) return;
  selected_ = index;
  update();
}

int TextList::row_height() const { return QFontMetrics(style_font()).height(); }
int TextList::view_height() const { return content_rect().height(); }

// Ten rows of 20 in a view of 120 allow -80 to 0: -100 becomes -80 and 15 becomes 0. A list
// shorter than the view stays at 0.
int TextList::clamp_offset(int offset) const {
  const int total = count() * row_height();
  const int lowest = total > view_height() ? view_height() - total : 0;
  return std::max(lowest, std::min(0, offset));
}

void TextList::set_offset(int offset) {
  anim_del(this, glide_step);
  offset_ = target_ = clamp_offset(offset);
  update();
}

void TextList::glide_step(void* list, int32_t value) {
  auto* l = static_cast<TextList*>(list);
  l->offset_ = value;
  l->update();
}

// Starts from the current offset_, so a new destination in mid-glide causes no jump. target_ is
// set at once, which lets further paging add to it.
void TextList::glide_to(int offset) {
  offset = clamp_offset(offset);
  anim_del(this, glide_step);
  target_ = offset;
  if (offset != offset_) anim_start(this, glide_step, offset_, offset, GLIDE_MS, ANIM_PATH_EASE_OUT);
}

void TextList::scroll_by(int dy) { set_offset(offset_ + dy); }
// Paging goes on from where a glide in progress is heading.
void TextList::page_up() { glide_to(target_ + view_height()); }
void TextList::page_down() { glide_to(target_ - view_height()); }

void TextList::make_visible(int index) {
  if (index < 0 || index >= count()) return;
  // Measured against target_, so a row that a running glide will reveal counts as visible. A row
  // only partly in view does not; it is brought to the top, or as near as the end of the list
  // allows.
  const int top = index * row_height() + target_;
  if (top >= 0 && top + row_height() <= view_height()) return;
  glide_to(-index * row_height());
}

void TextList::draw_content(QPainter& p) {
  const QRect area = content_rect();
  const int h = row_height();
  p.save();
  p.setClipRect(area);
  p.setFont(style_font());
  const QFontMetrics metrics(style_font());
  // Offset -30 with rows of 20 starts at row 1, whose upper 10 pixels the clip cuts off.
  const int first = std::max(0, -offset_ / h);
  for (int i = first; i < count(); ++i) {
    const int y = area.top() + i * h + offset_;
    if (y > area.bottom()) break;
    const QRect row(area.left(), y, area.width(), h);
    if (i == selected_) p.fillRect(row, color_from_565(THEME_ACCENT));
    const Row& r = rows_[static_cast<size_t>(i)];
    p.setPen(color_from_565(THEME_TEXT));
    const QRect text_area = row.adjusted(6, 0, -6, 0);
    const int suffix_w = metrics.horizontalAdvance(r.suffix);
    // The suffix gets its full width first and the text is shortened to what remains, so a long
    // name cannot push the suffix out.
    const QString text = metrics.elidedText(r.text, Qt::ElideRight, std::max(0, text_area.width() - suffix_w - 4));
    p.drawText(text_area, Qt::AlignLeft | Qt::AlignVCenter, text);
    if (!r.suffix.isEmpty()) {
      p.setPen(color_from_565(THEME_TEXT_DIM));
      p.drawText(text_area.adjusted(metrics.horizontalAdvance(text) + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                 r.suffix);
    }
  }
  p.restore();
}

void TextList::mousePressEvent(QMouseEvent* event) {
  anim_del(this, glide_step);
  target_ = offset_;
  pressing_ = true;
  dragging_ = false;
  press_y_ = event->position().toPoint().y();
  // Drags are measured from this starting offset, not added up move by move, so a drag past the
  // end must come back the same distance before the list moves again.
  press_offset_ = offset_;
  event->accept();
}

void TextList::mouseMoveEvent(QMouseEvent* event) {
  if (!pressing_) return;
  const int dy = event->position().toPoint().y() - press_y_;
  // Stays set until the next press, so returning to the starting point does not turn a drag into a
  // click.
  if (!dragging_ && std::abs(dy) >= DRAG_START) dragging_ = true;
  if (dragging_) set_offset(press_offset_ + dy);
  event->accept();
}

void TextList::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressing_) return;
  pressing_ = false;
  event->accept();
  if (dragging_) return;
  const int y = event->position().toPoint().y() - content_rect().top() - offset_;
  const int index = y / row_height();
  // The y < 0 test is needed because integer division rounds toward zero: -3 / 20 gives 0 and
  // would pick the first row from the padding above it.
  if (y < 0 || index >= count()) return;
  select(index);
  // Runs last, with no member used after it, so the list may be changed from the callback.
  if (click_) click_(this, rows_[static_cast<size_t>(index)].value, click_user_);
}

void TextList::resizeEvent(QResizeEvent* event) {
  Box::resizeEvent(event);
  // A new height moves the limits: keep the end of the list from rising above the bottom.
  if (!anim_running(this, glide_step)) offset_ = target_ = clamp_offset(offset_);
}
