/*
 * Advances the packed retry byte of one queued entry by one tick.
 */
#include "core/model/pending.h"

bool pending_step(uint8_t* flags, bool* spent) {
  const uint8_t old = *flags;
  const bool due = pending_countdown(old) == 0;
  uint8_t next;
  if (!due) {
    next = static_cast<uint8_t>(old - 1);
  } else {
    const int retries = pending_retries(old) - 1;
    // From 0x20 this gives 0x1D, so five waiting steps pass before the next due one.
    next = retries > 0 ? static_cast<uint8_t>((old & PENDING_KEEP) | (retries << 3) | 5)
                       : static_cast<uint8_t>(old & PENDING_KEEP);
  }
  *flags = next;
  *spent = pending_retries(next) == 0;
  return due;
}
