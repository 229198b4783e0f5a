/*
 * Builds liblo messages and passes them on as encoded bytes through osc_send_fn. osc_send only
 * serialises, so the caller still owns the message and may send the same one to several peers; the
 * two helpers free theirs after sending.
 */
#include "bridge/osc_out.h"

#include "bridge/osc_value.h"

OscSendFn osc_send_fn = nullptr;

void osc_send(const OscPeer& to, const char* path, lo_message message) {
  // With no send function installed, messages are dropped silently.
  if (!osc_send_fn) return;
  uint8_t bytes[1024];
  size_t size = lo_message_length(message, path);
  if (size > sizeof bytes) return;  // no answer of ours comes near this
  lo_message_serialise(message, path, bytes, &size);
  osc_send_fn(to, bytes, size);
}

void osc_send_error(const OscPeer& to, const char* reason) {
  lo_message m = lo_message_new();
  lo_message_add_string(m, reason);
  osc_send(to, "/error", m);
  lo_message_free(m);
}

void osc_send_value(const OscPeer& to, const OscAddress& address) {
  lo_message m = lo_message_new();
  osc_value_add(m, address);
  osc_send(to, address.path.c_str(), m);
  lo_message_free(m);
}
