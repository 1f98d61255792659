// Scene passes of a headless graph at 640 x 480 after a one-degree rotation, for every plot
// style, grid size and vertex-cache setting, each with the floor (the same triangles drawn
// straight to OpenGL) timed in the same run, frame by frame in turn with the graph's, so that
// the ratio x_floor holds under the machine's changing load. Then drag frames.
#include "BenchScene.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

namespace vorn::bench {
namespace {

constexpr uint32_t kLeftButton = 1; // key-state flag of the held left button

// Times the scene frames by hand and the floor frames between them; reports both.
void RunScenes(benchmark::State& state, GraphScene& scene, FloorScene& floor) {
    scene.RotateAndDraw();
    if (!floor.Draw()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    double sceneMs = 0.0;
    double floorMs = 0.0;
    for (auto _ : state) {
        const double ms = MillisecondsOf([&] { scene.RotateAndDraw(); });
        sceneMs += ms;
        state.SetIterationTime(ms / 1000.0);
        floorMs += MillisecondsOf([&] { floor.Draw(); });
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floorMs / frames;
    state.counters["x_floor"] = sceneMs / floorMs;
}

void ScenePass(benchmark::State& state, int side, int32_t style, bool cached) {
    GraphScene scene(Hills(side), style, cached);
    FloorScene floor(Hills(side));
    RunScenes(state, scene, floor);
}

// Contour lines on data that jumps from node to node, against the floor of the same grid.
void NoisyScenePass(benchmark::State& state, int side, int32_t style) {
    GraphScene scene(Noise(side), style, false);
    FloorScene floor(Noise(side));
    RunScenes(state, scene, floor);
}

// The Point style with markers of one PointStyle, against the floor of the same grid.
void GlyphScenePass(benchmark::State& state, int side, int32_t pointStyle) {
    GraphScene scene(Hills(side), vornPoint, false);
    scene.Plot()->SetPointStyle(pointStyle);
    FloorScene floor(Hills(side));
    RunScenes(state, scene, floor);
}

// How a drag frame is drawn: FastDraw's points, ShadedDrag's coarse surface, or in full.
enum class DragMode { kFastDraw, kShaded, kFull };

// One mouse move of a left-button drag and the scene pass it asks for.
void DragFrame(benchmark::State& state, int side, int32_t style, DragMode mode) {
    GraphScene scene(Hills(side), style, false);
    scene.Graph().SetFastDraw(mode == DragMode::kFastDraw);
    scene.Graph().SetShadedDrag(mode == DragMode::kShaded);
    RenderControlImage(scene.Control(), kImageSize);
    platform::Point point{320, 240};
    scene.Control().OnMouseDown(platform::MouseButton::kLeft, 0, point);
    for (auto _ : state) {
        const double ms = MillisecondsOf([&] {
            point.x = point.x >= 600 ? 40 : point.x + 8;
            scene.Control().OnMouseMove(kLeftButton, point);
            RenderControlImage(scene.Control(), kImageSize);
        });
        state.SetIterationTime(ms / 1000.0);
    }
    scene.Control().OnMouseUp(platform::MouseButton::kLeft, 0, point);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

struct Style {
    const char* name;
    int32_t style;
};
constexpr Style kStyles[] = {
    {"Line", vornLine},
    {"Point", vornPoint},
    {"LinePoint", vornLinePoint},
    {"HiddenLine", vornHiddenLine},
    {"Surface", vornSurface},
    {"SurfaceLine", vornSurfaceLine},
    {"SurfaceNormal", vornSurfaceNormal},
    {"ContourLine", vornContourLine},
    {"SurfaceContour", vornSurfaceContour},
};

const bool kRegistered = [] {
    for (const int side : {100, 500, 1000, 2000})
        for (const Style& s : kStyles)
            for (const bool cached : {false, true}) {
                const std::string name = std::string("Scene/") + s.name + "/" +
                                         std::to_string(side) + (cached ? "/cached" : "/direct");
                benchmark::RegisterBenchmark(name.c_str(), ScenePass, side, s.style, cached)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
    for (const Style& s : {Style{"Surface", vornSurface}, Style{"ContourLine", vornContourLine}})
        benchmark::RegisterBenchmark((std::string("NoisyScene/") + s.name + "/200").c_str(),
                                     NoisyScenePass, 200, s.style)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    const std::pair<const char*, int32_t> glyphs[] = {{"SolidSquare", vornPoint3DSolidSquare},
                                                      {"EmptyCircle", vornPoint3DEmptyCircle},
                                                      {"SolidCube", vornPoint3DSolidCube},
                                                      {"SolidSphere", vornPoint3DSolidSphere}};
    for (const int side : {100, 500, 1000})
        for (const auto& [glyphName, pointStyle] : glyphs)
            benchmark::RegisterBenchmark(
                (std::string("PointGlyph/") + glyphName + "/" + std::to_string(side)).c_str(),
                GlyphScenePass, side, pointStyle)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    const std::pair<const char*, DragMode> modes[] = {{"FastDraw", DragMode::kFastDraw},
                                                      {"ShadedDrag", DragMode::kShaded},
                                                      {"full", DragMode::kFull}};
    for (const int side : {1000, 2000})
        for (const Style& s :
             {Style{"Surface", vornSurface}, Style{"SurfaceLine", vornSurfaceLine}})
            for (const auto& [modeName, mode] : modes)
                benchmark::RegisterBenchmark(
                    (std::string("Drag/") + s.name + "/" + std::to_string(side) + "/" + modeName)
                        .c_str(),
                    DragFrame, side, s.style, mode)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
} // namespace vorn::bench
