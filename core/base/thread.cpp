/*
 * Starts and joins pthreads, handing function and argument over in a heap record that the new
 * thread frees.
 */
#include "core/base/thread.h"

#include <pthread.h>

#include <new>

namespace {

struct StartRecord {
  ThreadFn fn;
  void* arg;
};

void* thread_entry(void* raw) {
  const StartRecord record = *static_cast<StartRecord*>(raw);
  delete static_cast<StartRecord*>(raw);
  record.fn(record.arg);
  return nullptr;
}

}  // namespace

// The handle travels inside the integer id, so it must fit.
static_assert(sizeof(pthread_t) <= sizeof(ThreadId));

int thread_start(ThreadId* id_out, ThreadFn fn, void* arg) {
  auto* record = new (std::nothrow) StartRecord{fn, arg};
  pthread_t handle{};
  if (!record || pthread_create(&handle, nullptr, thread_entry, record) != 0) {
    // No thread took the record over, so it is still owned here.
    delete record;
    if (id_out) *id_out = 0;
    return -1;
  }
  if (id_out) *id_out = static_cast<ThreadId>(handle);
  return 0;
}

void thread_join(ThreadId id) {
  if (id != 0) pthread_join(static_cast<pthread_t>(id), nullptr);
}
