/*
 * Counts dropped packets per reason and sums them up in an occasional console line. Counting only
 * raises running totals; the report prints how far they lie above the totals last reported, so
 * drops during the quiet second appear in the next line.
 */
#include "bridge/osc_drops.h"

#include "core/base/clock.h"
#include "core/base/console.h"

namespace {

uint32_t g_total[OSC_DROP_KINDS];
uint32_t g_reported[OSC_DROP_KINDS];
uint32_t g_last_line_ms = 0;
bool g_line_printed = false;

}  // namespace

void osc_drop_count(OscDrop why) {
  if (why != OSC_DROP_NONE && why < OSC_DROP_KINDS) ++g_total[why];
}

bool osc_drops_report() {
  uint32_t fresh[OSC_DROP_KINDS];
  uint32_t sum = 0;
  for (int k = 0; k < OSC_DROP_KINDS; ++k) sum += fresh[k] = g_total[k] - g_reported[k];
  // The flag lets the very first line out at once, because a g_last_line_ms of 0 is no real print
  // time.
  if (sum == 0 || (g_line_printed && tick_elapsed(g_last_line_ms) < OSC_DROP_REPORT_MS)) return false;
  console_printf("osc: dropped %u packets: %u over %zu bytes, %u malformed, %u nested too deep, %u from senders "
                 "not allowed\n",
                 sum, fresh[OSC_DROP_TOO_LARGE], OSC_PACKET_MAX, fresh[OSC_DROP_MALFORMED], fresh[OSC_DROP_TOO_DEEP],
                 fresh[OSC_DROP_REFUSED]);
  for (int k = 0; k < OSC_DROP_KINDS; ++k) g_reported[k] = g_total[k];
  g_last_line_ms = tick_ms();
  g_line_printed = true;
  return true;
}

uint32_t osc_drops_total(OscDrop why) { return why < OSC_DROP_KINDS ? g_total[why] : 0; }

void osc_drops_reset() {
  for (int k = 0; k < OSC_DROP_KINDS; ++k) g_total[k] = g_reported[k] = 0;
  g_last_line_ms = 0;
  g_line_printed = false;
}
