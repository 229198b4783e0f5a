/*
 * Holds the link's shared state and shuts communication down when a reported device code or type
 * is not the expected one.
 */
#include "link/connection.h"

#include "link/protocol.h"
#include "link/transport.h"

bool link_online = false;
uint32_t last_heard_ms = 0;
bool polling_enabled = true;
bool keepalive_allowed = true;
bool mismatch_seen = false;
bool full_sync_done = false;

namespace {
// Not copied, so the table must outlive its use here.
const ConnectionUiHandlers* g_ui = nullptr;
}  // namespace

void connection_set_ui_handlers(const ConnectionUiHandlers* handlers) { g_ui = handlers; }

void version_check(uint16_t code, uint8_t type, uint8_t /*extra*/) {
  if (code == DEVICE_CODE && type == DEVICE_TYPE) return;
  mismatch_seen = true;
  polling_enabled = false;
  keepalive_allowed = false;
  device_address = 0;
  link_transport_disable();
  // Runs last, so the handler sees the link already stopped.
  if (g_ui && g_ui->version_warning) g_ui->version_warning();
}
