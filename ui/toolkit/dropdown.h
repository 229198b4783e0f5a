#pragma once
#include <QPointer>
#include <QStringList>

#include "ui/toolkit/box.h"

// A closed field showing the selected option and a chevron. A click opens the option
// list on the top layer, under the field (over it when there is no room below); picking
// an option selects it, closes the list and sends EVENT_VALUE_CHANGED; a press anywhere
// else closes it without a change.
class DropDown : public Box {
 public:
  explicit DropDown(QWidget* parent = nullptr);
  ~DropDown() override;
  // Options separated by "\n".
  void set_options(const char* options);
  void add_option(const char* option);
  int option_count() const { return static_cast<int>(options_.size()); }
  QString option(int index) const { return options_.value(index); }
  // Selects without an event; an index out of range is ignored.
  void set_selected(int index);
  int selected() const { return selected_; }
  QString selected_text() const { return options_.value(selected_); }

  void open();
  void close();
  bool is_open() const { return !list_.isNull(); }
  // The open list (its rows are the options in order), or nullptr.
  Box* list() const { return list_; }

 protected:
  QSize self_size(int content_width) const override;
  void draw_content(QPainter& painter) override;
  void class_event(Event* event) override;

 private:
  static void on_row_clicked(Event* event);
  static void on_backdrop_pressed(Event* event);
  QStringList options_;
  int selected_ = 0;
  QPointer<Box> backdrop_;
  QPointer<Box> list_;
};

constexpr int DROPDOWN_VISIBLE_ROWS = 6;

// Closes every open option list without a change (the panel locks over it).
void dropdown_close_all();
// Whether an option list is open.
bool dropdown_any_open();
