/*
 * Puts a full-screen warning with a centred message on the toolkit's system layer. The guarded
 * pointer makes further calls return while it exists; without a system layer nothing is built, and
 * a later call may try again.
 */
#include "ui/shell/incompatible_overlay.h"

#include <QPointer>

#include "core/text/translate.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/overlay.h"

namespace {

constexpr uint16_t MESSAGE_BORDER = 0x630C;

// Turns null by itself if the layer deletes the overlay, after which a show would build a new one.
QPointer<Box> g_overlay;

}  // namespace

void incompatible_overlay_show() {
  if (g_overlay) return;
  Box* layer = overlay_sys_layer();
  if (!layer) return;
  Box* overlay = new Box(layer);
  obj_set_size(overlay, pct(100), pct(100));
  overlay->set_bg_color(COLOR_BLACK);
  overlay->set_bg_opa(OPA_80);
  overlay->set_scrollable(false);

  Label* message = new Label(overlay, tr("您的设备连接出现了问题.\n可能是浏览器使用了过期的缓存数据造成的.\n"
                                         "你可以通过清除浏览器缓存然后重新连接设备来解决此问题."));
  obj_center(message);
  message->set_pad_all(32);
  message->set_bg_color(COLOR_BLACK);
  message->set_bg_opa(OPA_COVER);
  message->set_radius(8);
  message->set_border_width(1);
  message->set_border_color(MESSAGE_BORDER);
  message->set_border_opa(OPA_COVER);
  message->set_text_color(COLOR_WHITE);
  message->set_text_align(TEXT_ALIGN_CENTER);
  message->set_text_font(*font_get(24));
  g_overlay = overlay;
}

Box* incompatible_overlay() { return g_overlay; }
