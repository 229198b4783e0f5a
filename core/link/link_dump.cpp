#include "core/link/link_dump.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/base/clock.h"
#include "core/base/console.h"
#include "core/link/frame.h"
#include "core/link/protocol.h"

namespace {

LinkDumpStream g_received;  // the link's received stream

bool contains(const uint8_t* bytes, int n, const char* needle) {
  const int m = static_cast<int>(std::strlen(needle));
  for (int i = 0; i + m <= n; ++i)
    if (std::memcmp(bytes + i, needle, static_cast<size_t>(m)) == 0) return true;
  return false;
}

bool is_config_frame_at(const uint8_t* bytes, int n, int i) {
  return bytes[i] == FRAME_SYNC && i + 2 < n && bytes[i + 1] >= FRAME_HEADER &&
         (bytes[i + 2] == CMD_CONFIG_GET || bytes[i + 2] == CMD_CONFIG_SET);
}

void append_hex(std::string* out, const uint8_t* bytes, int n) {
  static const char digits[] = "0123456789ABCDEF";
  for (int i = 0; i < n; ++i) {
    out->push_back(digits[bytes[i] >> 4]);
    out->push_back(digits[bytes[i] & 0x0F]);
  }
}

void append_hidden(std::string* out, int n) {
  char note[48];
  std::snprintf(note, sizeof note, "<%d text bytes hidden>", n);
  out->append(note);
}

}  // namespace

std::string link_dump_text(const char* prefix, const uint8_t* bytes, int length, uint32_t ticks,
                           LinkDumpStream* stream) {
  LinkDumpStream whole;  // whole frames carry nothing
  LinkDumpStream& carry = stream ? *stream : whole;
  // The header bytes carried from the previous chunk were printed there; they are put in
  // front again only so that a frame split inside its header is still recognised.
  std::string out = prefix;
  const int skip = carry.header_length;
  const int total = skip + (length > 0 ? length : 0);
  std::vector<uint8_t> buffer(static_cast<size_t>(total) + 1);
  uint8_t* combined = buffer.data();
  std::memcpy(combined, carry.header, static_cast<size_t>(skip));
  if (length > 0) std::memcpy(combined + skip, bytes, static_cast<size_t>(length));
  carry.header_length = 0;

  int i = 0;  // scanning starts inside the carried header, printing only after it
  if (carry.hidden_rest > 0) {  // (then no header was carried, so skip is 0)
    const int n = carry.hidden_rest < length ? carry.hidden_rest : length;
    append_hidden(&out, n);
    carry.hidden_rest -= n;
    i = n;
  }
  while (i < total) {
    if (is_config_frame_at(combined, total, i)) {
      const int text_start = i + FRAME_HEADER;
      const int text_end = i + combined[i + 1];  // the CRC follows the text
      const int visible_end = text_end < total ? text_end : total;
      const int visible = visible_end - text_start;
      // A text cut by the end of the chunk is hidden whole: its secret may lie behind the cut.
      if (text_end > total || (visible > 0 && (contains(combined + text_start, visible, "PWD=") ||
                                               contains(combined + text_start, visible, "KEY=")))) {
        for (int h = i; h < text_start; ++h)
          if (h >= skip) append_hex(&out, combined + h, 1);
        if (visible > 0) append_hidden(&out, visible);
        carry.hidden_rest = text_end - visible_end;
        i = visible_end;
        continue;
      }
    }
    if (i >= skip) append_hex(&out, combined + i, 1);
    ++i;
  }
  if (stream && carry.hidden_rest == 0) {
    if (total >= 1 && combined[total - 1] == FRAME_SYNC) {
      carry.header[0] = FRAME_SYNC;
      carry.header_length = 1;
    } else if (total >= 2 && combined[total - 2] == FRAME_SYNC && combined[total - 1] >= FRAME_HEADER) {
      carry.header[0] = FRAME_SYNC;
      carry.header[1] = combined[total - 1];
      carry.header_length = 2;
    }
  }
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, " ts: %u\n", ticks);
  out.append(stamp);
  return out;
}

void link_dump_sent(const uint8_t* bytes, int length) {
  console_printf("%s", link_dump_text("S: ", bytes, length, tick_ms(), nullptr).c_str());
}

void link_dump_received(const uint8_t* bytes, int length) {
  console_printf("%s", link_dump_text("R: ", bytes, length, tick_ms(), &g_received).c_str());
}

void link_dump_reset() { g_received = LinkDumpStream{}; }
