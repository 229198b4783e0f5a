/*
 * Fills the panel_pages table with small functions that turn the core panel's page numbers, keys
 * and encoder steps into calls on pages, then runs panel_install() once the table is complete. Key
 * and encoder events share one template that offers them to the home layer page first and to the
 * current page second.
 */
#include "app/panel_wiring.h"

#include "core/link/panel.h"
#include "core/media/media_state.h"
#include "ui/pages/media/player.h"
#include "ui/pages/mixing/efx.h"
#include "ui/pages/mixing/input.h"
#include "ui/pages/mixing/output.h"
#include "ui/pages/settings/modes.h"
#include "ui/shell/page.h"

namespace {

int shown(int page) {
  switch (page) {
    case PAGE_INPUT: return input_channel();
    case PAGE_OUTPUT: return output_bus();
    case PAGE_EFX: return efx_engine();
    // -1 stands for a page that has no channel, bus or engine to show.
    default: return -1;
  }
}

// The home layer page gets the event when it exists, then the current page when that is
// another one.
template <typename Deliver>
void to_layer_then_current(Deliver deliver) {
  Box* layer = main_pages() ? page_container_page(main_pages(), PAGE_HOME_LAYER) : nullptr;
  const PageDescriptor* layer_desc = page_registry[PAGE_HOME_LAYER];
  if (layer && layer_desc) deliver(layer_desc, layer);
  Box* current = nullptr;
  const PageDescriptor* desc = page_current(&current);
  // The pointer comparison keeps the home layer page from getting the same event twice while it is
  // itself the current page.
  if (desc && current && current != layer) deliver(desc, current);
}

}  // namespace

void panel_wiring_install() {
  panel_pages.current = [] { return static_cast<int>(page_current_id()); };
  panel_pages.shown = shown;
  panel_pages.open = [](int page, int argument) { page_open(page, argument); };
  panel_pages.key = [](int code) {
    to_layer_then_current([code](const PageDescriptor* d, Box* page) {
      // A page may leave key unset; the event then passes it by.
      if (d->key) d->key(page, code);
    });
  };
  panel_pages.encoder = [](int index, int delta) {
    to_layer_then_current([index, delta](const PageDescriptor* d, Box* page) {
      if (d->encoder) d->encoder(page, index, delta);
    });
  };
  panel_pages.mode_start = modes_operation_start;
  panel_pages.media_play_state = [] { return static_cast<int>(media_state.play_state); };
  player_record_lamp = [](bool on) { indicator_set(4, on); };
  panel_install();
}
