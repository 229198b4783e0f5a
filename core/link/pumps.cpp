/*
 * Moves due entries from the parameter and name queues into command frames. Each pump asks its
 * queue what is due in this tick, packs the ids or names into a local payload and passes it to
 * link_send_command. An idle queue sends nothing. Recall and save keep their own resend state and
 * are only called from here.
 */
#include "core/link/pumps.h"

#include <cstring>

#include "core/link/link_out.h"
#include "core/link/mode_ops.h"
#include "core/link/protocol.h"
#include "core/model/names.h"
#include "core/model/param_queue.h"
#include "core/model/param_store.h"

namespace {

void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

// [number][name bytes], the name without its terminator.
void send_name(uint8_t command, int number, const char* name) {
  uint8_t payload[1 + NAME_SIZE];
  payload[0] = static_cast<uint8_t>(number);
  // At most NAME_SIZE - 1 bytes are copied, so number and name fit the payload. The receiver has
  // to take the name's length from the frame.
  const size_t length = strnlen(name, NAME_SIZE - 1);
  std::memcpy(payload + 1, name, length);
  link_send_command(command, payload, 1 + static_cast<int>(length));
}

}  // namespace

void read_pump() {
  if (!read_queue.not_empty) return;
  ParamId due[QUEUE_TICK_LIMIT];
  const int n = read_queue_tick(due);
  if (n == 0) return;
  uint8_t payload[2 * QUEUE_TICK_LIMIT];
  // Ids go out high byte first, two bytes each: id 2279 becomes 08 E7.
  for (int i = 0; i < n; ++i) put16(payload + 2 * i, due[i]);
  link_send_command(CMD_PARAM_GET, payload, 2 * n);
}

int write_pump() {
  if (!write_queue.not_empty) return 0;
  ParamId due[QUEUE_TICK_LIMIT];
  const int n = write_queue_tick(due);
  if (n == 0) return 0;
  uint8_t payload[4 * QUEUE_TICK_LIMIT];
  for (int i = 0; i < n; ++i) {
    put16(payload + 4 * i, due[i]);
    // The value is read at sending time, so the frame carries what the store holds now, not what
    // it held when the id was queued.
    put16(payload + 4 * i + 2, param_get(due[i]));
  }
  link_send_command(CMD_PARAM_SET, payload, 4 * n);
  return n;
}

void mode_name_read_pump() {
  const int due = name_queue_tick(&mode_name_read_queue, MODE_NAME_COUNT);
  if (due < 0) return;
  // Queue entries count from 0 but modes from 1 on the wire; a negative result means nothing is
  // due.
  const uint8_t mode = static_cast<uint8_t>(due + 1);
  link_send_command(CMD_MODE_NAME_GET, &mode, 1);
}

void mode_name_write_pump() {
  const int due = name_queue_tick(&mode_name_write_queue, 32);
  if (due >= 0) send_name(CMD_MODE_NAME_SET, due + 1, mode_name(due + 1));
}

void strip_name_read_pump() {
  const int due = name_queue_tick(&strip_name_read_queue, STRIP_NAME_COUNT);
  if (due < 0) return;
  // Strips, unlike modes, are numbered from 0 on the wire as well.
  const uint8_t strip = static_cast<uint8_t>(due);
  link_send_command(CMD_STRIP_NAME_GET, &strip, 1);
}

void strip_name_write_pump() {
  const int due = name_queue_tick(&strip_name_write_queue, STRIP_NAME_COUNT);
  if (due >= 0) send_name(CMD_STRIP_NAME_SET, due, strip_name(due));
}

void timed_pumps() {
  recall_pump();
  save_pump();
  mode_name_read_pump();
  mode_name_write_pump();
  strip_name_read_pump();
  strip_name_write_pump();
}
