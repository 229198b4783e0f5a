#pragma once
#include <cstdint>

#include "core/link/discovery.h"

// Whether the program has a mixer to work with. Over UDP that is the device picked in the
// device list; the TCP and serial transports are bound to their one peer (the local
// service, the port) for the whole run. Without one ("Demo") the tools work on the
// program's own store; with one, even a silent one, they go to the device and report
// what it answered.
bool device_chosen();

// The mixer used last: its name and address, kept in the settings file (section "mixer")
// whenever a device is connected, so that the device list marks and preselects it and, when
// asked, the program connects to it at start.
struct LastMixer {
  uint32_t address = 0;                 // host byte order; 0: none remembered
  char name[DEVICE_NAME_MAX + 1] = {};  // may be empty (a nameless device)
};

// The remembered mixer; a missing or unreadable record, or a bad address, gives none.
LastMixer device_choice_last();
// Remembers a mixer (address 0 is not remembered); false when the file cannot be written.
bool device_choice_remember(uint32_t address, const char* name);
// Whether `entry` is the remembered mixer: the same address and the same name.
bool device_choice_is_last(const LastMixer& last, const DeviceEntry& entry);
// The index in `devices` of the remembered mixer, -1 when the search did not find it.
int device_choice_find_last(const LastMixer& last, const DeviceEntry* devices, int count);

// The option "connect to the last mixer at start" (settings file, section "mixer").
bool device_choice_reconnect();
bool device_choice_set_reconnect(bool on);
// Whether to connect at start: TAVRO8_RECONNECT when set (`env`: 1 or 0, -1 unset), else
// the option.
bool device_choice_reconnect_at_start(int env);
