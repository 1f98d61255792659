// Conversion of script arrays into plot data, the path every plot call takes, against the floor
// of one plain copy of the same bytes timed in the same run (x_copy).
#include "BenchScene.h"

#include "data/DataBuffer.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace vorn::bench {
namespace {

using platform::SafeArray;
using platform::Variant;
using platform::VarType;

template <class T> void Fill(SafeArray& array) {
    auto elements = array.Elements<T>();
    for (size_t i = 0; i < elements.size(); ++i)
        elements[i] = static_cast<T>(i % 977);
}

// A side x side array of doubles, floats or 32-bit integers.
Variant Grid(VarType type, uint32_t side) {
    auto array = SafeArray::Create(type, {{side, 0}, {side, 0}});
    if (type == platform::VT_R8)
        Fill<double>(*array);
    else if (type == platform::VT_R4)
        Fill<float>(*array);
    else
        Fill<int32_t>(*array);
    return Variant::Array(array);
}

// Times `convert` frame by frame against a copy of the array's bytes into fresh memory.
template <class Convert>
void AgainstCopy(benchmark::State& state, const Variant& grid, Convert convert) {
    const SafeArray& array = *grid.GetArray();
    const size_t bytes = array.ElementCount() * array.ElementSize();
    double convertMs = 0.0;
    double copyMs = 0.0;
    for (auto _ : state) {
        const double ms = MillisecondsOf(convert);
        convertMs += ms;
        state.SetIterationTime(ms / 1000.0);
        copyMs += MillisecondsOf([&] {
            std::unique_ptr<std::byte[]> copy(new std::byte[bytes]);
            std::memcpy(copy.get(), array.RawData(), bytes);
            benchmark::DoNotOptimize(copy.get());
        });
    }
    state.counters["copy_ms"] = copyMs / static_cast<double>(state.iterations());
    state.counters["x_copy"] = convertMs / copyMs;
}

void ConvertToBuffer(benchmark::State& state, VarType type) {
    const Variant grid = Grid(type, static_cast<uint32_t>(state.range(0)));
    AgainstCopy(state, grid, [&] {
        Ref<CDataBuffer> buffer = MakeRef<CDataBuffer>();
        buffer->SetFromVariant(platform::VT_R8, grid);
        benchmark::DoNotOptimize(buffer.Get());
    });
}
BENCHMARK_CAPTURE(ConvertToBuffer, R8, platform::VT_R8)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertToBuffer, I4, platform::VT_I4)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A plot call with the array, as a script makes it: conversion, range, colour map, caches.
void PlotSimpleSurface(benchmark::State& state, VarType type) {
    const Variant grid = Grid(type, static_cast<uint32_t>(state.range(0)));
    Ref<Plot3DSurface> plot = MakeRef<Plot3DSurface>();
    AgainstCopy(state, grid, [&] { plot->Plot3DSimpleSurface(grid, Variant::Missing()); });
}
BENCHMARK_CAPTURE(PlotSimpleSurface, R8, platform::VT_R8)
    ->Arg(500)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotSimpleSurface, R4, platform::VT_R4)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlotSimpleSurface, I4, platform::VT_I4)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vorn::bench
