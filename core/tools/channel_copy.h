#pragma once

// Copying the complete settings of one strip to another of the same kind, as ordinary
// parameter writes that follow partners, link groups and DCAs like a user's edit. The
// copy counts as done once the device has acknowledged every write: the write queue
// drained with nothing parked. Writes given up before that (forgotten after a silence or
// a lost link, dropped by a full read) make it a failed copy.

extern bool copy_in_progress;
// The last copy ended without every write acknowledged; cleared when a copy starts.
extern bool copy_failed;

// Input channels, all 58 slots; nothing when target equals source.
void copy_input(int target, int source);
// Output buses, 48 slots; slot 13 is left out when either bus is the left member of a
// stereo pair (bus 4 or 8). Nothing when target equals source.
void copy_output(int target, int source);

// Decides a copy in progress: done when the write queue has drained with nothing parked,
// failed when writes were given up since it started, or when writes wait parked while
// the link is down (the link forgets them at the next contact). Without a device (Demo)
// nothing is acknowledged and the drained queue is the end. Called by the link's drained
// hook and by whoever waits for the copy.
void copy_check();

// The link's hook for a drained write queue: copy_check.
void copy_writes_drained();
