#pragma once
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

#include "ui/toolkit/box.h"

// A scrollable list that draws its rows itself: each row a text (at most 63 bytes), a
// suffix drawn right after it and a user value; every row one line of the list's font
// high. The selected row is highlighted. The scroll offset is 0 or negative (the content
// moved up); paging and make_visible glide there in 200 ms, a drag or set_offset moves at
// once. A press that does not move selects the row and calls the click handler with its
// user value; a drag scrolls.
class TextList : public Box {
 public:
  explicit TextList(QWidget* parent = nullptr);
  ~TextList() override;

  void clear();
  // Adds at `index` (or at the end when out of range); returns the row's index.
  int add(const char* text, const char* suffix, int64_t value, int index = -1);
  int count() const { return static_cast<int>(rows_.size()); }
  QString text(int index) const;
  int64_t value(int index) const;
  void set_suffix(int index, const char* suffix);

  void select(int index);  // ignored when out of range
  int selected() const { return selected_; }
  // Scrolls so that the row is the top row when it is not fully visible, never so far
  // that the end of the list rises above the bottom of the view.
  void make_visible(int index);
  void page_up();
  void page_down();
  void scroll_by(int dy);
  void set_offset(int offset);
  int offset() const { return offset_; }
  // Where the offset is going (the offset itself when no glide runs).
  int target_offset() const { return target_; }
  int row_height() const;
  int view_height() const;

  using ClickHandler = void (*)(TextList* list, int64_t value, void* user);
  void set_click_handler(ClickHandler handler, void* user) {
    click_ = handler;
    click_user_ = user;
  }

 protected:
  void draw_content(QPainter& painter) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Row {
    QString text;
    QString suffix;
    int64_t value;
  };
  int clamp_offset(int offset) const;
  void update_rows(int first, int last);
  void glide_to(int offset);
  static void glide_step(void* list, int32_t value);
  std::vector<Row> rows_;
  int selected_ = -1;
  int offset_ = 0;
  int target_ = 0;
  ClickHandler click_ = nullptr;
  void* click_user_ = nullptr;
  int press_y_ = 0;
  int press_offset_ = 0;
  bool dragging_ = false;
  bool pressing_ = false;
};
