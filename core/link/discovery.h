#pragma once
#include <cstdint>
#include <vector>

// Finding mixers: the identity query is sent to the broadcast address of every local
// network (or to the addresses of env_config.scan_addresses), and the answers of
// compatible devices are collected into a list. The device list dialog shows it.

constexpr int DEVICE_LIST_MAX = 256;
constexpr int DEVICE_NAME_MAX = 31;
constexpr int DISCOVERY_REPLY_MAX = 256;
constexpr int DISCOVERY_FIRST_PAUSE_MS = 200;  // listening before the quiet rule applies
constexpr int DISCOVERY_QUIET_MS = 200;        // the scan ends after this long without a reply
constexpr int DISCOVERY_QUERY_ROUNDS = 3;      // queries spread over the first pause

struct DeviceEntry {
  uint32_t address = 0;                 // host byte order
  char name[DEVICE_NAME_MAX + 1] = {};  // NUL-terminated
};

// 192.168.1.23 -> 192.168.1.255, whatever the netmask.
uint32_t discovery_broadcast_of(uint32_t address);
// The broadcast addresses of the local IPv4 adapters that are up and have an address
// (loopback included), in adapter order.
std::vector<uint32_t> discovery_adapter_targets();
// Where the query goes: env_config.scan_addresses as given, else the adapters' broadcasts.
std::vector<uint32_t> discovery_targets();

// Takes one reply from `sender` into the list when it is a valid CMD_IDENTIFY frame of
// our DEVICE_CODE and DEVICE_TYPE, from an address not yet listed, while fewer than
// DEVICE_LIST_MAX are listed. Returns whether it was added.
bool discovery_accept(const uint8_t* datagram, int size, uint32_t sender, std::vector<DeviceEntry>* list);

// One scan: sends the query to every target (printing "discover %s\n" for each), sends
// it twice more during a first 200 ms pause (so one lost query or answer does not hide a
// device), then collects replies until 200 ms pass without one. Blocks for at least
// 400 ms. Returns the devices in arrival order.
std::vector<DeviceEntry> device_discover();
