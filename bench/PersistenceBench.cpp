// Saving and loading the whole state of a graph that plots a 1000 x 1000 surface, in memory, in
// the sequential and the named form.
#include "BenchScene.h"

#include "control/ControlStateFile.h"

#include <benchmark/benchmark.h>

namespace vorn::bench {
namespace {

void SaveGraph(benchmark::State& state, StateForm form) {
    GraphScene scene(Hills(static_cast<int>(state.range(0))), vornSurface, false);
    size_t bytes = 0;
    for (auto _ : state)
        bytes = SaveControlState(scene.Control(), form).size();
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void LoadGraph(benchmark::State& state, StateForm form) {
    GraphScene scene(Hills(static_cast<int>(state.range(0))), vornSurface, false);
    const std::vector<uint8_t> saved = SaveControlState(scene.Control(), form);
    GraphScene target(Hills(2), vornSurface, false);
    for (auto _ : state)
        LoadControlState(target.Control(), saved);
}

BENCHMARK_CAPTURE(SaveGraph, Sequential, StateForm::kSequential)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadGraph, Sequential, StateForm::kSequential)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SaveGraph, Named, StateForm::kNamed)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadGraph, Named, StateForm::kNamed)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vorn::bench
