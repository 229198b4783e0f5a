/*
 * Keeps two retry queues of parameter ids, one for writes to the device and one for reads from it,
 * plus a parking place for writes that ran out of retries. A change enters through write_queue_add
 * and is offered by the tick until param_ack_write removes it; if it is spent first, it is parked
 * until write_parking_resume queues it again. The queues hold ids and no values, so repeated
 * changes of one id share a single entry.
 */
#include "core/model/param_queue.h"

#include <cstring>

#include "core/model/history.h"
#include "core/model/names.h"
#include "core/model/param_store.h"

ParamQueue write_queue{};
ParamQueue read_queue{};
WriteParking write_parking{};
uint32_t write_drops = 0;
bool read_finish_armed = false;

// Word id / 32, bit id % 32: id 2053 is bit 5 of word 64. The range test comes first so that a bad
// id does not index the bitmap.
bool queue_has(const ParamQueue& queue, ParamId id) {
  return id <= PARAM_LAST && (queue.bits[id >> 5] >> (id & 31)) & 1u;
}

void queue_add(ParamQueue* queue, ParamId id) {
  if (id > PARAM_LAST) return;
  queue->bits[id >> 5] |= 1u << (id & 31);
  queue->not_empty = true;
  queue->pending[id] = pending_rearm(queue->pending[id]);
}

// Leaves not_empty set even when this was the last id; a later scan that finds no bits clears it.
void queue_remove(ParamQueue* queue, ParamId id) {
  if (id > PARAM_LAST) return;
  queue->bits[id >> 5] &= ~(1u << (id & 31));
  queue->pending[id] &= PENDING_KEEP;
}

void queue_clear(ParamQueue* queue) {
  std::memset(queue->bits, 0, sizeof queue->bits);
  queue->not_empty = false;
}

namespace {

bool any_bit(const uint32_t* bits) {
  for (int word = 0; word < QUEUE_WORDS; ++word)
    if (bits[word]) return true;
  return false;
}

// Runs after the id's bit has left the write queue. With the rounds used up the id is not parked
// either, so param_write_pending is false and the reply to the read requested here can be stored.
void park(ParamId id) {
  if (write_parking.rounds[id] >= WRITE_PARK_ROUNDS) {
    ++write_drops;  // the write leaves for good
    // The store holds a value the device never took: the device's own is read back.
    param_request(id);
    return;
  }
  write_parking.bits[id >> 5] |= 1u << (id & 31);
  write_parking.any = true;
}

void unpark(ParamId id) { write_parking.bits[id >> 5] &= ~(1u << (id & 31)); }

// Steps one queued id; returns whether it is due. Clears its bit when it is spent, and
// parks it when the queue is the write queue.
bool step_id(ParamQueue* queue, ParamId id) {
  bool spent = false;
  const bool due = pending_step(&queue->pending[id], &spent);
  if (spent) {
    queue->bits[id >> 5] &= ~(1u << (id & 31));
    if (queue == &write_queue) park(id);
  }
  return due;
}

// Walks the ids from lowest to highest. Ids without retries are skipped and do not count towards
// the limit. due_count and examined start at what the caller has already used, so due gets at most
// QUEUE_TICK_LIMIT ids.
int scan(ParamQueue* queue, ParamId* due, int due_count, int examined) {
  bool any_bit = false;
  for (int word = 0; word < QUEUE_WORDS; ++word) {
    uint32_t bits = queue->bits[word];
    if (!bits) continue;
    any_bit = true;
    while (bits) {
      const int bit = __builtin_ctz(bits);
      bits &= bits - 1;
      const ParamId id = static_cast<ParamId>(word * 32 + bit);
      if (pending_retries(queue->pending[id]) == 0) continue;
      if (examined == QUEUE_TICK_LIMIT || due_count == QUEUE_TICK_LIMIT) return due_count;
      ++examined;
      if (step_id(queue, id)) due[due_count++] = id;
    }
  }
  // Not reached when the limit cut the pass short, so ids still waiting keep the flag set.
  if (!any_bit) queue->not_empty = false;
  return due_count;
}

}  // namespace

int queue_tick(ParamQueue* queue, ParamId* due) { return scan(queue, due, 0, 0); }

int write_queue_tick(ParamId* due) { return queue_tick(&write_queue, due); }

void write_queue_add(ParamId id) {
  if (id > PARAM_LAST) return;
  // A new value earns a full set of rounds, and unparking keeps the id from being queued and
  // parked at once.
  write_parking.rounds[id] = 0;
  unpark(id);
  queue_add(&write_queue, id);
}

bool write_parked(ParamId id) { return id <= PARAM_LAST && (write_parking.bits[id >> 5] >> (id & 31)) & 1u; }

int write_parking_resume() {
  if (!write_parking.any) return 0;
  write_parking.any = false;
  int resumed = 0;
  for (int word = 0; word < QUEUE_WORDS; ++word) {
    uint32_t bits = write_parking.bits[word];
    write_parking.bits[word] = 0;
    while (bits) {
      const ParamId id = static_cast<ParamId>(word * 32 + __builtin_ctz(bits));
      bits &= bits - 1;
      // The round is counted here and the id goes through queue_add, because write_queue_add would
      // reset the count and the rounds would never run out.
      ++write_parking.rounds[id];
      queue_add(&write_queue, id);
      ++resumed;
    }
  }
  return resumed;
}

void write_parking_clear() {
  // Adds one however many parked writes are lost, so the counter shows that something was dropped,
  // not how much.
  if (any_bit(write_parking.bits)) ++write_drops;
  std::memset(write_parking.bits, 0, sizeof write_parking.bits);
  write_parking.any = false;
}

bool write_parking_holds() { return any_bit(write_parking.bits); }

int read_queue_tick(ParamId* due) {
  int due_count = 0;
  int examined = 0;
  if (queue_has(read_queue, PARAM_PANEL_LOCK) && pending_retries(read_queue.pending[PARAM_PANEL_LOCK]) != 0) {
    ++examined;
    if (step_id(&read_queue, PARAM_PANEL_LOCK)) due[due_count++] = PARAM_PANEL_LOCK;
  }
  return scan(&read_queue, due, due_count, examined);
}

void param_request(ParamId id) {
  if (id > PARAM_LAST) return;
  if (param_is_meter(id) && (panel_locked || recall_pending)) {
    // Without the bit the scan does not visit this id; only its flags are made ready.
    read_queue.pending[id] = pending_rearm(read_queue.pending[id]);
    return;
  }
  queue_add(&read_queue, id);
}

void param_request_count(ParamId first, int count) {
  for (int i = 0; i < count; ++i) param_request(static_cast<ParamId>(first + i));
}

void param_request_range(ParamId first, ParamId last) {
  for (int id = first; id <= last; ++id) param_request(static_cast<ParamId>(id));
}

void param_request_all() {
  // The device's values replace the program's: what the operator did before is no
  // longer there to undo.
  history_clear();
  dump_complete = false;
  read_finish_armed = true;
  write_parking_clear();
  if (any_bit(write_queue.bits)) ++write_drops;
  for (int id = 0; id <= PARAM_LAST; ++id) {
    // Pending writes must be gone before the replies come, or param_report_reply would treat the
    // device's values as outdated and not store them.
    write_queue.bits[id >> 5] &= ~(1u << (id & 31));
    param_request(static_cast<ParamId>(id));
  }
}

void param_cancel_all() {
  if (any_bit(write_queue.bits)) ++write_drops;
  queue_clear(&write_queue);
  queue_clear(&read_queue);
  write_parking_clear();
  name_queues_clear();
}

bool param_ack_write(ParamId id, uint16_t value) {
  // An acknowledgement of an older value must not end a newer write: with 1150 in the store, one
  // for 1200 returns false and the id stays queued.
  if (id > PARAM_LAST || param_get(id) != value) return false;
  queue_remove(&write_queue, id);
  unpark(id);
  return true;
}

bool param_report_value(ParamId id, uint16_t value) {
  if (id > PARAM_LAST) return false;
  applying_remote = true;
  // Compared before the store is overwritten, so a report that changes nothing leaves the history
  // alone.
  if (param_store[id] != value) history_note_foreign(id);
  param_store[id] = value;
  param_indicator_update(id);
  queue_remove(&read_queue, id);
  applying_remote = false;
  return true;
}

bool param_write_pending(ParamId id) { return queue_has(write_queue, id) || write_parked(id); }

bool param_report_reply(ParamId id, uint16_t value) {
  if (id > PARAM_LAST) return false;
  if (param_write_pending(id)) {
    queue_remove(&read_queue, id);
    return false;
  }
  return param_report_value(id, value);
}
