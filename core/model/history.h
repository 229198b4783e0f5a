#pragma once
#include <cstdint>
#include <vector>

#include "core/model/param_ids.h"

// Undo history of the operator's own changes.
//
// Every value the program stores for the operator passes history_record (from param_set,
// for the id itself, its partner, twins and the link-group and DCA members it reaches);
// values the device reports (pushes, read replies) never do, they only mark their ids
// as changed elsewhere.
//
// One step is what one gesture changed, each id with its value before and after:
//  - between history_begin (a press of the pointer, or a typed value about to be stored)
//    and history_end (the release, once the widget has acted on it; the value stored)
//    every change joins one step, however long the hold: a drag, a "+" held down, one
//    click on "复位" or "复制", one typed value;
//  - without a press held (wheel and encoder steps, keys, the console), a change joins
//    the open step while the step's last change is less than HISTORY_IDLE_MS old, and
//    opens a new step otherwise: a quick run of wheel steps is one step.
// An id changed twice in a step keeps its first "before"; a step whose ids all ended
// where they began is dropped. A new step empties the redo list.
constexpr int HISTORY_STEPS_MAX = 1000;  // the oldest step goes beyond this
constexpr uint32_t HISTORY_IDLE_MS = 500;

struct HistoryChange {
  ParamId id;
  uint16_t before;
  uint16_t after;
  uint32_t serial;  // when the id was last written by this step (or its undo / redo)
};

struct HistoryStep {
  std::vector<HistoryChange> changes;  // in the order first written
  const char* name;                    // Chinese source text naming the gesture, or nullptr
};

// What one undo or redo did.
struct HistoryOutcome {
  HistoryStep step;  // the ids written, with their values as in the step, and its name
  int kept;          // ids left as they were: changed elsewhere since the step
  ParamId first;     // the first id of the whole step (written or kept)
};

void history_begin();
void history_end();
// A store write of the operator's (called by param_set); ignored while undo or redo
// writes, while device values are being stored, and for ids that are not mix settings.
void history_record(ParamId id, uint16_t before, uint16_t after);
// Names the step the current gesture makes (a Chinese source text of static storage).
void history_name(const char* key);
// The device or another client changed the id (a push or a reply with another value).
void history_note_foreign(ParamId id);

// Undo writes every id of the latest step back to its "before" value through the store
// and the write queue (store, write queue, page notification), skipping ids changed
// elsewhere since; redo writes the "after" values likewise. Both return false when there
// is nothing to undo / redo.
bool history_undo(HistoryOutcome* outcome);
bool history_redo(HistoryOutcome* outcome);

// The mixer's state was replaced (mode recall, scene import, factory reset, full read).
void history_clear();

int history_undo_count();  // closed steps plus the open one
int history_redo_count();
// The latest step (the open one when there is one), or nullptr.
const HistoryStep* history_latest();
