// Contour tracing: every level over every cell of a large grid, segments chained into lines.
#include "BenchScene.h"

#include "contours/ContourData.h"

#include <benchmark/benchmark.h>

namespace vorn::bench {
namespace {

// Times ContourData::Trace alone, since the grid, the scene and the levels are prepared before the
// loop and the lines are counted after it; range(0) is the nodes per side and range(1) the level
// count.
void TraceContours(benchmark::State& state, bool noisy) {
    const int side = static_cast<int>(state.range(0));
    GraphScene scene(noisy ? Noise(side) : Hills(side), vornContourLine, false);
    Plot3DSurface* plot = scene.Plot();
    ContourData& contours = *plot->GetContourModel();
    contours.SetLevels(static_cast<int32_t>(state.range(1)));
    contours.EnsureLevels();
    for (auto _ : state)
        contours.Trace(*plot->GetData(), plot->GetCoordinateSystem());
    size_t lines = 0;
    for (int32_t k = 0; k < contours.GetContourCount(); ++k)
        lines += contours.GetContour(k)->GetLines().size();
    state.counters["lines"] = static_cast<double>(lines);
}

BENCHMARK_CAPTURE(TraceContours, Hills, false)
    ->Args({1000, 20})
    ->Args({2000, 20})
    ->Unit(benchmark::kMillisecond);
// 200 nodes a side make 199 x 199 = 39,601 cells, against 998,001 in the smaller Hills run.
BENCHMARK_CAPTURE(TraceContours, Noise, true)->Args({200, 20})->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vorn::bench
