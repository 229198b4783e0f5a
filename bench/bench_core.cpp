// Hot paths of the foundation: the timer pass that runs on every loop turn and the
// translation lookup that every text on screen goes through.
#include <benchmark/benchmark.h>

#include "core/base/timer.h"
#include "core/text/translate.h"

namespace {

void BM_TimerHandler(benchmark::State& state) {
  for (int i = 0; i < state.range(0); ++i) timer_create([](Timer*) {}, 1000000, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(timer_handler());
  timer_delete_all();
}
BENCHMARK(BM_TimerHandler)->Arg(8)->Arg(64);

void BM_TrLookup(benchmark::State& state) {
  tr_init(tr_builtin_packs);
  tr_select("en");
  // The first and the last entry of the English table, and a key it does not have.
  const char* keys[] = {"主页", "出厂设置已成功恢复! 设备将自动重新启动.", "未知"};
  const char* key = keys[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(tr(key));
}
BENCHMARK(BM_TrLookup)->DenseRange(0, 2);

}  // namespace
