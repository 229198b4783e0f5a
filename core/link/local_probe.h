#pragma once

// Detection of a control service on this machine: the ParamId-0 query sent from
// 127.0.0.1:1080 to 127.0.0.1:8086. Only a valid frame from 127.0.0.1:8086 counts.

// True when the service answers one of three queries (100 ms each). False also when the
// probe port cannot be bound (another program holds it). Nothing listening on the port is
// known at once from the refusal, and ends the probe without further waits.
bool probe_local_service();

struct LocalProbeResult {
  bool answered;
  bool refused;  // the port is closed: nothing listens there
  int queries;   // queries sent
};
LocalProbeResult probe_local_service_detail();

// Blocks until the service has answered three times (a 200 ms wait per query and a
// 200 ms pause after each answer); there is no time limit. False only when the probe
// socket cannot be set up.
bool wait_for_service();
