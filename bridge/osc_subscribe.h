#pragma once
#include <cstdint>

#include "bridge/osc_out.h"

// Subscribers: a sender that sends /subscribe receives every change of a value or a strip
// name for the next 10 s, whoever made it (the mixer, another client, an OSC sender), as
// the messages it could have asked for: /param/<id> and each readable path of the value.
// /meters/subscribe does the same for the meter words, at most 20 times a second. Sending
// it again renews the time.

constexpr int OSC_SUBSCRIBERS_MAX = 16;
constexpr uint32_t OSC_SUBSCRIPTION_MS = 10000;
constexpr uint32_t OSC_METER_PERIOD_MS = 50;

// The meter words a meter subscriber receives, in this order, as /meters i...: the inputs'
// (ids 2..14), the effect engines' (41, 42) and the outputs' (43..47).
extern const ParamId OSC_METER_IDS[];
extern const int OSC_METER_ID_COUNT;

enum OscSubscription : uint8_t { OSC_SUBSCRIBE_CHANGES, OSC_SUBSCRIBE_METERS };

// Starts or renews a subscription of `peer`; false when the table is full.
bool osc_subscribe(const OscPeer& peer, OscSubscription kind);

// Takes the store and the strip names as they are now as what subscribers know (at start).
void osc_changes_sync();
// Sends what changed since the last call to every live change subscriber and takes it
// as known. Returns the number of values and names that changed.
int osc_changes_send();

// Whether any meter subscription is live (the bridge then polls the meters).
bool osc_meters_wanted();
// Sends the meter words to every live meter subscriber.
void osc_meters_send();

// Live subscriptions of a kind (tests, the bench).
int osc_subscriber_count(OscSubscription kind);
// Forgets every subscription and the known state (tests, a fresh start).
void osc_subscribe_reset();
