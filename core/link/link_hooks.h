#pragma once
#include <cstdint>

// Where the link hands what belongs to other parts of the core: the console's front
// panel, the panel lock, the media module and the channel copy. Unset entries are skipped.
struct LinkHooks {
  void (*panel_key)(uint16_t code);
  void (*panel_encoder)(int encoder, int step);
  void (*indicators_refresh_all)();
  void (*panel_lock_changed)(uint16_t value);
  void (*media_status)(const uint8_t* frame, int length);
  void (*media_pump)();
  // The write queue drained (a channel copy in progress has reached the device).
  void (*writes_drained)();
};

extern LinkHooks link_hooks;
