// Queue passes run on every turn of the main loop; they must stay cheap whether almost
// nothing or everything is pending.
#include <benchmark/benchmark.h>

#include "core/model/param_queue.h"

namespace {

void BM_ReadQueuePassAlmostEmpty(benchmark::State& state) {
  queue_clear(&read_queue);
  param_request(2500);
  ParamId due[QUEUE_TICK_LIMIT];
  for (auto _ : state) {
    // Keep the one id pending so every pass has the same work.
    read_queue.pending[2500] = pending_rearm(0) | 3;
    benchmark::DoNotOptimize(read_queue_tick(due));
  }
  queue_clear(&read_queue);
}
BENCHMARK(BM_ReadQueuePassAlmostEmpty);

void BM_ReadQueuePassFull(benchmark::State& state) {
  ParamId due[QUEUE_TICK_LIMIT];
  for (auto _ : state) {
    state.PauseTiming();
    param_request_all();
    state.ResumeTiming();
    benchmark::DoNotOptimize(read_queue_tick(due));
  }
  param_cancel_all();
}
BENCHMARK(BM_ReadQueuePassFull);

}  // namespace
