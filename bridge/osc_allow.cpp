/*
 * Turns a comma-separated list of IPv4 addresses and CIDR blocks into network/mask pairs, then
 * tests a sender by masking its address and comparing the result with each network. The test
 * relies on parse_block having stored the network already masked.
 */
#include "bridge/osc_allow.h"

#include <cstdlib>

#include "core/base/env_config.h"

namespace {

bool parse_block(const std::string& entry, OscAllowBlock* block) {
  const size_t slash = entry.find('/');
  uint32_t address = 0;
  if (!env_parse_ipv4(entry.substr(0, slash), &address)) return false;
  long bits = 32;
  if (slash != std::string::npos) {
    const std::string length = entry.substr(slash + 1);
    // One or two digits and nothing else, so a sign or a space is refused and strtol cannot
    // overflow.
    if (length.empty() || length.size() > 2 || length.find_first_not_of("0123456789") != std::string::npos)
      return false;
    bits = std::strtol(length.c_str(), nullptr, 10);
    if (bits > 32) return false;
  }
  // "/24" gives ~0 << 8 = 0xFFFFFF00. "/0" is set apart because shifting a 32-bit value by 32 is
  // undefined.
  block->mask = bits == 0 ? 0 : ~uint32_t{0} << (32 - bits);
  block->network = address & block->mask;
  return true;
}

}  // namespace

bool osc_allow_parse(const std::string& text, std::vector<OscAllowBlock>* out, std::string* error) {
  // Collected here first, so *out keeps its old contents when a later entry fails.
  std::vector<OscAllowBlock> blocks;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const std::string entry = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    OscAllowBlock block{};
    if (!parse_block(entry, &block)) {
      *error = "'" + entry + "' is neither an IPv4 address nor a block such as 192.168.1.0/24";
      return false;
    }
    blocks.push_back(block);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  *out = std::move(blocks);
  return true;
}

bool osc_allow_has(const std::vector<OscAllowBlock>& allowed, uint32_t address) {
  if (allowed.empty()) return true;
  for (const OscAllowBlock& b : allowed)
    if ((address & b.mask) == b.network) return true;
  return false;
}
