/*
 * Keeps page containers, each a parent object whose heap-allocated state lists its pages and
 * remembers the shown one. Pages are described by static records in a registry indexed by id, and
 * opening one looks up its record, builds its object on first use and then runs the leave, enter
 * and activate handlers in that order. Handlers may delete pages or the whole container, so weak
 * pointers are tested after each of them. The main screen's container is held in a file-level
 * pointer that the page_... shortcuts pass to the general container functions.
 */
#include "ui/shell/page.h"

#include <QPointer>
#include <vector>

#include "core/link/link_hooks.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/color.h"

const PageDescriptor* page_registry[PAGE_COUNT] = {};
void (*page_text_entry_close)() = nullptr;

namespace {

// One listed page. The object pointer clears itself if the page is deleted, and the next open then
// builds the page again.
struct PageEntry {
  QPointer<Box> object;  // none until first opened
  PageId id;
};

// The state of one container: user data of the container object.
struct PageContainer {
  std::vector<PageEntry> entries;
  // Clears itself when the shown page is deleted, while current_id keeps its old value; readers
  // therefore test this pointer and don't rely on the id alone.
  QPointer<Box> current;
  PageId current_id = PAGE_NONE;
};

QPointer<Box> g_main_pages;

void container_deleted(Event* e) { delete static_cast<PageContainer*>(e->user_data); }

PageContainer* container_state(Box* container) {
  return container ? static_cast<PageContainer*>(container->user_data()) : nullptr;
}

// A transparent, borderless, unpadded, square-cornered object filling its parent.
void plain_fill(Box* b) {
  obj_set_size(b, pct(100), pct(100));
  b->set_pad_all(0);
  b->set_border_width(0);
  b->set_bg_opa(OPA_TRANSP);
  b->set_radius(0);
}

}  // namespace

void page_register(const PageDescriptor* descriptor) {
  // PAGE_NONE equals PAGE_COUNT (28), so a record carrying it is dropped here too.
  if (!descriptor || descriptor->id < 0 || descriptor->id >= PAGE_COUNT) return;
  page_registry[descriptor->id] = descriptor;
}

void page_registry_clear() {
  for (const PageDescriptor*& d : page_registry) d = nullptr;
}

Box* page_container_create(QWidget* parent, const PageId* page_ids, int count) {
  Box* container = new Box(parent);
  plain_fill(container);
  container->set_border_opa(0);
  container->clear_flag(FLAG_SCROLLABLE);
  PageContainer* state = new PageContainer;
  for (int i = 0; i < count; ++i) state->entries.push_back(PageEntry{nullptr, page_ids[i]});
  container->set_user_data(state);
  container->add_event_cb(container_deleted, EVENT_DELETE, state);
  return container;
}

int32_t page_container_open(Box* container, PageId page_id, int32_t argument) {
  PageContainer* state = container_state(container);
  if (!state) return 0;
  PageEntry* entry = nullptr;
  for (PageEntry& e : state->entries)
    if (e.id == page_id) entry = &e;
  if (!entry) return 0;
  // A container may list any id, so this check keeps the registry index within the array.
  if (page_id < 0 || page_id >= PAGE_COUNT) return 0;
  // Looked up before anything changes: a refused open leaves the shown page and a text entry in
  // progress as they were.
  const PageDescriptor* desc = page_registry[page_id];
  if (!desc || !desc->create) return 0;

  // Typing never survives a page switch, nor a re-open of the shown page.
  if (page_text_entry_close) page_text_entry_close();

  // Handlers may delete things; stop quietly when the container goes.
  QPointer<Box> guard(container);
  if (!entry->object) {
    Box* page = new Box(container);
    plain_fill(page);
    // Stored before create runs, so the handler can already find its page through
    // page_container_page, and the pointer clears if the handler deletes the page.
    entry->object = page;
    desc->create(page, page_id);
    // The state is freed with the container, so entry and state dangle once the guard is null;
    // test it before touching either.
    if (!guard) return 0;
  }
  Box* page = entry->object;
  if (!page) return 0;
  // Re-opening the shown page skips leave and enter. The top bar's layer and aux buttons depend on
  // this path: both open PAGE_HOME_LAYER, with 0 and 1, and only the new argument reaches the
  // page.
  if (page == state->current) return desc->activate ? desc->activate(page, argument) : 0;

  if (Box* old = state->current) {
    const PageDescriptor* old_desc = page_registry[state->current_id];
    if (old_desc && old_desc->leave) old_desc->leave(old);
    if (!guard) return 0;
    // Reads the pointer afresh instead of using old, because leave may have deleted that page.
    if (state->current) obj_set_hidden(state->current, true);
  }
  if (!entry->object) return 0;
  obj_set_hidden(page, false);
  // Set before enter runs, so a handler that asks for the current page gets the new one.
  state->current = page;
  state->current_id = page_id;
  if (desc->enter) desc->enter(page);
  if (!guard || !entry->object) return 0;
  return desc->activate ? desc->activate(page, argument) : 0;
}

const PageDescriptor* page_container_current(Box* container, Box** page_object) {
  PageContainer* state = container_state(container);
  // Cleared first, so every early return hands the caller a null object.
  if (page_object) *page_object = nullptr;
  if (!state || !state->current || state->current_id < 0 || state->current_id >= PAGE_COUNT) return nullptr;
  if (page_object) *page_object = state->current;
  // Can be null although a page is shown, for instance after page_registry_clear; callers test the
  // descriptor before using its handlers.
  return page_registry[state->current_id];
}

PageId page_container_current_id(Box* container) {
  PageContainer* state = container_state(container);
  return state ? state->current_id : PAGE_NONE;
}

Box* page_container_page(Box* container, PageId page_id) {
  PageContainer* state = container_state(container);
  if (!state) return nullptr;
  for (const PageEntry& e : state->entries)
    if (e.id == page_id) return e.object;
  return nullptr;
}

Box* main_pages() { return g_main_pages; }
void main_pages_set(Box* container) { g_main_pages = container; }

int32_t page_open(PageId page_id, int32_t argument) {
  // The console's page lamps follow every top-level page the operator opens, by touch as
  // by key. Not the first page at start-up: the lamps stay dark until the first full read.
  const bool had_page = page_container_current_id(g_main_pages) != PAGE_NONE;
  const int32_t result = page_container_open(g_main_pages, page_id, argument);
  // Runs after the open, so the hook sees the new current page. The result isn't consulted, as 0
  // may be an ordinary answer from activate.
  if (had_page && link_hooks.indicators_refresh_all) link_hooks.indicators_refresh_all();
  return result;
}

void page_container_forward_encoder(Box* container, int index, int delta) {
  Box* page = nullptr;
  const PageDescriptor* d = page_container_current(container, &page);
  if (d && d->encoder) d->encoder(page, index, delta);
}

void page_container_forward_changed(Box* container, ParamId id, uint16_t value, uint8_t flag) {
  Box* page = nullptr;
  const PageDescriptor* d = page_container_current(container, &page);
  if (d && d->param_changed) d->param_changed(page, id, value, flag);
}

const PageDescriptor* page_current(Box** page_object) { return page_container_current(g_main_pages, page_object); }

PageId page_current_id() { return page_container_current_id(g_main_pages); }

void page_encoder(int index, int delta) {
  Box* page = nullptr;
  const PageDescriptor* desc = page_current(&page);
  if (desc && desc->encoder && page) desc->encoder(page, index, delta);
}
