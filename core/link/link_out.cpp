/*
 * Wraps each outgoing message in a frame and passes it to the transport. All senders end in
 * link_send_command, which builds in the one shared link_tx_frame, so a frame lives there only for
 * the length of that call.
 */
#include "core/link/link_out.h"

#include <cstring>

#include "core/base/secure_wipe.h"
#include "core/link/config_text.h"
#include "core/link/frame.h"
#include "core/link/link_rx.h"
#include "core/link/protocol.h"
#include "core/link/transport.h"

// True means the frame was built and given to link_send, not that the device received it.
bool link_send_command(uint8_t command, const uint8_t* payload, int length) {
  const int size = frame_build(link_tx_frame, FRAME_CAPACITY, command, payload, length);
  if (size == 0) return false;
  link_send(link_tx_frame, size);
  // The frame may have carried a password: no part of it stays behind in the buffer.
  secure_wipe(link_tx_frame, static_cast<size_t>(size));
  return true;
}

void config_get(const char* text) {
  link_send_command(CMD_CONFIG_GET, reinterpret_cast<const uint8_t*>(text), static_cast<int>(std::strlen(text)));
}

bool config_set(const char* text) {
  const size_t length = std::strlen(text);
  if (length > CONFIG_TEXT_MAX) return false;
  return link_send_command(CMD_CONFIG_SET, reinterpret_cast<const uint8_t*>(text), static_cast<int>(length));
}

bool config_set_values(const char* format, std::initializer_list<const char*> values) {
  char text[CONFIG_TEXT_MAX + 2];
  const int length = config_text_format(text, sizeof text, format, values);
  const bool sent = length >= 0 && config_set(text);
  // Runs on every outcome, so a text that was refused is wiped as well.
  secure_wipe(text, sizeof text);
  return sent;
}

void param_send_now(ParamId id, uint16_t value) {
  // High byte first: id 2269 (0x08DD) goes out as 08 DD.
  const uint8_t pair[4] = {static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id), static_cast<uint8_t>(value >> 8),
                           static_cast<uint8_t>(value)};
  link_send_command(CMD_PARAM_SET, pair, 4);
}

void identify_send() {
  const uint8_t zero = 0;
  link_send_command(CMD_IDENTIFY, &zero, 1);
}
