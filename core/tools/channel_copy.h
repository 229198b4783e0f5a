#pragma once

// Copying the complete settings of one strip to another of the same kind, as ordinary
// parameter writes that follow partners, link groups and DCAs like a user's edit. The
// copy counts as done once the device has acknowledged every write (the write queue
// drained).

extern bool copy_in_progress;

// Input channels, all 58 slots; nothing when target equals source.
void copy_input(int target, int source);
// Output buses, 48 slots; slot 13 is left out when either bus is the left member of a
// stereo pair (bus 4 or 8). Nothing when target equals source.
void copy_output(int target, int source);

// The link's hook for a drained write queue: clears copy_in_progress.
void copy_writes_drained();
