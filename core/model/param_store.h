#pragma once
#include <cstdint>

#include "core/model/param_ids.h"

// ParamStore: the mirror of every mixer parameter. Ids above 2606 read as 0 and are
// never written.
extern uint16_t param_store[PARAM_COUNT];

// Flags shared with the link and the pages.
extern bool applying_remote;  // values from the device are being stored
extern bool dump_complete;    // the end-of-dump id arrived
extern int recall_pending;    // mode number of a recall in flight, 0 when none
extern int save_pending;      // mode number of a save in flight, 0 when none
extern bool panel_locked;

// Front-panel indicator refresh when a strip parameter changes on the console itself.
// Unset until the front panel is built.
extern void (*param_indicator_hook)();

uint16_t param_get(ParamId id);
// Copies PARAM_COUNT values into the store without queuing anything (start-up defaults).
void param_store_load(const uint16_t* values);

// Stores a value and queues it for the device; input channels 8 and 9 also write the
// same slot of their hidden twins (the records of channels 10 and 11).
void param_set(ParamId id, uint16_t value);
// Stores one id and queues it, and nothing else: no twin, no propagation, no history (undo
// and redo put back each id a change reached, one by one).
void param_write(ParamId id, uint16_t value);
// The id that always carries the same raw value as `id`, or PARAM_NONE.
ParamId param_partner(ParamId id);
// Store with propagation (partner, stereo left/right clearing, link group, DCA), without
// notifying the page: for the control the user is touching.
void param_set_linked(ParamId id, uint16_t value);
// param_set_linked plus param_notify(id): for changes made elsewhere (keys, dialogs).
void param_apply(ParamId id, uint16_t value);
// Tells the active page (and for faders the top bar) that the id changed.
void param_notify(ParamId id);

// The indicator step of a store write: runs the hook for strip parameters on the console.
void param_indicator_update(ParamId id);
