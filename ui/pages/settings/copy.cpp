/*
 * Copies one channel's settings onto the ticked others, in two sections that share their code and
 * differ only in a table row. A click issues all the writes at once; a repeating timer then polls
 * until copy_in_progress clears, shows the outcome and schedules its removal. The flags
 * copy_in_progress and copy_failed are common to both sections, so only one copy runs at a time on
 * the whole page. The page object owns the CopyState, so a callback that may come after its
 * deletion has to look the state up again.
 */
#include "ui/pages/settings/copy.h"

#include <string>

#include "core/base/timer.h"
#include "core/model/param_ids.h"
#include "core/model/param_layout.h"
#include "core/model/param_queue.h"
#include "core/text/translate.h"
#include "core/tools/channel_copy.h"
#include "ui/pages/settings/setting.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/dropdown.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/style_helpers.h"

namespace {

constexpr uint16_t PAGE_BG = 0x3186;
constexpr uint16_t SECTION_BG = 0x2945;
constexpr uint16_t TARGET_CHECKED_BG = 0x0580;
constexpr uint16_t RED = 0xF800;
constexpr uint32_t DONE_CHECK_MS = 1000;
constexpr uint32_t DONE_SHOWN_MS = 1000;
constexpr uint32_t FAILURE_SHOWN_MS = 2000;
// Bounds Section::targets, so a section's count must not exceed it; the eight inputs fill it
// exactly.
constexpr int MAX_TARGETS = 8;

struct Section {
  const char* title_key;
  int kind;   // KIND_INPUT / KIND_OUTPUT
  int count;  // strips offered
  // The target comes first and the source second; swapping them would overwrite the channel being
  // copied from.
  void (*copy)(int target, int source);
  Label* title = nullptr;
  Label* source_label = nullptr;
  Label* target_label = nullptr;
  DropDown* source = nullptr;
  Box* targets[MAX_TARGETS] = {};
  Button* button = nullptr;
  Label* status = nullptr;
  // Set only while a copy from this section awaits its result.
  Timer* done_timer = nullptr;
};

struct CopyState {
  Section sections[COPY_SECTIONS] = {
      {"输入通道", KIND_INPUT, 8, copy_input},
      {"输出通道", KIND_OUTPUT, 5, copy_output},
  };
};

CopyState* built_state() {
  Box* page = page_container_page(settings_container(), PAGE_SET_COPY);
  return page ? static_cast<CopyState*>(page->user_data()) : nullptr;
}

void on_page_deleted(Event* e) {
  auto* s = static_cast<CopyState*>(e->user_data);
  // The timers carry pointers into this state, so they have to stop before it is freed.
  for (Section& sec : s->sections)
    if (sec.done_timer) timer_del(sec.done_timer);
  delete s;
}

void clear_status(void* section, void*) {
  auto* sec = static_cast<Section*>(section);
  // The delayed call is not cancelled when the page goes. The pointer is therefore only compared
  // with the sections of the state that exists now, and is not followed unless it lies among them.
  if (CopyState* s = built_state(); s && sec >= s->sections && sec < s->sections + COPY_SECTIONS) {
    sec->status->set_text("");
    sec->status->set_text_color(COLOR_WHITE);
  }
}

// Waits until the device has acknowledged every write of the copy, or the copy failed.
void on_done_check(Timer* t) {
  // While the flag stays set, the timer just fires again a second later.
  copy_check();
  if (copy_in_progress) return;
  // The section is fetched before the timer that carries it is deleted. Clearing done_timer lets
  // the next copy create a new one and keeps on_page_deleted from deleting this one twice.
  auto* sec = static_cast<Section*>(timer_get_user_data(t));
  timer_del(t);
  sec->done_timer = nullptr;
  if (copy_failed) {
    sec->status->set_text_color(RED);
    sec->status->set_text(tr("复制失败！"));
  } else {
    sec->status->set_text(tr("复制完成！"));
  }
  call_later(clear_status, sec, nullptr, copy_failed ? FAILURE_SHOWN_MS : DONE_SHOWN_MS);
}

void on_copy(Event* e) {
  // Also ignores a click in one section while the other's copy is still running.
  if (copy_in_progress) return;
  auto* sec = static_cast<Section*>(e->user_data);
  const int source = sec->source->selected();
  bool copied = false;
  for (int i = 0; i < sec->count; ++i) {
    // A channel is not copied onto itself: with source index 2 and targets 1, 2 and 3 ticked, only
    // 1 and 3 are written.
    if (!sec->targets[i]->checked() || i == source) continue;
    sec->copy(i, source);
    copied = true;
  }
  // With nothing ticked, or only the source, there is nothing to wait for, so neither the status
  // nor the timer is touched.
  if (!copied) return;
  sec->status->set_text_color(COLOR_WHITE);
  sec->status->set_text(tr("正在复制..."));
  // A timer that is still pending is reused, so a section has at most one.
  if (!sec->done_timer) sec->done_timer = timer_create(on_done_check, DONE_CHECK_MS, sec);
}

Label* white_label(Box* parent, const QFont* font) {
  Label* l = new Label(parent, "");
  l->set_text_color(COLOR_WHITE);
  if (font) l->set_text_font(*font);
  return l;
}

Box* row_box(Box* parent) {
  Box* row = new Box(parent);
  box_style(row, pct(100), SIZE_CONTENT, 0, OPA_TRANSP, 0, 0, 0);
  flex_style(row, FLEX_FLOW_ROW_WRAP, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 12);
  row->set_scrollable(false);
  row->set_clickable(false);
  return row;
}

void build_section(Box* page, Section* sec) {
  Box* box = new Box(page);
  box_style(box, pct(100), SIZE_CONTENT, 16, OPA_COVER, SECTION_BG, 8, 0);
  flex_style(box, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 12);
  box->set_scrollable(false);
  box->set_clickable(false);
  sec->title = white_label(box, font_24);

  Box* row = row_box(box);
  sec->source_label = white_label(row, font_22);
  obj_set_width(sec->source_label, 140);
  sec->source = new DropDown(row);
  obj_set_width(sec->source, 220);

  row = row_box(box);
  sec->target_label = white_label(row, font_22);
  obj_set_width(sec->target_label, 140);
  // The targets wrap within their own column, clear of the label.
  Box* grid = row_box(row);
  box_style(grid, -1, SIZE_CONTENT, 0, OPA_TRANSP, 0, 0, 0);
  for (int i = 0; i < sec->count; ++i) {
    Button* b = new Button(grid, "");
    // The buttons toggle independently and belong to no selection group, so several targets can be
    // ticked together.
    b->set_checkable(true);
    b->set_bg_color(TARGET_CHECKED_BG, STATE_CHECKED);
    obj_set_min_width(b, 120);
    b->set_pad_ver(10);
    sec->targets[i] = b;
  }

  row = row_box(box);
  sec->button = new Button(row, "");
  obj_set_min_width(sec->button, 160);
  sec->button->set_pad_ver(12);
  if (font_22) sec->button->set_text_font(*font_22);
  sec->button->add_event_cb(on_copy, EVENT_SHORT_CLICKED, sec);
  sec->status = white_label(row, font_22);
}

// Fills in the texts that build_section leaves empty; it runs on every entry, so the names are
// fetched afresh each time.
void relabel(CopyState* s) {
  for (Section& sec : s->sections) {
    sec.title->set_text(tr(sec.title_key));
    sec.source_label->set_text(tr("源通道"));
    sec.target_label->set_text(tr("目标通道"));
    sec.button->set_text(tr("复制"));
    // The choice is remembered before the options are replaced and put back afterwards, with the
    // first strip as the fallback. Options are listed in strip order, which lets on_copy use the
    // selected index directly as the source channel.
    const int chosen = sec.source->selected();
    std::string options;
    for (int i = 0; i < sec.count; ++i) {
      const char* name = strip_display_name(sec.kind, i);
      if (i) options += '\n';
      options += name;
      sec.targets[i]->set_text(name);
    }
    sec.source->set_options(options.c_str());
    sec.source->set_selected(chosen < 0 ? 0 : chosen);
  }
}

void copy_create(Box* page, PageId) {
  auto* s = new CopyState;
  page->set_user_data(s);
  page->add_event_cb(on_page_deleted, EVENT_DELETE, s);
  box_style(page, pct(100), pct(100), 20, OPA_COVER, PAGE_BG, 8, 0);
  flex_style(page, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 16);
  page->set_scrollable(false);
  for (Section& sec : s->sections) build_section(page, &sec);
}

void copy_enter(Box* page) {
  relabel(static_cast<CopyState*>(page->user_data()));
  param_request(PARAM_MODE);
}

}  // namespace

const PageDescriptor copy_page = {
    PAGE_SET_COPY, "set_copy", copy_create, nullptr, copy_enter, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

DropDown* copy_source(int section) {
  CopyState* s = built_state();
  return s && section >= 0 && section < COPY_SECTIONS ? s->sections[section].source : nullptr;
}
Box* copy_target(int section, int index) {
  CopyState* s = built_state();
  if (!s || section < 0 || section >= COPY_SECTIONS) return nullptr;
  // Checked against the section's own count, not the array size: for outputs, index 4 is the last
  // valid one and 5 gives nullptr, although the array has eight entries.
  return index >= 0 && index < s->sections[section].count ? s->sections[section].targets[index] : nullptr;
}
Box* copy_button(int section) {
  CopyState* s = built_state();
  return s && section >= 0 && section < COPY_SECTIONS ? s->sections[section].button : nullptr;
}
Label* copy_status(int section) {
  CopyState* s = built_state();
  return s && section >= 0 && section < COPY_SECTIONS ? s->sections[section].status : nullptr;
}
