#include "ui/widgets/text_entry.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include "core/base/secure_wipe.h"
#include "core/resources/res_path.h"
#include "ui/toolkit/area_qt.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/flex_layout.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/images.h"
#include "ui/toolkit/overlay.h"
#include "ui/toolkit/text_box.h"
#include "ui/toolkit/window.h"

namespace {

struct TextEntryState {
  QPointer<Box> overlay;
  QPointer<Image> icon;
  TextEntryCommitFn on_commit = nullptr;
  EditIconClickFn on_click = nullptr;
  QPointer<QWidget> target;  // a target deleted meanwhile counts as none
  uint16_t id = 0;
  uint16_t flags = 0;
  void* user = nullptr;
  bool typing = false;
  uint32_t generation = 0;  // counts the entries opened
  char text[TEXT_ENTRY_BUFFER_SIZE] = {};
};

TextEntryState g;

void overlay_clicked(Event*) {
  if (text_entry_tap_commits(g.flags)) text_entry_commit();
  else text_entry_cancel();
}

void icon_clicked(Event*) {
  if (g.on_click && g.target) g.on_click(g.target, g.id, g.flags, g.user);
}

// The objects live on the window's screen; a new window (or a deleted parent) gets new ones.
bool state_create() {
  QWidget* screen = window_screen();
  if (!screen) return false;
  if (!g.overlay || g.overlay->parentWidget() != screen) {
    delete g.overlay.data();
    Box* o = new Box(screen);
    o->set_scrollable(false);
    o->set_pad_all(0);
    o->set_bg_opa(0);
    o->set_border_width(0);
    obj_set_ignore_layout(o, true);
    obj_set_size(o, pct(100), pct(100));
    o->set_hidden(true);
    o->add_event_cb(overlay_clicked, EVENT_SHORT_CLICKED, nullptr);
    g.overlay = o;
    g.typing = false;
  }
  if (!g.icon || g.icon->window() != screen->window()) {
    delete g.icon.data();
    Image* icon = new Image(screen);
    icon->set_src(image_get(res_path("res/common/img_edit.png")));
    icon->set_img_recolor(0xFFFF);
    icon->set_img_recolor_opa(255);
    icon->set_clickable(true);
    // Placed by its position alone, and outside the content's scroll range: inside a
    // target it may overlap the border without making the target scroll.
    obj_set_floating(icon, true);
    icon->set_hidden(true);
    icon->add_event_cb(icon_clicked, EVENT_SHORT_CLICKED, nullptr);
    g.icon = icon;
  }
  if (!text_box_create()) return false;
  text_box_set_handlers({text_entry_commit, text_entry_cancel});
  // The native box lies over everything, the overlay layers included, as a window of its own would.
  if (overlay_top_layer()) overlay_keep_above(text_box_widget());
  return true;
}

void entry_close() {
  text_box_hide();
  if (g.overlay) g.overlay->set_hidden(true);
  g.on_commit = nullptr;
  g.typing = false;
}

// Where the parent's layout counts positions from: inside its padding and border.
QPoint content_origin(QWidget* parent) {
  if (const Box* b = box_cast(parent)) {
    const int bw = b->border_width();
    return QPoint(b->pad_left() + bw, b->pad_top() + bw);
  }
  return QPoint(0, 0);
}

}  // namespace

void text_entry_open(TextEntryCommitFn on_commit, const Area* rect, QWidget* target, uint16_t id, uint16_t flags,
                     void* user, const char* initial_text) {
  if (!state_create()) return;
  const QRect r = rect ? area_to_rect(*rect) : (target ? obj_coords(target) : QRect());
  g.overlay->set_hidden(false);
  obj_move_foreground(g.overlay);
  obj_update_layout(g.overlay);
  text_box_show(r.x(), r.y(), r.width(), r.height(), initial_text);
  text_box_set_masked((flags & TEXT_ENTRY_MASKED) != 0);
  g.on_commit = on_commit;
  g.target = target;
  g.id = id;
  g.flags = flags;
  g.user = user;
  g.typing = true;
  ++g.generation;
}

void text_entry_commit() {
  text_box_get_text(g.text, sizeof g.text);
  text_remove_cr(g.text);
  bool reopened = false;
  if (g.on_commit && g.target && text_entry_delivers(g.text, g.flags)) {
    const uint32_t generation = g.generation;
    g.on_commit(g.target, g.id, text_entry_code(g.flags), g.user, g.text);
    reopened = g.generation != generation;
  }
  // The text may be a password: it does not stay behind in the buffer.
  secure_wipe(g.text, sizeof g.text);
  // The handler opened the next entry: that one stays open.
  if (!reopened) entry_close();
}

void text_entry_cancel() { entry_close(); }

bool text_entry_typing() { return g.typing; }

void edit_icon_show(EditIconClickFn on_click, const Area* rect, bool on_screen, QWidget* target, uint16_t id,
                    uint16_t flags, void* user) {
  if (!state_create()) return;
  if (!on_screen && !target) return;  // nothing to sit in
  const QRect target_coords = target ? obj_coords(target) : QRect();
  const Area a = rect ? *rect : area_from_rect(target_coords);
  QWidget* parent = on_screen ? window_screen() : target;
  Image* icon = g.icon;
  if (icon->parentWidget() != parent) {
    icon->setParent(parent);
    // A plain parent places its children through a layout of its own.
    if (!box_cast(parent) && !parent->layout()) new FlexLayout(parent);
  }
  const Box* target_box = box_cast(target);
  const int border = target_box ? target_box->border_width() : 0;
  int x = 0;
  int y = 0;
  edit_icon_position(a, on_screen, target_coords.x(), target_coords.y(), border, icon->image().width(), &x, &y);
  // The layout counts from the parent's content box; the position is the parent's own.
  const QPoint origin = content_origin(parent);
  obj_set_pos(icon, x - origin.x(), y - origin.y());
  icon->set_hidden(false);
  obj_move_foreground(icon);
  obj_update_layout(icon);
  g.on_click = on_click;
  g.target = target;
  g.id = id;
  g.flags = flags;
  g.user = user;
}

void edit_icon_hide() {
  if (g.icon) g.icon->set_hidden(true);
  g.target = nullptr;
  g.id = 0;
  g.flags = 0;
  g.user = nullptr;
}

Box* text_entry_overlay() { return g.overlay; }
Box* edit_icon() { return g.icon; }
