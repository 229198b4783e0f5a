#pragma once
#include <cstdint>

// The names that travel with the parameters: 16 mode names (numbered 1..16) and 40
// strip names (numbered by strip 0..39). Each slot holds at most 31 bytes of text.

constexpr int MODE_NAME_COUNT = 16;
constexpr int STRIP_NAME_COUNT = 40;
constexpr int NAME_SIZE = 32;

// A name queue: one bit and one PendingFlags byte per name (index 0 = mode 1 or strip 0).
// The write queues park a name whose transmissions all went unanswered, like parameter
// writes (see WriteParking): `parked` and `rounds` are used by them only.
struct NameQueue {
  uint64_t mask;
  bool not_empty;
  uint8_t pending[STRIP_NAME_COUNT];
  bool parks;
  uint64_t parked;
  uint8_t rounds[STRIP_NAME_COUNT];
};

extern NameQueue mode_name_write_queue;
extern NameQueue mode_name_read_queue;
extern NameQueue strip_name_write_queue;
extern NameQueue strip_name_read_queue;

// "" for a number outside the table.
const char* mode_name(int n);
const char* strip_name(int s);
// Stores the name (cut to 31 bytes, never inside a character) and queues it for the
// device. Numbers outside the table are ignored.
void mode_name_set(int n, const char* text);
void strip_name_set(int s, const char* text);
// Stores a name the device reported, without queuing it; clears its read request. A name
// whose own change is still on its way keeps that change.
void mode_name_store(int n, const char* text);
void strip_name_store(int s, const char* text);
// Fills the mode names with their start-up texts ("模式%d", translated).
void mode_names_init();

void mode_names_request_all();
void strip_names_request_all();
void name_queues_clear();

// The device was heard again: parked name writes go back into their queues. Returns how
// many did.
int name_parking_resume();
void name_parking_clear();

// The device acknowledged name `index` of a queue: it leaves the queue (and the parked names).
void name_queue_ack(NameQueue* queue, int index);

// One tick of the retry rule over a name queue: names travel one per message, so the
// pass stops at the first due name. Returns its index or -1.
int name_queue_tick(NameQueue* queue, int count);
