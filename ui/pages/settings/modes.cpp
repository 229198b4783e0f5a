/*
 * Shows the sixteen modes as a grid of exclusive buttons, with a row of actions that work on the
 * selected one. Recall and save start a mode operation that g_progress_timer follows. Import and
 * export run a scene job followed by g_job_timer when a device is chosen, and otherwise use the
 * program's own state directly. Scene files are read and written by workers whose results
 * g_file_poll collects. The timers and the pending import and export data are file-wide, not part
 * of the page's state, so their callbacks reach the widgets through built_state and must cope with
 * nullptr.
 */
#include "ui/pages/settings/modes.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "core/base/clock.h"
#include "core/base/timer.h"
#include "core/base/ui_handlers.h"
#include "core/model/names.h"
#include "core/model/param_ids.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"
#include "core/text/translate.h"
#include "core/tools/device_choice.h"
#include "core/tools/mode_progress.h"
#include "core/tools/scene_file.h"
#include "core/tools/scene_io.h"
#include "core/tools/scene_job.h"
#include "core/tools/scene_offline.h"
#include "ui/pages/settings/setting.h"
#include "ui/shell/busy_overlay.h"
#include "ui/shell/toast.h"
#include "ui/toolkit/box.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/color.h"
#include "ui/toolkit/file_dialog.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/label.h"
#include "ui/toolkit/style_helpers.h"
#include "ui/widgets/selection_group.h"
#include "ui/widgets/text_entry.h"

namespace {

constexpr uint16_t PAGE_BG = 0x3186;
constexpr uint16_t MODE_BG = 0x4208;
constexpr uint16_t MODE_CHECKED_BG = 0x0580;
constexpr uint16_t MODE_PRESSED_BG = 0x630C;
constexpr uint16_t GREEN = 0x07E0;
constexpr uint16_t RED = 0xF800;
constexpr uint16_t YELLOW = 0xFFE0;
constexpr int MODES = 16;
constexpr int GRID_COLUMNS = 6;
constexpr int32_t CELL_WIDTH = 150;
constexpr int32_t CELL_HEIGHT = 96;
constexpr uint32_t FAILURE_SHOWN_MS = 1000;
constexpr uint32_t FILE_POLL_MS = 20;

// Indexed by the MODES_ action constants. The same index places a button in ModesState::actions
// and selects the case in on_action, so the order must match the constants.
constexpr const char* ACTION_TEXT[MODES_ACTION_COUNT] = {"修改名称", "调用模式", "保存模式", "导入", "导出"};

struct ModesState {
  Label* title = nullptr;
  Box* buttons[MODES] = {};
  Label* names[MODES] = {};
  Box* actions[MODES_ACTION_COUNT] = {};
  SelectionGroup* group = nullptr;
  // Starts at -1, which no 16-bit parameter value equals, so the first call of show_current always
  // fills the title.
  int shown_mode = -1;         // the current mode the title shows
};

Timer* g_progress_timer = nullptr;
// Takes what the file workers deliver: while the page is shown, and after it is left for
// as long as a file is still being read or written, so a result is never held back
// until the operator comes back (an import applied then, a success shown late).
Timer* g_file_poll = nullptr;
bool g_page_shown = false;

void file_poll_stop() {
  timer_del(g_file_poll);
  g_file_poll = nullptr;
}
Timer* g_job_timer = nullptr;
// The mode number, from 1, that an import goes to. It is kept here because the file dialog and the
// loading lie between the click and the use, and their callbacks carry only the path or the file.
int g_import_target = 0;
std::string g_export_text;  // the document waiting for the save dialog

ModesState* built_state() {
  Box* page = page_container_page(settings_container(), PAGE_SET_MODE);
  return page ? static_cast<ModesState*>(page->user_data()) : nullptr;
}

void on_page_deleted(Event* e) {
  auto* s = static_cast<ModesState*>(e->user_data);
  file_poll_stop();
  g_page_shown = false;
  selection_group_destroy(s->group);
  delete s;
}

// `always`: select the current mode's button even when the mode did not change (page
// entry); otherwise a re-read that brings the same mode leaves the operator's choice.
void show_current(ModesState* s, bool always) {
  const uint16_t current = param_get(PARAM_MODE);
  if (!always && current == s->shown_mode) return;
  s->shown_mode = current;
  char text[64];
  std::snprintf(text, sizeof text, tr("当前模式: %d"), current);
  s->title->set_text(text);
  // Modes count from 1 and the array from 0, so mode 3 selects buttons[2]. A value outside 1 to 16
  // still appears in the title but leaves the selection alone.
  if (current >= 1 && current <= MODES) selection_group_select(s->group, s->buttons[current - 1]);
}

// Finds the selected button's mode number, from 1; 0 means that none is selected.
int selected_mode(const ModesState* s) {
  const Box* chosen = selection_group_selected(s->group);
  for (int i = 0; i < MODES; ++i)
    if (s->buttons[i] == chosen) return i + 1;
  return 0;
}

void clear_failure(void*, void*) {
  if (Box* label = busy_overlay_label()) label->set_text("");
  busy_overlay_hide();
}

void on_progress_tick(Timer*) {
  // Kind and number are copied before the tick, so the messages describe the operation that was
  // running whatever the tick does to mode_progress.
  const ModeOpKind kind = mode_progress.kind;
  const int n = mode_progress.mode;
  char text[64];
  switch (mode_operation_tick()) {
    // The first two results return and keep the timer going; only success and failure reach its
    // deletion below the switch.
    case MODE_PROGRESS_NONE:
      return;
    case MODE_PROGRESS_SHOW:
      std::snprintf(text, sizeof text, tr(mode_progress_key(kind)), n);
      busy_overlay_show(text, COLOR_WHITE);
      return;
    case MODE_PROGRESS_SUCCESS:
      toast_show(tr(mode_success_key(kind)), GREEN, 1000, nullptr, false);
      busy_overlay_hide();
      break;
    // The failure text takes the place of the progress text in the overlay and is held for a
    // second before clear_failure hides it. Success hides the overlay at once and reports in a
    // toast.
    case MODE_PROGRESS_FAILURE:
      busy_overlay_show(tr(mode_failure_key(kind)), RED);
      call_later(clear_failure, nullptr, nullptr, FAILURE_SHOWN_MS);
      break;
  }
  timer_del(g_progress_timer);
  g_progress_timer = nullptr;
}

void toast_red(const char* text, uint32_t ms) { toast_show(text, RED, ms, nullptr, false); }

void file_poll_start();

void on_save_path(const char* path, void*) {
  scene_save_start(path, std::move(g_export_text));
  // A moved-from string has unspecified contents, so it is emptied explicitly.
  g_export_text.clear();
  // The page may have been left while the dialog was open, and its poll may have stopped; without
  // a restart nobody would collect the result.
  file_poll_start();
}

void on_job_tick(Timer*) {
  // Taken before the tick, as in on_progress_tick, because the outcome is reported according to
  // the job that was running.
  const SceneJobKind kind = scene_job.kind;
  const SceneJobEvent e = scene_job_tick(tick_ms());
  if (e == SCENE_JOB_RUNNING) return;
  if (kind == SCENE_EXPORT) {
    if (e == SCENE_JOB_SUCCESS) {
      // Success is reported once the file is written (the file poll), not before.
      auto contents = std::make_unique<SceneContents>();
      scene_export_contents(contents.get());
      g_export_text = scene_document_build(scene_job.mode, *contents);
      file_dialog_save(on_save_path, nullptr);
    } else {
      toast_red(tr("导出失败!"), 2000);
    }
  } else if (e == SCENE_JOB_SUCCESS) {
    toast_show(tr("导入成功!"), GREEN, 2000, nullptr, false);
    // The imported scene can bring a new mode name, so the names are read from the device again.
    mode_names_request_all();
  } else {
    toast_red(tr("导入失败!"), 2000);
  }
  // Every finished job ends here, whatever its outcome, so the overlay cannot stay up. For an
  // export, the rest continues from on_save_path.
  timer_del(g_job_timer);
  g_job_timer = nullptr;
  busy_overlay_hide();
}

// The translated text is used as a format with `n` as its only argument, so each translation must
// keep exactly one %d. With n = 5, "从场景%d导出..." becomes "从场景5导出...".
void start_job_timer(const char* key, int n) {
  char text[64];
  std::snprintf(text, sizeof text, tr(key), n);
  busy_overlay_show(text, COLOR_WHITE);
  g_job_timer = timer_create(on_job_tick, SCENE_TICK_MS, nullptr);
}

void scene_export_start(int n) {
  if (scene_job_running()) return;
  if (!device_chosen()) {
    // Demo: the program's own state is the scene. A chosen device that has gone quiet
    // gets the transfer all the same, and its silence fails it.
    auto contents = std::make_unique<SceneContents>();
    scene_offline_contents(n, contents.get());
    g_export_text = scene_document_build(n, *contents);
    file_dialog_save(on_save_path, nullptr);
    return;
  }
  // A refused start ends here without a message, before any overlay or timer exists.
  if (!scene_export_begin(n, tick_ms())) return;
  start_job_timer("从场景%d导出...", n);
}

void on_open_path(const char* path, void*) {
  scene_load_start(path);
  file_poll_start();
}

void scene_import_start(int n) {
  g_import_target = n;
  // Drops the result of an earlier load; otherwise the poll could apply that file to the target
  // just set.
  scene_load_discard();
  file_dialog_open(on_open_path, nullptr);
}

// Takes a loaded file through reading status, parsing and applying. Each step that fails shows its
// own message and returns, so nothing is applied from a file that could not be read or parsed.
void import_loaded(const SceneLoaded& loaded) {
  if (loaded.status != SCENE_IO_OK) {
    toast_red(tr("不正确的场景模式文件!"), 1500);
    return;
  }
  auto contents = std::make_unique<SceneContents>();
  const SceneCheck check = scene_document_parse(loaded.text.c_str(), contents.get());
  if (check != SCENE_OK) {
    toast_red(tr(scene_check_key(check)), scene_check_ms(check));
    return;
  }
  if (!device_chosen()) {
    // Without a device the scene is applied at once, with no job and no overlay. The mode's label
    // and the strip names are refreshed here, since no transfer follows that would do it.
    scene_offline_apply(g_import_target, *contents);
    if (ModesState* s = built_state()) s->names[g_import_target - 1]->set_text(mode_name(g_import_target));
    if (ui_handlers.strip_names_refreshed) ui_handlers.strip_names_refreshed();
    toast_show(tr("导入成功!"), GREEN, 2000, nullptr, false);
    return;
  }
  if (!scene_import_begin(g_import_target, *contents, tick_ms())) {
    toast_red(tr("导入失败!"), 2000);
    return;
  }
  start_job_timer("导入到场景%d...", g_import_target);
}

void scene_import_poll(Timer*) {
  if (!g_page_shown && !scene_io_busy()) {
    file_poll_stop();
    return;
  }
  // Load and save are collected independently, so one tick can deliver both.
  if (auto loaded = scene_load_take()) import_loaded(*loaded);
  if (auto saved = scene_save_take()) {
    if (saved->status == SCENE_IO_OK) {
      toast_show(tr("导出成功!"), GREEN, 2000, nullptr, false);
    } else {
      // Three lines: the message, the path and the reason, shown twice as long as the success
      // toast to leave time to read them.
      const std::string text = std::string(tr("导出失败!")) + "\n" + saved->path + "\n" + saved->reason;
      toast_red(text.c_str(), 4000);
    }
  }
}

void file_poll_start() {
  // Page entry and both dialog callbacks call this, so a running poll is kept and not doubled.
  if (!g_file_poll) g_file_poll = timer_create(scene_import_poll, FILE_POLL_MS, nullptr);
}

void on_rename_typed(QWidget*, uint16_t id, uint8_t, void*, const char* text) {
  mode_name_set(id, text);
  // The label takes the name as read back from mode_name, not the typed text, so it shows what was
  // actually stored.
  if (ModesState* s = built_state()) s->names[id - 1]->set_text(mode_name(id));
}

// The buttons' start; the panel keys come through modes_operation_start.
bool operation_start(bool save, int n) {
  if (!mode_operation_start(save ? MODE_OP_SAVE : MODE_OP_RECALL, n)) return false;
  // From the action buttons, `n` is already the selected mode. A panel key can name another one,
  // and the grid then moves to it.
  if (ModesState* s = built_state()) selection_group_select(s->group, s->buttons[n - 1]);
  g_progress_timer = timer_create(on_progress_tick, MODE_PROGRESS_PERIOD_MS, nullptr);
  return true;
}

void on_action(Event* e) {
  ModesState* s = built_state();
  if (!s) return;
  // Identifies the action by the button that was clicked. Without a match the index ends at
  // MODES_ACTION_COUNT, which falls to the default case.
  int action = 0;
  while (action < MODES_ACTION_COUNT && s->actions[action] != e->current_target) ++action;
  const int n = selected_mode(s);
  if (n == 0) {
    toast_show(tr("请选择一个场景模式!"), YELLOW, 1500, nullptr, false);
    return;
  }
  switch (action) {
    case MODES_RENAME:
      if (mode_operation_running()) return;
      // The mode number travels as the entry's id and comes back in on_rename_typed, so changing
      // the selection meanwhile does not redirect the new name.
      text_entry_open(on_rename_typed, nullptr, s->buttons[n - 1], static_cast<uint16_t>(n), TEXT_ENTRY_FLAGS_DEFAULT,
                      nullptr, mode_name(n));
      break;
    case MODES_RECALL:
    case MODES_SAVE:
      operation_start(action == MODES_SAVE, n);
      break;
    case MODES_IMPORT:
      scene_import_start(n);
      break;
    case MODES_EXPORT:
      scene_export_start(n);
      break;
    default:
      break;
  }
}

Box* build_mode_button(ModesState* s, Box* grid, int n) {
  Box* b = new Box(grid);
  box_style(b, CELL_WIDTH, CELL_HEIGHT, 6, OPA_COVER, MODE_BG, 8, 0);
  flex_style(b, FLEX_FLOW_COLUMN, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 4);
  b->set_scrollable(false);
  b->set_checkable(true);
  b->set_bg_color(MODE_CHECKED_BG, STATE_CHECKED);
  b->set_bg_color(MODE_PRESSED_BG, STATE_PRESSED);

  Label* name = new Label(b, mode_name(n));
  name->set_text_color(COLOR_WHITE);
  name->set_text_align(TEXT_ALIGN_CENTER);
  // A fixed width of 150 - 12 = 138 makes a long name end in dots instead of spilling out of its
  // cell.
  obj_set_width(name, CELL_WIDTH - 12);
  name->set_long_mode(LONG_MODE_DOT);
  if (font_20) name->set_text_font(*font_20);
  s->names[n - 1] = name;

  char number[8];
  std::snprintf(number, sizeof number, "%d", n);
  Label* num = new Label(b, number);
  num->set_text_color(PALETTE_GREY);
  if (font_16) num->set_text_font(*font_16);
  return b;
}

void relabel(ModesState* s) {
  for (int i = 0; i < MODES_ACTION_COUNT; ++i) s->actions[i]->set_text(tr(ACTION_TEXT[i]));
  for (int n = 1; n <= MODES; ++n) s->names[n - 1]->set_text(mode_name(n));
}

void modes_create(Box* page, PageId) {
  auto* s = new ModesState;
  page->set_user_data(s);
  page->add_event_cb(on_page_deleted, EVENT_DELETE, s);
  box_style(page, pct(100), pct(100), 20, OPA_COVER, PAGE_BG, 8, 0);
  flex_style(page, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 16);
  page->set_scrollable(false);

  s->title = new Label(page, "");
  s->title->set_text_color(COLOR_WHITE);
  if (font_22) s->title->set_text_font(*font_22);

  Box* grid = new Box(page);
  box_style(grid, SIZE_CONTENT, SIZE_CONTENT, 0, OPA_TRANSP, 0, 0, 0);
  flex_style(grid, FLEX_FLOW_COLUMN, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 10);
  grid->set_scrollable(false);
  grid->set_clickable(false);
  // Three rows of six cells; the last two cells stay empty.
  for (int row = 0; row < 3; ++row) {
    Box* line = new Box(grid);
    box_style(line, SIZE_CONTENT, SIZE_CONTENT, 0, OPA_TRANSP, 0, 0, 0);
    flex_style(line, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_START, FLEX_ALIGN_START, 10);
    line->set_scrollable(false);
    line->set_clickable(false);
    for (int col = 0; col < GRID_COLUMNS; ++col) {
      // Numbers run along the rows from 1: row 1, column 2 gives 1 * 6 + 2 + 1 = 9. The last row
      // reaches 17 and 18, which the check below drops.
      const int n = row * GRID_COLUMNS + col + 1;
      if (n <= MODES) s->buttons[n - 1] = build_mode_button(s, line, n);
    }
  }
  // Created after the loops, when all sixteen entries of `buttons` are filled. No handler is set:
  // a click only marks a mode, and on_action reads the selection when an action is pressed.
  s->group = selection_group_create(s->buttons, MODES);
  selection_group_set_user_data(s->group, s);

  Box* actions = new Box(page);
  box_style(actions, pct(100), SIZE_CONTENT, 0, OPA_TRANSP, 0, 0, 0);
  flex_style(actions, FLEX_FLOW_ROW, FLEX_ALIGN_START, FLEX_ALIGN_CENTER, FLEX_ALIGN_CENTER, 16);
  actions->set_scrollable(false);
  actions->set_clickable(false);
  for (int i = 0; i < MODES_ACTION_COUNT; ++i) {
    Button* b = new Button(actions, tr(ACTION_TEXT[i]));
    obj_set_min_width(b, 150);
    b->set_pad_ver(12);
    if (font_22) b->set_text_font(*font_22);
    b->add_event_cb(on_action, EVENT_SHORT_CLICKED, nullptr);
    s->actions[i] = b;
  }
}

void modes_enter(Box* page) {
  auto* s = static_cast<ModesState*>(page->user_data());
  param_request(PARAM_MODE);
  // Shows the mode held in the parameter store without waiting for the request above; a different
  // value arriving later comes through modes_param_changed.
  show_current(s, true);
  relabel(s);
  // An operation that is still running keeps its text in the overlay.
  if (!mode_operation_running()) {
    if (Box* label = busy_overlay_label()) label->set_text("");
  }
  // Has to be set by the time the poll ticks, because a tick with no file in work and the page not
  // shown stops the poll.
  g_page_shown = true;
  file_poll_start();
}

void modes_leave(Box*) {
  g_page_shown = false;
  // While a file is in work the poll goes on, and scene_import_poll stops it once the workers are
  // idle.
  if (!scene_io_busy()) file_poll_stop();
}

void modes_param_changed(Box* page, ParamId id, uint16_t, uint8_t) {
  // Passing false lets a repeated report of the same mode leave the button the operator has just
  // picked.
  if (id == PARAM_MODE) show_current(static_cast<ModesState*>(page->user_data()), false);
}

void modes_name_changed(Box* page, int mode, const char* text) {
  auto* s = static_cast<ModesState*>(page->user_data());
  if (mode >= 1 && mode <= MODES) s->names[mode - 1]->set_text(text);
}

}  // namespace

const PageDescriptor modes_page = {
    PAGE_SET_MODE, "set_mode", modes_create, modes_leave, modes_enter, nullptr, nullptr, nullptr, modes_param_changed,
    nullptr,       modes_name_changed,
};

// Panel keys must pass one check more than the page's own buttons. False means that nothing was
// started.
bool modes_operation_start(bool save, int n) {
  if (!mode_key_allowed(save ? MODE_OP_SAVE : MODE_OP_RECALL)) return false;
  return operation_start(save, n);
}

// Counts from 1 like the modes themselves; 0, 17 or a page not yet built gives nullptr.
Box* modes_button(int n) {
  ModesState* s = built_state();
  return s && n >= 1 && n <= MODES ? s->buttons[n - 1] : nullptr;
}
Label* modes_button_name(int n) {
  ModesState* s = built_state();
  return s && n >= 1 && n <= MODES ? s->names[n - 1] : nullptr;
}
Label* modes_title() {
  ModesState* s = built_state();
  return s ? s->title : nullptr;
}
Box* modes_action(int action) {
  ModesState* s = built_state();
  return s && action >= 0 && action < MODES_ACTION_COUNT ? s->actions[action] : nullptr;
}
