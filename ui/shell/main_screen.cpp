/*
 * Stacks the optional top bar and the page container in one column on the given screen, then opens
 * the first page.
 */
#include "ui/shell/main_screen.h"

#include <iterator>

#include "ui/shell/busy_overlay.h"
#include "ui/shell/page.h"
#include "ui/shell/top_bar.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/style_helpers.h"

namespace {
constexpr PageId MAIN_PAGE_IDS[] = {PAGE_HOME, PAGE_HOME_LAYER, PAGE_INPUT, PAGE_OUTPUT,
                                    PAGE_EFX,  PAGE_PLAYER,     PAGE_SETTING};
}

Box* main_screen_create(QWidget* screen, bool with_top_bar) {
  Box* root = new Box(screen);
  box_style(root, pct(100), pct(100), 0, OPA_TRANSP, 0, 0, 0);
  flex_style(root, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 0);
  root->clear_flag(FLAG_SCROLLABLE);

  busy_overlay_create(screen);
  if (with_top_bar) top_bar_create(root);

  Box* pages = page_container_create(root, MAIN_PAGE_IDS, static_cast<int>(std::size(MAIN_PAGE_IDS)));
  pages->set_flex_grow(1);
  // Has to come before page_open, which works on this pointer: unset, the call finds no container
  // and returns 0 with no page shown.
  main_pages_set(pages);
  page_open(PAGE_HOME, 0);
  return root;
}
