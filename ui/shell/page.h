#pragma once
#include <cstdint>

#include "core/model/param_ids.h"

class Box;
class QWidget;

// Pages: object trees built once by a page's create handler inside a page container, then
// hidden and shown again as other pages of the same container are opened. There is no
// page stack: every navigation opens a page by its id.

using PageId = int32_t;
constexpr int PAGE_COUNT = 28;
constexpr PageId PAGE_NONE = 28;  // no page

constexpr PageId PAGE_HOME = 0;
constexpr PageId PAGE_HOME_LAYER = 1;
constexpr PageId PAGE_INPUT = 2;
constexpr PageId PAGE_OUTPUT = 3;
constexpr PageId PAGE_EFX = 4;
constexpr PageId PAGE_PLAYER = 6;
constexpr PageId PAGE_SETTING = 7;
constexpr PageId PAGE_SET_MODE = 8;
constexpr PageId PAGE_SET_COPY = 9;
constexpr PageId PAGE_NETWORK = 13;
constexpr PageId PAGE_SET_LANG = 14;
constexpr PageId PAGE_SET_SYS = 16;
constexpr PageId PAGE_CHARTS = 17;
constexpr PageId PAGE_OUTCOMP = 18;

// One static record per page. Every handler but create may be empty.
struct PageDescriptor {
  PageId id;         // index into page_registry
  const char* name;  // "home", "home_layer", "input", ...
  // Builds the page's content inside the given empty page object.
  void (*create)(Box* page, PageId id);
  // The page stops / starts being the visible page of its container.
  void (*leave)(Box* page);
  void (*enter)(Box* page);
  // Every open, after enter; the argument's meaning is the page's own. The result is
  // what page_container_open returns.
  int32_t (*activate)(Box* page, int32_t argument);
  // A front-panel key and an encoder step.
  void (*key)(Box* page, int code);
  void (*encoder)(Box* page, int index, int delta);
  // A parameter of the store changed; flag 1 for a change the device pushed.
  void (*param_changed)(Box* page, ParamId id, uint16_t value, uint8_t flag);
  // A strip name / mode name arrived from the device.
  void (*strip_name_changed)(Box* page, int strip, const char* text);
  void (*mode_name_changed)(Box* page, int mode, const char* text);
};

// Indexed by PageId; empty at start. Pages not built are absent: opening them does nothing.
extern const PageDescriptor* page_registry[PAGE_COUNT];
// Stores the descriptor at the index of its own id (ids outside 0..27 are ignored).
void page_register(const PageDescriptor* descriptor);
// Empties the registry (tests).
void page_registry_clear();

// Runs before every page open: closes a text entry in progress and hides the edit icon.
// Installed by the text entry; unset, there is nothing to close.
extern void (*page_text_entry_close)();

// ---- page containers ----
// A transparent, borderless 100 % x 100 % object in `parent` that hosts the listed pages
// (the list is copied). Its state is freed with the object.
Box* page_container_create(QWidget* parent, const PageId* page_ids, int count);
// Opens a listed, registered page: creates it on first open, hides the current page
// (leave, hidden), shows this one (visible, enter) and activates it with the argument.
// An already current page is only activated. Returns activate's result, or 0 (also when
// the page is not listed or not registered: then nothing happens).
int32_t page_container_open(Box* container, PageId page_id, int32_t argument);
// The current page's descriptor and object (nullptr when none has been shown).
const PageDescriptor* page_container_current(Box* container, Box** page_object);
// Hand an encoder step or a parameter change on to the page a container shows (a page's
// nested popup); nothing when it shows none or the page has no such entry.
void page_container_forward_encoder(Box* container, int index, int delta);
void page_container_forward_changed(Box* container, ParamId id, uint16_t value, uint8_t flag);
PageId page_container_current_id(Box* container);
// The object of a listed page, nullptr until it was first opened.
Box* page_container_page(Box* container, PageId page_id);

// ---- the main screen's container ----
// The container of the top-level pages 0, 1, 2, 3, 4, 6 and 7 (set by the main screen).
Box* main_pages();
void main_pages_set(Box* container);
// page_container_open on main_pages, then the front panel's lamps are re-derived for the
// page now shown (except for the very first page the container shows).
int32_t page_open(PageId page_id, int32_t argument);
const PageDescriptor* page_current(Box** page_object);
PageId page_current_id();
// An encoder step (the panel encoder, the mouse wheel through the encoder bridge, the
// stepper buttons of the processing pages) for the current page's encoder handler.
void page_encoder(int index, int delta);
