// Conversion of script arrays into plot data: the path every plot call takes.
#include "data/DataBuffer.h"
#include "plots/Plot3DSurface.h"

#include <benchmark/benchmark.h>

namespace {

using vorn::platform::SafeArray;
using vorn::platform::Variant;
using vorn::platform::VarType;

Variant Grid(VarType type, uint32_t side) {
    auto array = SafeArray::Create(type, {{side, 0}, {side, 0}});
    if (type == vorn::platform::VT_R8) {
        auto elements = array->Elements<double>();
        for (size_t i = 0; i < elements.size(); ++i)
            elements[i] = static_cast<double>(i % 977);
    } else {
        auto elements = array->Elements<int32_t>();
        for (size_t i = 0; i < elements.size(); ++i)
            elements[i] = static_cast<int32_t>(i % 977);
    }
    return Variant::Array(array);
}

void ConvertDoubleGrid(benchmark::State& state) {
    const Variant grid = Grid(vorn::platform::VT_R8, static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        vorn::Ref<vorn::CDataBuffer> buffer = vorn::MakeRef<vorn::CDataBuffer>();
        buffer->SetFromVariant(vorn::platform::VT_R8, grid);
        benchmark::DoNotOptimize(buffer.Get());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * state.range(0) * 8);
}
BENCHMARK(ConvertDoubleGrid)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void ConvertIntegerGrid(benchmark::State& state) {
    const Variant grid = Grid(vorn::platform::VT_I4, static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        vorn::Ref<vorn::CDataBuffer> buffer = vorn::MakeRef<vorn::CDataBuffer>();
        buffer->SetFromVariant(vorn::platform::VT_R8, grid);
        benchmark::DoNotOptimize(buffer.Get());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * state.range(0) * 4);
}
BENCHMARK(ConvertIntegerGrid)->Arg(2000)->Unit(benchmark::kMillisecond);

void PlotSimpleSurface(benchmark::State& state) {
    const Variant grid = Grid(vorn::platform::VT_R8, static_cast<uint32_t>(state.range(0)));
    vorn::Ref<vorn::Plot3DSurface> plot = vorn::MakeRef<vorn::Plot3DSurface>();
    for (auto _ : state)
        plot->Plot3DSimpleSurface(grid, Variant::Missing());
}
BENCHMARK(PlotSimpleSurface)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
