/*
 * Connects the settings pages to the rest of the program in one call: page descriptors go into the
 * page registry, and the core's notifications are pointed at functions that update these pages and
 * dialogs. The core thus reaches the screen through the ui_handlers table without including any
 * page header.
 */
#include "ui/pages/settings/settings_pages.h"

#include "core/base/ui_handlers.h"
#include "ui/pages/settings/copy.h"
#include "ui/pages/settings/language.h"
#include "ui/pages/settings/modes.h"
#include "ui/pages/settings/network.h"
#include "ui/pages/settings/security.h"
#include "ui/pages/settings/setting.h"
#include "ui/pages/settings/system.h"
#include "ui/shell/page.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"

namespace {

// An empty place for a sub-page that has no content yet.
void empty_create(Box* page, PageId) {
  page->set_bg_opa(OPA_COVER);
  page->set_bg_color(0x3186);
  page->set_radius(8);
}

// Only create is set. The settings page tests each callback for null before forwarding to it, so
// the placeholder can leave the rest out.
const PageDescriptor empty_mode_page = {PAGE_SET_MODE, "set_mode", empty_create, nullptr, nullptr, nullptr,
                                        nullptr,       nullptr,    nullptr,      nullptr, nullptr};
const PageDescriptor empty_copy_page = {PAGE_SET_COPY, "set_copy", empty_create, nullptr, nullptr, nullptr,
                                        nullptr,       nullptr,    nullptr,      nullptr, nullptr};

}  // namespace

void settings_pages_register() {
  page_register(&setting_page);
  page_register(&system_page);
  page_register(&language_page);
  page_register(&network_page);
  page_register(&modes_page);
  page_register(&copy_page);
  // Checked after the registrations above, so a placeholder goes in only where the slot is still
  // empty and never replaces a page already there.
  if (!page_registry[PAGE_SET_MODE]) page_register(&empty_mode_page);
  if (!page_registry[PAGE_SET_COPY]) page_register(&empty_copy_page);

  ui_handlers.device_name_show = system_device_name_show;
  ui_handlers.firmware_version_show = system_firmware_version_show;
  ui_handlers.password_dialog_close = password_dialog_close;
  ui_handlers.factory_reset_dialog_close = factory_reset_dialog_close;
  ui_handlers.lock_screen_show = lock_screen_show;
  ui_handlers.lock_screen_hide = lock_screen_hide;
  ui_handlers.network_value = network_value;
  ui_handlers.network_saved = network_saved;
  ui_handlers.wifi_list = network_list_add;
}
