// Drag frames of a 1000 x 1000 grid both ways a host can show them: drawn off-screen and read
// back into the control's image (Acceleration off), or the scene drawn straight into a window
// through an EGL window surface and swapped, with only the decorations in the image
// (Acceleration on). The two graphs draw in turn, frame by frame, so that their ratio holds
// under the machine's changing load. Needs an X server (DISPLAY); skipped without one.
#include "BenchScene.h"

#include "platform/gl/X11Window.h"

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <string>

namespace vorn::bench {
namespace {

constexpr uint32_t kLeftButton = 1; // key-state flag of the held left button

// A graph whose left button is held: each Move drags it on by a few pixels.
class DraggedGraph {
public:
    DraggedGraph(int side, int32_t style, bool shaded) : scene_(Hills(side), style, false) {
        scene_.Graph().SetFastDraw(false);
        scene_.Graph().SetShadedDrag(shaded);
    }
    GraphScene& Scene() { return scene_; }
    void Press() { scene_.Control().OnMouseDown(platform::MouseButton::kLeft, 0, point_); }
    void Move() {
        point_.x = point_.x >= 600 ? 40 : point_.x + 8;
        scene_.Control().OnMouseMove(kLeftButton, point_);
    }
    void Release() { scene_.Control().OnMouseUp(platform::MouseButton::kLeft, 0, point_); }

private:
    GraphScene scene_;
    platform::Point point_{320, 240};
};

// Xvfb refuses a connection now and then when clients come and go quickly (the benchmark runs
// its function several times in a row), so an open is tried a few times.
std::unique_ptr<platform::X11Window> OpenWindow() {
    std::unique_ptr<platform::X11Window> window;
    for (int attempt = 0; attempt < 5 && !window; ++attempt)
        window = platform::X11Window::Open(kImageSize.cx, kImageSize.cy, "vorn3d bench");
    return window;
}

void WindowDragFrame(benchmark::State& state, int side, int32_t style, bool shaded) {
    const std::unique_ptr<platform::X11Window> window = OpenWindow();
    if (!window) {
        state.SkipWithError("no X server (DISPLAY) to open a window on");
        return;
    }
    DraggedGraph offscreen(side, style, shaded);
    DraggedGraph onScreen(side, style, shaded);
    CVornGraph3DFrame& graph = onScreen.Scene().Graph();
    graph.SetAcceleration(true);
    graph.GetView().AttachNativeWindow(window->NativeDisplay(), window->NativeWindow());
    bool shown = false;
    const auto drawOnScreen = [&] {
        RenderControlWithWindowScene(onScreen.Scene().Control(), kImageSize, 1, shown);
        // The frame counts once the server has it.
        XSync(window->NativeDisplay(), False);
    };
    RenderControlImage(offscreen.Scene().Control(), kImageSize);
    drawOnScreen();
    if (!shown) {
        state.SkipWithError("no window OpenGL context");
        return;
    }
    offscreen.Press();
    onScreen.Press();
    double offscreenMs = 0;
    double windowMs = 0;
    for (auto _ : state) {
        const double off = MillisecondsOf([&] {
            offscreen.Move();
            RenderControlImage(offscreen.Scene().Control(), kImageSize);
        });
        const double on = MillisecondsOf([&] {
            onScreen.Move();
            drawOnScreen();
        });
        offscreenMs += off;
        windowMs += on;
        state.SetIterationTime(on / 1000.0);
    }
    offscreen.Release();
    onScreen.Release();
    graph.GetView().DetachNativeWindow();
    const double frames = static_cast<double>(state.iterations());
    state.counters["offscreen_ms"] = offscreenMs / frames;
    state.counters["window_ms"] = windowMs / frames;
    state.counters["x_offscreen"] = windowMs / offscreenMs;
}

const bool kRegistered = [] {
    struct Style {
        const char* name;
        int32_t style;
    };
    for (const Style& s : {Style{"Surface", vornSurface}, Style{"SurfaceLine", vornSurfaceLine}})
        for (const bool shaded : {false, true}) {
            const std::string name =
                std::string("WindowDrag/") + s.name + "/1000/" + (shaded ? "ShadedDrag" : "full");
            benchmark::RegisterBenchmark(name.c_str(), WindowDragFrame, 1000, s.style, shaded)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    return true;
}();

} // namespace
} // namespace vorn::bench
