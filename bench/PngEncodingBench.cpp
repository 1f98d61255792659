// Encoding a rendered graph as a PNG file's bytes, as `vorn3d render` does before it writes the
// file: the 100 x 100 hills at the command line's 640 x 480 and at 2000 x 2000.
#include "BenchScene.h"

#include "platform/gdi/PngEncoding.h"

#include <benchmark/benchmark.h>

namespace vorn::bench {
namespace {

void EncodeRenderedGraph(benchmark::State& state) {
    const platform::Size size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    GraphScene scene(Hills(100), vornSurface, true);
    const platform::Bitmap image = RenderControlImage(scene.Control(), size);
    size_t bytes = 0;
    for (auto _ : state) {
        const std::optional<std::vector<uint8_t>> png = platform::EncodePng(image);
        if (!png) {
            state.SkipWithError("the image could not be encoded");
            return;
        }
        bytes = png->size();
    }
    state.counters["file_KB"] = static_cast<double>(bytes) / 1024;
}

BENCHMARK(EncodeRenderedGraph)->Args({640, 480})->Args({2000, 2000})->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vorn::bench
