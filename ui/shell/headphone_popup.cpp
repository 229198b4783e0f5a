/*
 * Shows the headphone volume in a small box over the current page and hides it after a quiet
 * period. The first show builds the box and later ones reuse it, with the text formatted anew from
 * the parameter; each show also restarts the one-shot hide timer. A show without a living parent
 * does nothing.
 */
#include "ui/shell/headphone_popup.h"

#include <QPointer>
#include <cstdio>

#include "core/base/timer.h"
#include "core/model/param_ids.h"
#include "core/model/value_format.h"
#include "core/text/translate.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/obj.h"

namespace {

QPointer<QWidget> g_parent;
QPointer<Box> g_box;
// A child of g_box and built with it, so it may be used only while g_box is not null.
Label* g_label = nullptr;
Timer* g_timer = nullptr;

void hide_after_timeout(Timer*) {
  g_timer = nullptr;  // one run: the timer service deletes it
  if (g_box) g_box->set_hidden(true);
}

void create_popup() {
  g_box = new Box(g_parent);
  obj_set_floating(g_box, true);
  g_box->set_size(SIZE_CONTENT, SIZE_CONTENT);
  g_box->set_pad_all(16);
  g_box->set_bg_color(0x2104);
  g_box->set_bg_opa(OPA_COVER);
  g_box->set_radius(12);
  g_box->set_border_width(1);
  g_box->set_clickable(false);
  g_box->set_scrollable(false);
  obj_center(g_box);
  g_label = new Label(g_box);
  g_label->set_text_align(TEXT_ALIGN_CENTER);
  if (const QFont* font = font_get(32)) g_label->set_text_font(*font);
  g_label->set_text_color(PALETTE_ORANGE);
  obj_center(g_label);
}

}  // namespace

void headphone_popup_set_parent(QWidget* root) { g_parent = root; }

void headphone_popup_show() {
  if (!g_parent) return;
  if (!g_box) create_popup();
  char text[64];
  std::snprintf(text, sizeof text, ::tr("耳机音量: %s"), format_param(PARAM_HEADPHONE));
  g_label->set_text(text);
  g_box->set_hidden(false);
  obj_move_foreground(g_box);
  obj_move_foreground(g_label);
  // A pending timer is restarted, not doubled: shows at 0 s and 1.5 s hide the box at 3.5 s.
  if (g_timer) {
    timer_reset(g_timer);
  } else {
    g_timer = timer_create(hide_after_timeout, HEADPHONE_POPUP_MS, nullptr);
    timer_set_repeat_count(g_timer, 1);
  }
}

void headphone_popup_reset() {
  timer_del(g_timer);
  g_timer = nullptr;
}

bool headphone_popup_visible() { return g_box && !g_box->isHidden(); }

QWidget* headphone_popup_widget() { return g_box; }
