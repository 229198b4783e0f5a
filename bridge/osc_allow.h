#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Who may send to the bridge: IPv4 addresses and CIDR blocks ("127.0.0.1",
// "192.168.1.0/24"). An empty list lets every sender through (the listening address
// already limits who can reach it; the default is loopback).

struct OscAllowBlock {
  uint32_t network;  // host byte order, masked
  uint32_t mask;
};

// Parses "A[,B...]"; false with a one-line reason in `error` for an entry that is no
// address or block.
bool osc_allow_parse(const std::string& text, std::vector<OscAllowBlock>* out, std::string* error);
// Whether `address` (host byte order) may send.
bool osc_allow_has(const std::vector<OscAllowBlock>& allowed, uint32_t address);
