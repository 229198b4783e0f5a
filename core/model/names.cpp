/*
 * Keeps the mode and strip names together with the queues that decide which name is sent or
 * requested next. Setting a name stores it and queues a write, while a device reply stores it
 * without one and ends the read request. name_queue_tick picks the due name. A write that has used
 * up its transmissions is parked until name_parking_resume queues it again, for a limited number
 * of rounds.
 */
#include "core/model/names.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/base/utf8.h"
#include "core/model/pending.h"
#include "core/text/translate.h"

namespace {
NameQueue parking_queue() {
  NameQueue queue{};
  queue.parks = true;
  return queue;
}
}  // namespace

NameQueue mode_name_write_queue = parking_queue();
NameQueue mode_name_read_queue{};
NameQueue strip_name_write_queue = parking_queue();
NameQueue strip_name_read_queue{};

namespace {

char g_mode_names[MODE_NAME_COUNT][NAME_SIZE];
char g_strip_names[STRIP_NAME_COUNT][NAME_SIZE];

// A null text is stored as an empty name. The cut at NAME_SIZE - 1 bytes leaves room for the
// terminator.
void copy_name(char* slot, const char* text) {
  if (!text) text = "";
  const size_t n = utf8_cut_length(text, std::strlen(text), NAME_SIZE - 1);
  std::memcpy(slot, text, n);
  slot[n] = '\0';
}

void name_queue_add(NameQueue* queue, int index) {
  queue->mask |= uint64_t{1} << index;
  queue->not_empty = true;
  queue->pending[index] = pending_rearm(queue->pending[index]);
}

// A name reply that arrives while the operator's new name is still on its way is older
// than that name: it must not replace it (the write would then carry the old name).
bool name_write_pending(const NameQueue& queue, int index) {
  // A parked write counts as pending too, since it still carries the operator's text.
  return ((queue.mask | queue.parked) >> index) & 1u;
}

// A changed name: queued with its parking rounds restored.
void name_write_add(NameQueue* queue, int index) {
  queue->rounds[index] = 0;
  // Clearing the parked bit keeps a later resume from queuing the same name again and using up one
  // of its rounds.
  queue->parked &= ~(uint64_t{1} << index);
  name_queue_add(queue, index);
}

}  // namespace

void name_queue_ack(NameQueue* queue, int index) {
  if (index < 0 || index >= 64) return;
  queue->mask &= ~(uint64_t{1} << index);
  queue->parked &= ~(uint64_t{1} << index);
  // The masks have 64 bits but the pending array only STRIP_NAME_COUNT entries, hence the second
  // range check.
  if (index < STRIP_NAME_COUNT) queue->pending[index] &= PENDING_KEEP;
}

int name_parking_resume() {
  int resumed = 0;
  for (NameQueue* q : {&mode_name_write_queue, &strip_name_write_queue}) {
    // The loop ends when the last parked bit is cleared: with parked at binary 101 it queues names
    // 0 and 2 and returns 2.
    for (int i = 0; q->parked; ++i) {
      if (!((q->parked >> i) & 1u)) continue;
      q->parked &= ~(uint64_t{1} << i);
      ++q->rounds[i];
      name_queue_add(q, i);
      ++resumed;
    }
  }
  return resumed;
}

void name_parking_clear() {
  mode_name_write_queue.parked = 0;
  strip_name_write_queue.parked = 0;
}

const char* mode_name(int n) { return (n >= 1 && n <= MODE_NAME_COUNT) ? g_mode_names[n - 1] : ""; }
const char* strip_name(int s) { return (s >= 0 && s < STRIP_NAME_COUNT) ? g_strip_names[s] : ""; }

void mode_name_set(int n, const char* text) {
  if (n < 1 || n > MODE_NAME_COUNT) return;
  copy_name(g_mode_names[n - 1], text);
  name_write_add(&mode_name_write_queue, n - 1);
}

void strip_name_set(int s, const char* text) {
  if (s < 0 || s >= STRIP_NAME_COUNT) return;
  copy_name(g_strip_names[s], text);
  name_write_add(&strip_name_write_queue, s);
}

void mode_name_store(int n, const char* text) {
  if (n < 1 || n > MODE_NAME_COUNT) return;
  if (!name_write_pending(mode_name_write_queue, n - 1)) copy_name(g_mode_names[n - 1], text);
  // The read request ends even when the reported text was not stored, because the reply has
  // arrived.
  name_queue_ack(&mode_name_read_queue, n - 1);
}

void strip_name_store(int s, const char* text) {
  if (s < 0 || s >= STRIP_NAME_COUNT) return;
  if (!name_write_pending(strip_name_write_queue, s)) copy_name(g_strip_names[s], text);
  name_queue_ack(&strip_name_read_queue, s);
}

void mode_names_init() {
  for (int n = 1; n <= MODE_NAME_COUNT; ++n)
    std::snprintf(g_mode_names[n - 1], NAME_SIZE, tr("模式%d"), n);
}

void mode_names_request_all() {
  for (int i = 0; i < MODE_NAME_COUNT; ++i) name_queue_add(&mode_name_read_queue, i);
}

void strip_names_request_all() {
  for (int i = 0; i < STRIP_NAME_COUNT; ++i) name_queue_add(&strip_name_read_queue, i);
}

void name_queues_clear() {
  for (NameQueue* q : {&mode_name_write_queue, &mode_name_read_queue, &strip_name_write_queue, &strip_name_read_queue}) {
    q->mask = 0;
    q->not_empty = false;
    q->parked = 0;
  }
}

int name_queue_tick(NameQueue* queue, int count) {
  if (!queue->mask) {
    queue->not_empty = false;
    return -1;
  }
  for (int i = 0; i < count; ++i) {
    if (!((queue->mask >> i) & 1u) || pending_retries(queue->pending[i]) == 0) continue;
    bool spent = false;
    const bool due = pending_step(&queue->pending[i], &spent);
    if (spent) {
      queue->mask &= ~(uint64_t{1} << i);
      // Each resume adds a round, so a name that is never acknowledged is dropped once its rounds
      // reach WRITE_PARK_ROUNDS. Read queues do not park, so their spent requests are dropped at
      // once.
      if (queue->parks && queue->rounds[i] < WRITE_PARK_ROUNDS) queue->parked |= uint64_t{1} << i;
    }
    // Returning here leaves the names after i unstepped in this tick.
    if (due) return i;
  }
  return -1;
}
