/*
 * Keeps a table of peers, each with a timed change subscription and a timed meter subscription,
 * and sends them what they asked for. Expiry is noticed when the table is read, not by a timer.
 * Changes are found by comparing the parameter store and the strip names with a private copy of
 * what was last reported, so osc_changes_sync has to run before the first osc_changes_send, or
 * everything that differs from zeros and empty names counts as changed.
 */
#include "bridge/osc_subscribe.h"

#include <cstdio>
#include <cstring>

#include "core/base/clock.h"
#include "core/model/names.h"
#include "core/model/param_store.h"

const ParamId OSC_METER_IDS[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 41, 42, 43, 44, 45, 46, 47};
const int OSC_METER_ID_COUNT = sizeof OSC_METER_IDS / sizeof OSC_METER_IDS[0];

namespace {

struct Subscriber {
  OscPeer peer;
  bool live[2];
  uint32_t since[2];
};

Subscriber g_subscribers[OSC_SUBSCRIBERS_MAX];
int g_count = 0;

uint16_t g_known[PARAM_COUNT];
char g_known_names[STRIP_COUNT][NAME_SIZE];

// Clears an expired flag as a side effect, so a subscription once seen as expired does not look
// live again when the 32-bit tick difference wraps. It is live at 9999 ms after `since` and over
// at 10000 ms.
bool live(Subscriber& s, OscSubscription kind) {
  if (s.live[kind] && tick_elapsed(s.since[kind]) >= OSC_SUBSCRIPTION_MS) s.live[kind] = false;
  return s.live[kind];
}

// Drops the subscribers with nothing live, keeping the others in order.
void sweep() {
  int kept = 0;
  for (int i = 0; i < g_count; ++i) {
    Subscriber& s = g_subscribers[i];
    const bool changes = live(s, OSC_SUBSCRIBE_CHANGES);
    const bool meters = live(s, OSC_SUBSCRIBE_METERS);
    // `kept` never runs ahead of `i`, so the copy cannot overwrite an entry that is still to be
    // examined.
    if (changes || meters) g_subscribers[kept++] = s;
  }
  g_count = kept;
}

// The peers of the live subscriptions of a kind.
int live_peers(OscSubscription kind, OscPeer* peers) {
  int n = 0;
  for (int i = 0; i < g_count; ++i)
    if (live(g_subscribers[i], kind)) peers[n++] = g_subscribers[i].peer;
  return n;
}

void send_all(const OscPeer* peers, int n, const OscAddress& address) {
  for (int i = 0; i < n; ++i) osc_send_value(peers[i], address);
}

}  // namespace

bool osc_subscribe(const OscPeer& peer, OscSubscription kind) {
  // Expired peers leave before the search, so their slots are free for the full-table test.
  // Sweeping moves entries, so it must come before a pointer into the table is taken.
  sweep();
  Subscriber* s = nullptr;
  for (int i = 0; i < g_count && !s; ++i)
    if (g_subscribers[i].peer == peer) s = &g_subscribers[i];
  if (!s) {
    if (g_count == OSC_SUBSCRIBERS_MAX) return false;
    s = &g_subscribers[g_count++];
    *s = {peer, {false, false}, {0, 0}};
  }
  s->live[kind] = true;
  s->since[kind] = tick_ms();
  return true;
}

void osc_changes_sync() {
  std::memcpy(g_known, param_store, sizeof g_known);
  for (int s = 0; s < STRIP_COUNT; ++s) std::snprintf(g_known_names[s], NAME_SIZE, "%s", strip_name(s));
}

int osc_changes_send() {
  OscPeer peers[OSC_SUBSCRIBERS_MAX];
  const int n = live_peers(OSC_SUBSCRIBE_CHANGES, peers);
  int changed = 0;
  if (std::memcmp(g_known, param_store, sizeof g_known) != 0) {
    for (int id = 0; id < PARAM_COUNT; ++id) {
      if (g_known[id] == param_store[id]) continue;
      // Taken as known before the meter test and even without subscribers; otherwise a moving
      // meter would be found as different on each call, and a later subscriber would receive old
      // changes.
      g_known[id] = param_store[id];
      // Meter words travel only to meter subscribers, in their own message.
      if (param_is_meter(static_cast<ParamId>(id))) continue;
      ++changed;
      if (n == 0) continue;
      send_all(peers, n, osc_map_raw(static_cast<ParamId>(id)));
      for (const OscAddress* a : osc_map_readable_of(static_cast<ParamId>(id))) send_all(peers, n, *a);
    }
  }
  for (int s = 0; s < STRIP_COUNT; ++s) {
    const char* name = strip_name(s);
    if (std::strncmp(name, g_known_names[s], NAME_SIZE) == 0) continue;
    std::snprintf(g_known_names[s], NAME_SIZE, "%s", name);
    ++changed;
    if (const OscAddress* a = osc_map_name_of(s)) send_all(peers, n, *a);
  }
  return changed;
}

bool osc_meters_wanted() {
  OscPeer peers[OSC_SUBSCRIBERS_MAX];
  return live_peers(OSC_SUBSCRIBE_METERS, peers) > 0;
}

void osc_meters_send() {
  OscPeer peers[OSC_SUBSCRIBERS_MAX];
  const int n = live_peers(OSC_SUBSCRIBE_METERS, peers);
  if (n == 0) return;
  lo_message m = lo_message_new();
  for (int i = 0; i < OSC_METER_ID_COUNT; ++i) lo_message_add_int32(m, param_get(OSC_METER_IDS[i]));
  // One message serves every peer, as osc_send neither changes its ownership nor frees it.
  for (int i = 0; i < n; ++i) osc_send(peers[i], "/meters", m);
  lo_message_free(m);
}

int osc_subscriber_count(OscSubscription kind) {
  OscPeer peers[OSC_SUBSCRIBERS_MAX];
  return live_peers(kind, peers);
}

void osc_subscribe_reset() {
  g_count = 0;
  osc_changes_sync();
}
