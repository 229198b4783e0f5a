#pragma once
#include <cstdint>

// Thread helpers. A thread started here may be joined once with thread_join; one
// that is never joined simply lives until the process ends.
using ThreadId = uint64_t;
using ThreadFn = void (*)(void* arg);

// Starts fn(arg) on a new thread. Returns 0 and stores the id, or -1 and stores 0.
int thread_start(ThreadId* id_out, ThreadFn fn, void* arg);
// Waits without limit for the thread to end.
void thread_join(ThreadId id);
