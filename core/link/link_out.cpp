#include "core/link/link_out.h"

#include <cstring>

#include "core/link/frame.h"
#include "core/link/link_rx.h"
#include "core/link/protocol.h"
#include "core/link/transport.h"

bool link_send_command(uint8_t command, const uint8_t* payload, int length) {
  const int size = frame_build(link_tx_frame, FRAME_CAPACITY, command, payload, length);
  if (size == 0) return false;
  link_send(link_tx_frame, size);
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

void param_send_now(ParamId id, uint16_t value) {
  const uint8_t pair[4] = {static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id), static_cast<uint8_t>(value >> 8),
                           static_cast<uint8_t>(value)};
  link_send_command(CMD_PARAM_SET, pair, 4);
}

void identify_send() {
  const uint8_t zero = 0;
  link_send_command(CMD_IDENTIFY, &zero, 1);
}
