#pragma once
#include <cstdint>

// The wire protocol between this program and the mixer's control service: command
// codes, the protocol identity and the fixed ports.

// Command codes (the command byte of a LinkFrame).
enum LinkCommand : uint8_t {
  CMD_IDENTIFY = 0,
  CMD_MODE_CALL = 1,
  CMD_PARAM_SET = 3,
  CMD_MODE_NAME_GET = 4,
  CMD_PARAM_GET = 6,
  CMD_MODE_NAME_SET = 16,
  CMD_MODE_SAVE = 17,
  CMD_PARAM_NOTIFY = 37,
  CMD_STRIP_NAME_GET = 46,
  CMD_STRIP_NAME_SET = 47,
  CMD_WIFI_LIST = 56,
  CMD_CONFIG_GET = 57,
  CMD_CONFIG_SET = 58,
  CMD_SCENE_DATA_READ = 90,
  CMD_SCENE_DATA_WRITE = 91,
  CMD_SCENE_COMMIT = 92,
  CMD_SCENE_TEXT_READ = 93,
  CMD_SCENE_TEXT_WRITE = 94,
  CMD_PANEL_INPUT = 96,
  CMD_PANEL_OUTPUT = 99,
  CMD_SCENE_NAME_READ = 106,
  CMD_SCENE_NAME_WRITE = 107,
  CMD_MEDIA_STATUS = 113,
  CMD_MEDIA_CONTROL = 114,
};

// Identity a compatible device reports in its CMD_IDENTIFY reply.
constexpr uint16_t DEVICE_CODE = 0xE002;
constexpr uint8_t DEVICE_TYPE = 0x20;

// The confirmation word of a factory reset: written once to ParamId 56 (CMD_PARAM_SET,
// outside the write queue). The device answers with the text "CMD=RESET\nRESULT=OK".
constexpr uint16_t FACTORY_RESET_WORD = 0x5AA5;

// Ports: the device's (and the local service's) datagram port, the local service's
// stream port, and the fixed local port the local-service probes send from.
constexpr uint16_t DEVICE_PORT = 8086;
constexpr uint16_t LOCAL_STREAM_PORT = 8087;
constexpr uint16_t PROBE_PORT = 1080;

// 127.0.0.1 in host byte order.
constexpr uint32_t LOOPBACK_ADDRESS = 0x7F000001u;

// The query for ParamId 0 (CMD_PARAM_GET), used by the local-service probes, and the
// identity query (CMD_IDENTIFY with payload 0) used by the discovery.
constexpr uint8_t QUERY_PARAM0[7] = {0x80, 0x05, 0x06, 0x00, 0x00, 0x13, 0xC5};
constexpr uint8_t QUERY_IDENTIFY[6] = {0x80, 0x04, 0x00, 0x00, 0x25, 0x68};
