// Plot drawing into an off-screen 800 x 600 target: a 1000 x 1000 surface (about two million
// triangles) directly, from the vertex cache and lit, its mesh, and the cell-wise hidden-line
// style on a smaller grid. Each iteration is one draw finished with glFinish.
#include "graph/VornGraph3DFrame.h"
#include "plots/Plot3DSurface.h"
#include "scene/DIBRenderContext.h"

#include <GL/gl.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using vorn::Plot3DSurface;

// Times whole draws of one surface plot under the style, cache and lighting settings that the
// small functions near the end pass to Run. Run builds a Scene, sets up its plot, draws once
// untimed and then times one Scene::Draw per iteration. Scene joins an off-screen target, a frame,
// a plot and a view model directly, without a control around them.
struct Scene {
    explicit Scene(int side) {
        target.SetTarget(nullptr, {0, 0, 800, 600}, {800, 600});
        frame = vorn::MakeRef<vorn::CVornGraph3DFrame>();
        plot = vorn::MakeRef<Plot3DSurface>();
        vorn::PlotDataMatrix z(side, side);
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j)
                z.At(i, j) = 0.5 + 0.4 * std::sin(i * 0.02) * std::cos(j * 0.03);
        plot->SetData(Plot3DSurface::kSimpleSurface,
                      std::make_unique<vorn::Plot3DDataSimpleSurface>(std::move(z)));
        // The first two axes span the node indices, 0 to 999 for side 1000; the third spans 0 to
        // 1, which encloses the values between 0.1 and 0.9.
        model.UpdateAxisMapping(0, false, false, 0.0, side - 1.0);
        model.UpdateAxisMapping(1, false, false, 0.0, side - 1.0);
        model.UpdateAxisMapping(2, false, false, 0.0, 1.0);
    }

    // One scene pass: false when there is no context to draw with.
    bool Draw(bool lit) {
        if (!target.BeginDraw(nullptr))
            return false;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_COLOR_MATERIAL);
        model.SetupMatrices();
        frame->SetLighting(lit);
        if (lit) {
            glEnable(GL_LIGHTING);
            glEnable(GL_LIGHT0);
        }
        model.ApplyAxisMirroring();
        plot->Draw(*frame, model, nullptr, false, 96);
        // Waits until OpenGL has carried out the commands; without it an iteration could end with
        // drawing still queued.
        glFinish();
        target.Unbind(nullptr);
        return true;
    }

    // Declared first and therefore destroyed last, so the plot and the frame are released while
    // the target still exists.
    vorn::DIBRenderContext target;
    vorn::Ref<vorn::CVornGraph3DFrame> frame;
    vorn::Ref<Plot3DSurface> plot;
    vorn::Plot3DViewModel model;
};

void Run(benchmark::State& state, int side, int32_t style, bool cached, bool lit) {
    Scene scene(side);
    scene.plot->SetStyle(style);
    scene.plot->SetCacheData(cached);
    // This draw shows whether there is a context, and keeps what a first draw sets up out of the
    // timing.
    if (!scene.Draw(lit)) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state)
        scene.Draw(lit);
    // The cast makes the product a double; side 1000 gives 998,001 cells, at two triangles each
    // about two million.
    state.counters["cells"] = static_cast<double>(side - 1) * (side - 1);
}

void SurfaceDirect(benchmark::State& state) {
    Run(state, 1000, vorn::vornSurface, false, false);
}
void SurfaceCached(benchmark::State& state) {
    Run(state, 1000, vorn::vornSurface, true, false);
}
void SurfaceCachedLit(benchmark::State& state) {
    Run(state, 1000, vorn::vornSurface, true, true);
}
void SurfaceDirectLit(benchmark::State& state) {
    Run(state, 1000, vorn::vornSurface, false, true);
}
void MeshDirect(benchmark::State& state) {
    Run(state, 1000, vorn::vornLine, false, false);
}
void HiddenLineCached(benchmark::State& state) {
    Run(state, 200, vorn::vornHiddenLine, true, false);
}

BENCHMARK(SurfaceDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(SurfaceCached)->Unit(benchmark::kMillisecond);
BENCHMARK(SurfaceDirectLit)->Unit(benchmark::kMillisecond);
BENCHMARK(SurfaceCachedLit)->Unit(benchmark::kMillisecond);
BENCHMARK(MeshDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(HiddenLineCached)->Unit(benchmark::kMillisecond);

} // namespace
