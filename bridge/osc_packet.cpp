#include "bridge/osc_packet.h"

#include <cstring>
#include <vector>

namespace {

constexpr char BUNDLE_TAG[8] = {'#', 'b', 'u', 'n', 'd', 'l', 'e', '\0'};
constexpr size_t BUNDLE_HEAD = 16;  // the tag and the time tag

struct Span {
  size_t offset;
  size_t size;
};

uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Walks one element (a message or a bundle) at data[offset, offset + size) and collects
// the spans of its messages. Bundles are handled at once whatever their time tag.
OscDrop walk(const uint8_t* data, size_t offset, size_t size, int depth, std::vector<Span>* messages) {
  if (size < 4 || size % 4 != 0) return OSC_DROP_MALFORMED;
  const uint8_t* p = data + offset;
  if (p[0] == '/') {
    messages->push_back({offset, size});
    return OSC_DROP_NONE;
  }
  if (size < BUNDLE_HEAD || std::memcmp(p, BUNDLE_TAG, sizeof BUNDLE_TAG) != 0) return OSC_DROP_MALFORMED;
  if (depth + 1 > OSC_BUNDLE_DEPTH_MAX) return OSC_DROP_TOO_DEEP;
  size_t at = BUNDLE_HEAD;
  while (at < size) {
    if (size - at < 4) return OSC_DROP_MALFORMED;
    const uint32_t element = be32(p + at);
    at += 4;
    if (element == 0 || element > size - at) return OSC_DROP_MALFORMED;
    const OscDrop inner = walk(data, offset + at, element, depth + 1, messages);
    if (inner != OSC_DROP_NONE) return inner;
    at += element;
  }
  return OSC_DROP_NONE;
}

}  // namespace

OscDrop osc_packet_read(const uint8_t* data, size_t size, OscMessageFn handle, void* user) {
  if (size > OSC_PACKET_MAX) return OSC_DROP_TOO_LARGE;
  std::vector<Span> spans;
  const OscDrop framing = walk(data, 0, size, 0, &spans);
  if (framing != OSC_DROP_NONE) return framing;
  // liblo decodes from a copy of its own and never writes to the input.
  std::vector<lo_message> decoded;
  decoded.reserve(spans.size());
  OscDrop result = OSC_DROP_NONE;
  for (const Span& s : spans) {
    int status = 0;
    lo_message m = lo_message_deserialise(const_cast<uint8_t*>(data + s.offset), s.size, &status);
    if (!m) {
      result = OSC_DROP_MALFORMED;
      break;
    }
    decoded.push_back(m);
  }
  if (result == OSC_DROP_NONE)
    for (size_t i = 0; i < decoded.size(); ++i)
      handle(reinterpret_cast<const char*>(data + spans[i].offset), decoded[i], user);
  for (lo_message m : decoded) lo_message_free(m);
  return result;
}
