/*
 * Holds the connection flags shared by the link code and the three events that change them here:
 * choosing a device, finding an incompatible one and starting afresh.
 */
#include "core/link/connection.h"

#include "core/base/ui_handlers.h"
#include "core/link/link_watchdog.h"
#include "core/link/protocol.h"
#include "core/link/transport.h"

bool link_online = false;
uint32_t last_heard_ms = 0;
bool polling_enabled = true;
bool keepalive_allowed = true;
bool mismatch_seen = false;
bool full_sync_done = false;

void device_connect(uint32_t address) {
  // Set before the resync, so that what it requests is meant for the new device.
  device_address = address;
  full_resync();
}

void version_check(uint16_t code, uint8_t type, uint8_t /*extra*/) {
  if (code == DEVICE_CODE && type == DEVICE_TYPE) return;
  mismatch_seen = true;
  polling_enabled = false;
  keepalive_allowed = false;
  // The address is dropped and the transport disabled before the warning handler runs, so the
  // handler finds the link already shut.
  device_address = 0;
  link_transport_disable();
  if (ui_handlers.version_warning) ui_handlers.version_warning();
}

void connection_reset() {
  link_online = false;
  last_heard_ms = 0;
  polling_enabled = true;
  keepalive_allowed = true;
  mismatch_seen = false;
  full_sync_done = false;
  device_address = 0;
}
