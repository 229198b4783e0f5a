#include "core/model/history.h"

#include <algorithm>
#include <deque>

#include "core/base/clock.h"
#include "core/model/param_store.h"

namespace {

std::deque<HistoryStep> g_undo;
std::deque<HistoryStep> g_redo;
HistoryStep g_open{};           // the step being recorded; open while it has changes
uint16_t g_index[PARAM_COUNT];  // 1 + an id's place in g_open.changes, 0 when absent
uint32_t g_open_last_ms = 0;
bool g_held = false;       // a press is held: its whole gesture is one step
bool g_replaying = false;  // undo or redo is writing: nothing is recorded
uint32_t g_serial = 0;
uint32_t g_foreign[PARAM_COUNT];  // serial of the id's last change made elsewhere

// Ids that are the program's own traffic rather than mix settings: the player's claim,
// the lock, the mode number, the reset command, the keep-alive and the end-of-dump mark.
bool recordable(ParamId id) {
  if (id > PARAM_LAST || param_is_meter(id)) return false;
  switch (id) {
    case PARAM_KEEPALIVE:
    case PARAM_FACTORY_RESET:
    case PARAM_MODE:
    case PARAM_MEDIA_IN_USE:
    case PARAM_PANEL_LOCK:
    case PARAM_DUMP_END: return false;
    default: return true;
  }
}

void push_limited(std::deque<HistoryStep>* steps, HistoryStep step) {
  steps->push_back(std::move(step));
  while (steps->size() > static_cast<size_t>(HISTORY_STEPS_MAX)) steps->pop_front();
}

void reset_open() {
  for (const HistoryChange& c : g_open.changes) g_index[c.id] = 0;
  g_open = {};
}

void close_open() {
  HistoryStep step = g_open;
  reset_open();
  auto& changes = step.changes;
  changes.erase(std::remove_if(changes.begin(), changes.end(),
                               [](const HistoryChange& c) { return c.before == c.after; }),
                changes.end());
  if (!changes.empty()) push_limited(&g_undo, std::move(step));
}

// Without a press held, a step ends once its last change is HISTORY_IDLE_MS old.
void close_if_idle() {
  if (!g_held && !g_open.changes.empty() && tick_elapsed(g_open_last_ms) >= HISTORY_IDLE_MS) close_open();
}

// Writes one side of a step: the "before" values for undo, the "after" values for redo.
// An id whose value is not the other side's, or that was changed elsewhere after this
// step last wrote it, is left alone. Returns the step of the ids written.
HistoryStep replay(const HistoryStep& step, bool to_before, int* kept) {
  HistoryStep done{{}, step.name};
  *kept = 0;
  g_replaying = true;
  for (const HistoryChange& c : step.changes) {
    const uint16_t expected = to_before ? c.after : c.before;
    if (g_foreign[c.id] > c.serial || param_get(c.id) != expected) {
      ++*kept;
      continue;
    }
    param_write(c.id, to_before ? c.before : c.after);
    HistoryChange written = c;
    written.serial = ++g_serial;
    done.changes.push_back(written);
  }
  for (const HistoryChange& c : done.changes) param_notify(c.id);
  g_replaying = false;
  return done;
}

bool move_step(std::deque<HistoryStep>* from, std::deque<HistoryStep>* to, bool to_before,
               HistoryOutcome* outcome) {
  close_open();
  if (from->empty()) return false;
  HistoryStep step = std::move(from->back());
  from->pop_back();
  int kept = 0;
  HistoryStep done = replay(step, to_before, &kept);
  if (outcome) *outcome = {done, kept, step.changes.front().id};
  // Only what was written can be redone (or undone again).
  if (!done.changes.empty()) push_limited(to, std::move(done));
  return true;
}

}  // namespace

void history_begin() {
  close_open();
  g_held = true;
}

void history_end() {
  close_open();
  g_held = false;
}

void history_record(ParamId id, uint16_t before, uint16_t after) {
  if (g_replaying || applying_remote || !recordable(id)) return;
  close_if_idle();
  if (g_index[id]) {
    HistoryChange& c = g_open.changes[g_index[id] - 1];
    c.after = after;
    c.serial = ++g_serial;
  } else {
    if (before == after) return;  // nothing changed; a press that moves nothing leaves no step
    g_open.changes.push_back({id, before, after, ++g_serial});
    g_index[id] = static_cast<uint16_t>(g_open.changes.size());
    g_redo.clear();
  }
  g_open_last_ms = tick_ms();
}

void history_name(const char* key) {
  close_if_idle();
  g_open.name = key;
}

void history_note_foreign(ParamId id) {
  if (id <= PARAM_LAST) g_foreign[id] = ++g_serial;
}

bool history_undo(HistoryOutcome* outcome) { return move_step(&g_undo, &g_redo, true, outcome); }

bool history_redo(HistoryOutcome* outcome) { return move_step(&g_redo, &g_undo, false, outcome); }

void history_clear() {
  reset_open();
  g_undo.clear();
  g_redo.clear();
}

int history_undo_count() { return static_cast<int>(g_undo.size()) + (g_open.changes.empty() ? 0 : 1); }

int history_redo_count() { return static_cast<int>(g_redo.size()); }

const HistoryStep* history_latest() {
  if (!g_open.changes.empty()) return &g_open;
  return g_undo.empty() ? nullptr : &g_undo.back();
}
