#pragma once
#include <QLayout>
#include <QPointer>
#include <vector>

#include "core/view/flex.h"
#include "ui/toolkit/obj.h"

class QWidgetItem;

// The layout of every Box (and of any plain parent a Box is put in). It places all the
// parent's child widgets in their order (creation order, changed by obj_move_foreground):
// - flex on: by flex_place() over the visible children that neither ignore the layout
//   nor float; the others by their align + offset;
// - flex off: every child with geometry props by its align + offset (a plain parent).
// Sizes come from the children's props (px, % of this content box, content, min/max).
// The content box is the parent's rectangle less the padding and border widths, which
// the Box keeps in the contents margins. Children of a scrolled Box are shifted by its
// scroll offset (floating ones are not); after each pass the box's scroll hears where
// the children lie.
class FlexLayout : public QLayout {
 public:
  explicit FlexLayout(QWidget* parent);
  ~FlexLayout() override;

  void set_flex(bool on);
  bool flex() const { return flex_; }
  void set_flow(uint8_t flow);
  uint8_t flow() const { return container_.flow; }
  void set_align(FlexAlign main_place, FlexAlign cross_place, FlexAlign track_place);
  void set_main_place(FlexAlign place);
  void set_cross_place(FlexAlign place);
  void set_track_place(FlexAlign place);
  const FlexContainer& container() const { return container_; }
  void set_gap(int32_t row_gap, int32_t column_gap);
  void set_row_gap(int32_t gap);
  void set_column_gap(int32_t gap);
  // Content box inset (padding plus border width) on each side.
  void set_inset(int left, int top, int right, int bottom);

  // The content box the children need; a known (>= 0) width/height of the content box
  // resolves % children along that axis, unknown ones count them as 0.
  QSize children_extent(int32_t content_w, int32_t content_h) const;
  QRect content_rect() const;

  // QLayout
  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  Qt::Orientations expandingDirections() const override { return {}; }
  void setGeometry(const QRect& rect) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void sync_items() const;
  void changed();

  bool flex_ = false;
  FlexContainer container_;
  mutable bool items_dirty_ = true;
  mutable std::vector<QWidgetItem*> items_;
};

FlexLayout* flex_layout_of(const QWidget* w);
