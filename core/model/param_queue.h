#pragma once
#include <cstdint>

#include "core/model/param_ids.h"
#include "core/model/pending.h"

// At most this many ids are examined, and at most this many are due, per tick.
constexpr int QUEUE_TICK_LIMIT = 60;
constexpr int QUEUE_WORDS = (PARAM_COUNT + 31) / 32;  // 82

// WriteQueue / ReadQueue: a bitmap over every id with its PendingFlags.
struct ParamQueue {
  uint32_t bits[QUEUE_WORDS];
  bool not_empty;
  uint8_t pending[PARAM_COUNT];
};

extern ParamQueue write_queue;
extern ParamQueue read_queue;

// A write whose four transmissions all went unanswered is parked instead of dropped: the
// device may only have been silent for a moment, and dropping the write would leave the
// program showing a value the mixer never got. Parked writes are queued again when the
// device is next heard, at most WRITE_PARK_ROUNDS times per change, so a device that
// never takes a value still costs a bounded number of frames.
struct WriteParking {
  uint32_t bits[QUEUE_WORDS];
  bool any;
  uint8_t rounds[PARAM_COUNT];  // times the id was queued again since its last change
};
extern WriteParking write_parking;

bool queue_has(const ParamQueue& queue, ParamId id);
// Sets the id's bit, the not-empty flag, and re-arms its flags.
void queue_add(ParamQueue* queue, ParamId id);
// Clears the id's bit and reduces its flags to the kept bits.
void queue_remove(ParamQueue* queue, ParamId id);
void queue_clear(ParamQueue* queue);

// One tick of the retry rule over the queue: fills `due` (room for QUEUE_TICK_LIMIT
// ids) and returns how many are due.
int queue_tick(ParamQueue* queue, ParamId* due);
int write_queue_tick(ParamId* due);
// Queues a changed value for writing: a fresh change, with its parking rounds restored.
void write_queue_add(ParamId id);
bool write_parked(ParamId id);
// The device was heard again: every parked write goes back into the write queue. Returns
// how many did.
int write_parking_resume();
// Forgets the parked writes (a full read or a lost connection lets the device's values win).
void write_parking_clear();
// Whether any write is parked.
bool write_parking_holds();
// Counts the times unacknowledged writes were given up: parked writes forgotten, queued
// writes dropped by a full read or a cancel, a write that used its last parking round.
// Whoever needs to know that its writes all reached the device (a channel copy) compares
// it before and after.
extern uint32_t write_drops;
// The read pass steps the panel-lock id first, so a lock change is asked for at once.
int read_queue_tick(ParamId* due);

// Read requests. Meter ids are queued only while neither the panel is locked nor a
// recall is in flight; their flags are re-armed in any case.
void param_request(ParamId id);
void param_request_count(ParamId first, int count);
void param_request_range(ParamId first, ParamId last);
// A full read: clears dump_complete, re-arms the one-time "read finished" step, drops
// pending and parked writes of every id and requests every id.
void param_request_all();
// Empties both parameter queues, the parked writes and the four name queues.
void param_cancel_all();

// Set by param_request_all; the dispatcher runs the "read finished" step once when the
// read queue has drained with dump_complete set, and clears it.
extern bool read_finish_armed;

// The device acknowledged (id, value): the write leaves the queue (and the parked writes)
// when the store still holds that value. Returns whether it left.
bool param_ack_write(ParamId id, uint16_t value);
// Whether a change of the id is still on its way to the device (queued or parked).
bool param_write_pending(ParamId id);
// The device reported (id, value), as a reply or a push: stored without propagation,
// and the read request is satisfied. Returns false for ids above the store.
bool param_report_value(ParamId id, uint16_t value);
// A reply to a read request: as param_report_value, except that a reply for an id whose
// change is still on its way is older than that change and only satisfies the request
// (storing it would replace the operator's value and the write would then carry the old
// one). Returns whether the value was stored.
bool param_report_reply(ParamId id, uint16_t value);
