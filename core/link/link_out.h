#pragma once
#include <cstdint>
#include <initializer_list>

#include "core/model/param_ids.h"

// Frames the program sends on its own initiative. Every frame is built in the transmit
// frame buffer and handed to the transport.

// Builds and sends one frame; false when the payload does not fit a frame.
bool link_send_command(uint8_t command, const uint8_t* payload, int length);

// CMD_CONFIG_GET with the text (no terminator).
void config_get(const char* text);
// CMD_CONFIG_SET with the text; texts over 249 bytes are not sent (returns false).
bool config_set(const char* text);
// config_set of `format` with each "%s" filled by the next value (config_text_format):
// nothing is sent, false returned, when a value holds a control character or the text is
// too long. The text may carry a password: it is wiped once sent.
bool config_set_values(const char* format, std::initializer_list<const char*> values);
// One CMD_PARAM_SET pair, at once and without retries.
void param_send_now(ParamId id, uint16_t value);
// CMD_IDENTIFY with the payload byte 0.
void identify_send();

constexpr int CONFIG_TEXT_MAX = 249;
