// Value texts: every knob label and value box formats its parameter on each change, and
// the text entry parses what was typed.
#include <benchmark/benchmark.h>

#include "core/model/defaults.h"
#include "core/model/param_store.h"
#include "core/model/value_format.h"
#include "core/model/value_parse.h"
#include "core/text/translate.h"

namespace {

// Puts the store and the translations into one known state, default values and English texts, so a
// result does not depend on which benchmark ran before. Each benchmark here calls it ahead of its
// timed loop, which keeps the set-up out of the measurement.
void load_defaults() {
  defaults_init();
  param_store_load(defaults_table());
  tr_init(tr_builtin_packs);
  tr_select("en");
}

struct Named {
  const char* name;
  ParamId id;
};
const Named FORMAT_CASES[] = {
    {"fader", input_param(0, 8)},          {"pan", input_param(0, 7)},
    {"threshold", input_param(0, 29)},     {"eq_frequency", input_param(0, 39)},
    {"eq_gain", input_param(0, 40)},       {"filter_shape", input_param(0, 34)},
    {"polarity", input_param(0, 5)},       {"effect_a", effect_param(0, 41)},
};

void BM_FormatParam(benchmark::State& state) {
  load_defaults();
  const Named& c = FORMAT_CASES[state.range(0)];
  state.SetLabel(c.name);
  for (auto _ : state) benchmark::DoNotOptimize(format_param(c.id));
}
// Both bounds are inclusive: 0 runs "fader", 7 runs "effect_a". A row added to the table is not
// measured until the upper bound grows with it.
BENCHMARK(BM_FormatParam)->DenseRange(0, 7);

// All 2607 ids once: a full page refresh is a fraction of this.
void BM_FormatParamAllIds(benchmark::State& state) {
  load_defaults();
  for (auto _ : state)
    for (int id = 0; id < PARAM_COUNT; ++id) benchmark::DoNotOptimize(format_param(static_cast<ParamId>(id)));
  // Counts ids, not passes: 10 iterations over 2607 ids report 26070 items.
  state.SetItemsProcessed(state.iterations() * PARAM_COUNT);
}
BENCHMARK(BM_FormatParamAllIds);

struct Typed {
  const char* name;
  ParamId id;
  const char* text;
};
// "eq_1k" and "rejected" share one id, so only the typed text differs between them.
const Typed PARSE_CASES[] = {
    {"fader_dB", input_param(0, 8), "-10dB"},
    {"eq_1k", input_param(0, 39), "1k"},
    {"pan_side", input_param(0, 7), "L 30"},
    {"ratio", input_param(0, 26), "1 : 4"},
    {"shape_raw", input_param(0, 34), "5"},
    {"rejected", input_param(0, 39), "abc"},
};

void BM_ParseValue(benchmark::State& state) {
  load_defaults();
  const Typed& c = PARSE_CASES[state.range(0)];
  state.SetLabel(c.name);
  for (auto _ : state) benchmark::DoNotOptimize(parse_value(c.text, c.id, 0));
}
// The argument indexes PARSE_CASES unchecked, so the upper bound must stay at its last row, 5.
BENCHMARK(BM_ParseValue)->DenseRange(0, 5);

}  // namespace
