#pragma once
#include <vector>

#include "core/link/discovery.h"

class Box;
class List;
struct Timer;

// The device list dialog: the mixers found on the local networks, one of which the user
// checks and connects to, or "Demo" to go on without a device. At most one exists; its
// record lives as long as its overlay.
struct DeviceListDialog {
  Box* overlay = nullptr;  // full screen, on the connection screen
  List* list = nullptr;    // one checkable entry per device
  Box* refresh = nullptr;
  Box* connect = nullptr;
  Box* demo = nullptr;
  Timer* scan_timer = nullptr;  // the first scan, pending until 100 ms after opening
  std::vector<DeviceEntry> devices;  // what the list shows, in its order
  bool reconnect = false;  // the first scan connects to the mixer used last when it finds it
};

constexpr unsigned DEVICE_LIST_SCAN_DELAY_MS = 100;

// Drops the device and all queued traffic, then opens the dialog (or brings the open one
// to the front). Its first scan runs 100 ms later on the timer service.
void device_list_open();
// The same at start-up; with `reconnect` the first scan connects to the mixer used last
// when it finds it (the list stays open when it does not).
void device_list_open_at_start(bool reconnect);
bool device_list_is_open();
// The open dialog, or nullptr.
DeviceListDialog* device_list_dialog();
// Deletes the open dialog, if any, without choosing a device.
void device_list_close();

// Fills the list anew from a scan of the networks ("Refresh"). Blocks for the scan.
void device_scan(DeviceListDialog* dialog);
// Replaces the list's entries by `devices`, in their order.
void device_list_set_entries(DeviceListDialog* dialog, const std::vector<DeviceEntry>& devices);
// Connects to a device of the list as "Connect" does, remembers it as the mixer used last
// and closes the dialog.
void device_list_connect(DeviceListDialog* dialog, const DeviceEntry& device);
// The address of the first checked entry; false when none is checked.
bool device_list_checked_address(const DeviceListDialog* dialog, uint32_t* address);
