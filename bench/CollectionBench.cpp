// Plots.Add as a script calls it, n times into a new graph, each added plot's object kept by the
// script as a script would keep it, and Plots(i) over such a graph: the cost per plot should stay
// flat as n grows.
#include "automation/Graph3DCtrl.h"
#include "platform/automation/DispatchObject.h"
#include "platform/control/ControlSite.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace vorn::bench {
namespace {

using platform::Variant;

Ref<platform::DispatchObject> ObjectOf(const Variant& value) {
    return Ref<platform::DispatchObject>(value.GetDispatch());
}

void AddPlots(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        platform::HeadlessControlSite site;
        CGraph3DCtrl control(&site);
        const Ref<platform::DispatchObject> plots =
            ObjectOf(platform::InvokeByName(control, "Plots", platform::kInvokePropertyGet));
        std::vector<Ref<platform::DispatchObject>> added;
        for (int n = 0; n < count; ++n)
            added.push_back(
                ObjectOf(platform::InvokeByName(*plots, "Add", platform::kInvokeMethod)));
        benchmark::DoNotOptimize(added.data());
    }
    // Plots added per second: flat in n when adding is linear.
    state.counters["plots"] = benchmark::Counter(static_cast<double>(count),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

// Plots(i) for every plot of a graph of n plots, each looked up twice as a script loop would.
void LookUpPlots(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    platform::HeadlessControlSite site;
    CGraph3DCtrl control(&site);
    const Ref<platform::DispatchObject> plots =
        ObjectOf(platform::InvokeByName(control, "Plots", platform::kInvokePropertyGet));
    std::vector<Ref<platform::DispatchObject>> kept;
    for (int n = 1; n < count; ++n)
        kept.push_back(ObjectOf(platform::InvokeByName(*plots, "Add", platform::kInvokeMethod)));
    for (auto _ : state) {
        for (int n = 1; n <= count; ++n)
            for (int twice = 0; twice < 2; ++twice)
                benchmark::DoNotOptimize(platform::InvokeByName(
                    *plots, "Item", platform::kInvokeMethod, {Variant::I4(n)}));
    }
    state.counters["plots"] = benchmark::Counter(static_cast<double>(count),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(AddPlots)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(LookUpPlots)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vorn::bench
