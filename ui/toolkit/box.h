#pragma once
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/view/flex.h"
#include "ui/toolkit/obj.h"
#include "ui/toolkit/style.h"

class FlexLayout;
class Pressable;
class QPainter;
struct Timer;

// The files of the box, bottom up: box.cpp (flags, states, events), box_style.cpp,
// box_content.cpp (text and image), box_draw.cpp; then, in the layers above it,
// box_layout.cpp (construction with the children's layout, content size: with
// flex_layout.cpp) and box_input.cpp (pointer input and the click family: with
// pressable.cpp). The box's own files reach those parts only through BoxParts below.

enum BoxFlag : uint32_t {
  FLAG_CLICKABLE = 1u << 0,
  FLAG_CHECKABLE = 1u << 1,
  FLAG_SCROLLABLE = 1u << 2,
  FLAG_SCROLL_CHAIN_HOR = 1u << 3,
  FLAG_SCROLL_CHAIN_VER = 1u << 4,
  FLAG_SCROLL_MOMENTUM = 1u << 5,
  FLAG_EVENT_BUBBLE = 1u << 6,  // events go on to the parent box after this one's handlers
  FLAG_SCROLL_CHAIN = FLAG_SCROLL_CHAIN_HOR | FLAG_SCROLL_CHAIN_VER,
};

// How a text wider than a fixed-width box is shown.
enum LongMode : uint8_t {
  LONG_MODE_WRAP,  // broken into lines; the height follows
  LONG_MODE_DOT,   // one line per line of text, cut with an ellipsis
  LONG_MODE_CLIP,  // one line per line of text, cut at the edge
};

// ---- Events ----
enum EventCode : uint8_t {
  EVENT_ALL = 0,
  EVENT_PRESSED,
  EVENT_PRESSING,
  EVENT_PRESS_LOST,
  EVENT_SHORT_CLICKED,
  EVENT_LONG_PRESSED,
  EVENT_LONG_PRESSED_REPEAT,
  EVENT_CLICKED,
  EVENT_RELEASED,
  EVENT_SCROLL_BEGIN,
  EVENT_SCROLL_END,
  EVENT_SCROLL,
  EVENT_VALUE_CHANGED,
  EVENT_SIZE_CHANGED,
  EVENT_DRAW_MAIN_BEGIN,  // before the box paints itself (a handler may still change styles)
  EVENT_DELETE,
  EVENT_CUSTOM_FIRST = 64,
};
// A new event code of the program's own, for send_event.
uint8_t event_register_id();

class Box;
struct Event {
  uint8_t code;
  Box* target;          // where the event started
  Box* current_target;  // whose handler runs (differs while bubbling)
  void* user_data;      // given at add_event_cb
  void* param;          // given at send_event
  bool stop_bubbling;
};
using EventCb = void (*)(Event* event);

// Scroll state of a box (kept by the scroll functions, read by the layout).
struct BoxScroll {
  int32_t x = 0;  // content moved left by x, up by y
  int32_t y = 0;
  uint8_t dir = 0x0F;       // DIR_ALL: the directions the box may scroll in
  uint8_t bar_mode = 3;     // SCROLLBAR_MODE_AUTO
  bool active = false;      // a drag, throw or animation is under way
  QWidget* bar_h = nullptr;  // scroll bar indicators, created when first needed
  QWidget* bar_v = nullptr;
  Timer* throw_timer = nullptr;
  QPoint throw_v;
  // The scrolling children's bounding box, unscrolled, relative to the content box, as
  // the layout last placed them (null: none).
  QRect bounds;
};

// How the box's own files tell the parts the layers above give a box that something
// changed. Each entry is filled in by the file that makes that part, as it makes it (an
// unset entry: no box has that part yet).
struct BoxParts {
  // Padding, border width or gaps may differ: the children's layout takes the new inset.
  void (*inset_changed)(Box* box);
  // The box stopped taking presses (not clickable, disabled or hidden): a press on it ends.
  void (*input_lost)(Box* box);
};
extern BoxParts box_parts;

// The painted widget of the toolkit. It draws its own style: background (colour,
// opacity, radius), border (width, colour, opacity, sides), the shadows of its child
// boxes, an optional text (it is then a label) and an optional image (an image widget),
// each with per-part and per-state values. It owns a FlexLayout for its children, a
// Pressable for the click family, event handler lists and scroll state.
class Box : public QWidget {
  Q_OBJECT

 public:
  explicit Box(QWidget* parent = nullptr);
  ~Box() override;

  // ---- flags and states ----
  void add_flag(uint32_t flags);
  void clear_flag(uint32_t flags);
  bool has_flag(uint32_t flags) const { return (flags_ & flags) == flags; }
  void set_hidden(bool hidden);
  bool hidden() const { return isHidden(); }
  void set_clickable(bool on) { on ? add_flag(FLAG_CLICKABLE) : clear_flag(FLAG_CLICKABLE); }
  bool clickable() const { return has_flag(FLAG_CLICKABLE); }
  void set_checkable(bool on) { on ? add_flag(FLAG_CHECKABLE) : clear_flag(FLAG_CHECKABLE); }
  bool checkable() const { return has_flag(FLAG_CHECKABLE); }
  void set_scrollable(bool on) { on ? add_flag(FLAG_SCROLLABLE) : clear_flag(FLAG_SCROLLABLE); }
  void add_state(uint16_t states);
  void clear_state(uint16_t states);
  bool has_state(uint16_t states) const { return (state_ & states) == states; }
  uint16_t state() const { return state_; }
  void set_checked(bool on) { on ? add_state(STATE_CHECKED) : clear_state(STATE_CHECKED); }
  bool checked() const { return has_state(STATE_CHECKED); }
  void set_disabled(bool on) { on ? add_state(STATE_DISABLED) : clear_state(STATE_DISABLED); }
  bool disabled() const { return has_state(STATE_DISABLED); }
  bool pressed() const { return has_state(STATE_PRESSED); }
  // Takes presses: clickable and not disabled. Presses on other boxes go to what lies below.
  bool accepts_input() const { return has_flag(FLAG_CLICKABLE) && !disabled(); }

  // ---- style: one setter per property; selector = part | state (default: main, default) ----
  void set_bg_color(uint16_t color, uint32_t selector = 0) { set_style_prop(STYLE_BG_COLOR, color, selector); }
  void set_bg_opa(uint8_t opa, uint32_t selector = 0) { set_style_prop(STYLE_BG_OPA, opa, selector); }
  void set_border_width(int32_t w, uint32_t selector = 0) { set_style_prop(STYLE_BORDER_WIDTH, w, selector); }
  void set_border_color(uint16_t color, uint32_t selector = 0) { set_style_prop(STYLE_BORDER_COLOR, color, selector); }
  void set_border_opa(uint8_t opa, uint32_t selector = 0) { set_style_prop(STYLE_BORDER_OPA, opa, selector); }
  void set_border_side(uint8_t sides, uint32_t selector = 0) { set_style_prop(STYLE_BORDER_SIDE, sides, selector); }
  // The border is drawn after the box's own content (text, image, subclass drawing).
  void set_border_post(bool on, uint32_t selector = 0) { set_style_prop(STYLE_BORDER_POST, on, selector); }
  void set_radius(int32_t r, uint32_t selector = 0) { set_style_prop(STYLE_RADIUS, r, selector); }
  void set_pad_all(int32_t p, uint32_t selector = 0);
  void set_pad_hor(int32_t p, uint32_t selector = 0);
  void set_pad_ver(int32_t p, uint32_t selector = 0);
  void set_pad_top(int32_t p, uint32_t selector = 0) { set_style_prop(STYLE_PAD_TOP, p, selector); }
  void set_pad_bottom(int32_t p, uint32_t selector = 0) { set_style_prop(STYLE_PAD_BOTTOM, p, selector); }
  void set_pad_left(int32_t p, uint32_t selector = 0) { set_style_prop(STYLE_PAD_LEFT, p, selector); }
  void set_pad_right(int32_t p, uint32_t selector = 0) { set_style_prop(STYLE_PAD_RIGHT, p, selector); }
  void set_pad_row(int32_t p, uint32_t selector = 0) { set_style_prop(STYLE_PAD_ROW, p, selector); }
  void set_pad_column(int32_t p, uint32_t selector = 0) { set_style_prop(STYLE_PAD_COLUMN, p, selector); }
  void set_pad_gap(int32_t p, uint32_t selector = 0);
  void set_shadow_width(int32_t w, uint32_t selector = 0) { set_style_prop(STYLE_SHADOW_WIDTH, w, selector); }
  void set_shadow_spread(int32_t s, uint32_t selector = 0) { set_style_prop(STYLE_SHADOW_SPREAD, s, selector); }
  void set_shadow_ofs_x(int32_t x, uint32_t selector = 0) { set_style_prop(STYLE_SHADOW_OFS_X, x, selector); }
  void set_shadow_ofs_y(int32_t y, uint32_t selector = 0) { set_style_prop(STYLE_SHADOW_OFS_Y, y, selector); }
  void set_shadow_color(uint16_t color, uint32_t selector = 0) { set_style_prop(STYLE_SHADOW_COLOR, color, selector); }
  void set_shadow_opa(uint8_t opa, uint32_t selector = 0) { set_style_prop(STYLE_SHADOW_OPA, opa, selector); }
  void set_text_color(uint16_t color, uint32_t selector = 0) { set_style_prop(STYLE_TEXT_COLOR, color, selector); }
  void set_text_opa(uint8_t opa, uint32_t selector = 0) { set_style_prop(STYLE_TEXT_OPA, opa, selector); }
  void set_text_align(uint8_t align, uint32_t selector = 0) { set_style_prop(STYLE_TEXT_ALIGN, align, selector); }
  void set_text_font(const QFont& font, uint32_t selector = 0);
  void set_img_recolor(uint16_t color, uint32_t selector = 0) { set_style_prop(STYLE_IMG_RECOLOR, color, selector); }
  void set_img_recolor_opa(uint8_t opa, uint32_t selector = 0) { set_style_prop(STYLE_IMG_RECOLOR_OPA, opa, selector); }
  void set_img_opa(uint8_t opa, uint32_t selector = 0) { set_style_prop(STYLE_IMG_OPA, opa, selector); }
  // Opacity of the whole box with its children.
  void set_opa(uint8_t opa, uint32_t selector = 0) { set_style_prop(STYLE_OPA, opa, selector); }
  void set_line_color(uint16_t color, uint32_t selector = 0) { set_style_prop(STYLE_LINE_COLOR, color, selector); }
  void set_line_width(int32_t w, uint32_t selector = 0) { set_style_prop(STYLE_LINE_WIDTH, w, selector); }
  void set_line_opa(uint8_t opa, uint32_t selector = 0) { set_style_prop(STYLE_LINE_OPA, opa, selector); }
  void set_arc_color(uint16_t color, uint32_t selector = 0) { set_style_prop(STYLE_ARC_COLOR, color, selector); }
  void set_arc_width(int32_t w, uint32_t selector = 0) { set_style_prop(STYLE_ARC_WIDTH, w, selector); }
  void set_arc_opa(uint8_t opa, uint32_t selector = 0) { set_style_prop(STYLE_ARC_OPA, opa, selector); }

  void set_style_prop(uint16_t prop, int32_t value, uint32_t selector = 0);
  bool remove_style_prop(uint16_t prop, uint32_t selector = 0);
  // The value that applies now (current state; text values inherited from parent boxes).
  int32_t style_prop(uint16_t prop, uint32_t part = PART_MAIN) const;
  QFont style_font(uint32_t part = PART_MAIN) const;
  // A colour property with an opacity property, times the box's whole opacity.
  QColor style_color(uint16_t color_prop, uint16_t opa_prop, uint32_t part = PART_MAIN) const;
  int32_t pad_top() const { return style_prop(STYLE_PAD_TOP); }
  int32_t pad_bottom() const { return style_prop(STYLE_PAD_BOTTOM); }
  int32_t pad_left() const { return style_prop(STYLE_PAD_LEFT); }
  int32_t pad_right() const { return style_prop(STYLE_PAD_RIGHT); }
  int32_t border_width() const { return style_prop(STYLE_BORDER_WIDTH); }
  // Opacity of the box with its parent boxes' opacity applied.
  uint8_t effective_opa() const;

  // ---- own children's layout (box_layout.cpp) ----
  FlexLayout* flex_layout() const { return layout_; }
  void set_flex_flow(uint8_t flow);  // switches the flex layout on
  void set_flex_align(FlexAlign main_place, FlexAlign cross_place, FlexAlign track_place);
  void set_flex_main_place(FlexAlign place);
  void set_flex_cross_place(FlexAlign place);
  void set_flex_track_place(FlexAlign place);
  void set_layout_none();  // children placed by their position / align only

  // ---- geometry shortcuts (see obj.h) ----
  ObjProps& props() { return props_; }
  const ObjProps& props() const { return props_; }
  void set_size(int32_t w, int32_t h) { obj_set_size(this, w, h); }
  void set_width(int32_t w) { obj_set_width(this, w); }
  void set_height(int32_t h) { obj_set_height(this, h); }
  void set_flex_grow(uint8_t grow) { obj_set_flex_grow(this, grow); }
  void align(uint8_t align, int32_t x = 0, int32_t y = 0) { obj_align(this, align, x, y); }
  // The box itself in its own coordinates. The widget may be larger by the extended
  // drawing size on every side (a slider's knob reaches past its track).
  QRect area() const { return rect().adjusted(ext_draw_, ext_draw_, -ext_draw_, -ext_draw_); }
  int32_t ext_draw_size() const { return ext_draw_; }
  void set_ext_draw_size(int32_t ext);
  // The content box in the box's own coordinates (inside padding and border).
  QRect content_rect() const;
  // The size the content needs, padding and border included; `for_width` as in obj.h
  // (box_layout.cpp).
  virtual QSize content_size(int for_width = -1) const;
  QSize sizeHint() const override;

  // ---- text (label) and image ----
  void set_text(const char* utf8);
  void set_text(const QString& text);
  const QString& text() const { return text_; }
  void set_long_mode(uint8_t mode);
  uint8_t long_mode() const { return long_mode_; }
  // Moves the drawn text down (a page centring a label vertically sets it before drawing).
  void set_text_ofs_y(int32_t y);
  int32_t text_ofs_y() const { return text_ofs_y_; }
  void set_image(const QImage& image);
  const QImage& image() const { return image_; }

  // ---- events ----
  // Handlers run in the order added, after the box's own handling of the event.
  void add_event_cb(EventCb cb, uint8_t filter, void* user_data);
  // Removes the first handler with this function (and user data, when given).
  bool remove_event_cb(EventCb cb);
  bool remove_event_cb_with_user_data(EventCb cb, void* user_data);
  // Returns false when a handler deleted the box.
  bool send_event(uint8_t code, void* param = nullptr);
  void set_user_data(void* data) { user_data_ = data; }
  void* user_data() const { return user_data_; }
  // The press handling, made on the first press (box_input.cpp); nullptr before.
  Pressable* pressable() const;

  BoxScroll scroll;

 protected:
  // A widget class's own reaction to its events, before the handlers run.
  virtual void class_event(Event* event) { (void)event; }
  // Size of the box's own content (text, image) for a content width (< 0: unlimited).
  virtual QSize self_size(int content_width) const;
  // Drawing steps: background and border of the main part, then the content.
  virtual void draw_main(QPainter& painter);
  virtual void draw_content(QPainter& painter);
  // A rounded, bordered rectangle in the style of `part` (background, border, shadow).
  void draw_part(QPainter& painter, const QRectF& area, uint32_t part, uint8_t opa) const;
  void draw_text(QPainter& painter, const QRect& area, const QString& text, uint32_t part, uint8_t opa) const;
  void draw_image(QPainter& painter, const QRect& area, uint8_t opa);

  // Called after a style value or the state changed (a widget may adjust its geometry).
  virtual void style_hook() {}
  // Draws the text centred vertically in its area instead of at the top (buttons).
  bool text_vcenter_ = false;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // Pointer input (box_input.cpp).
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  struct EventDsc {
    EventCb cb;
    uint8_t filter;
    void* user_data;
  };
  void style_changed(uint16_t prop);
  void state_changed(uint16_t old_state);
  void sync_layout_inset();
  void input_lost();
  void invalidate_text_metrics();
  void parent_shadow_update(const QRect& old_geometry);
  QRect shadow_rect() const;  // in the parent's coordinates; empty without a shadow
  const QImage& shadow_image();
  bool forward_mouse(QMouseEvent* event);
  void paint_child_shadows(QPainter& painter, const QRect& clip);

  int32_t ext_draw_ = 0;
  uint32_t flags_ = FLAG_CLICKABLE | FLAG_SCROLLABLE | FLAG_SCROLL_CHAIN | FLAG_SCROLL_MOMENTUM;
  uint16_t state_ = STATE_DEFAULT;
  StyleTable style_;
  ObjProps props_;
  FlexLayout* layout_ = nullptr;
  QString text_;
  uint8_t long_mode_ = LONG_MODE_WRAP;
  int32_t text_ofs_y_ = 0;
  QImage image_;
  QImage image_recolored_;
  uint32_t recolor_key_ = 0xFFFFFFFF;
  QImage shadow_cache_;
  QRect shadow_last_;  // where the parent last had this box's shadow to draw
  QSize shadow_key_size_;
  int64_t shadow_key_ = -1;
  mutable QSize text_size_cache_;   // for text_size_width_
  mutable int text_size_width_ = -2;
  mutable QSize text_size_free_;    // on one line per line of text (no width limit)
  mutable bool text_free_valid_ = false;
  std::vector<EventDsc> events_;
  void* user_data_ = nullptr;
  std::unique_ptr<QObject> pressable_;  // a Pressable
  QPointer<QWidget> forward_target_;
};

// The box of `w` when it is one.
inline Box* box_cast(QWidget* w) { return qobject_cast<Box*>(w); }
inline const Box* box_cast(const QWidget* w) { return qobject_cast<const Box*>(w); }
