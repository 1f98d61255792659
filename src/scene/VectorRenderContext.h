#pragma once

#include "platform/gdi/VectorScene.h"
#include "scene/RenderContext.h"

#include <optional>
#include <string>

namespace vorn {

// The vector export target: the scene's pass runs in OpenGL's feedback mode through gl2ps, which
// keeps every polygon, line and point with its window coordinates and colours instead of pixels
// and sorts them back to front, so that they can be drawn as vector graphics with the
// decorations. The box (grid planes, axes and their texts), which lies behind the plots, is
// captured and sorted first and on its own, by a BSP tree, whose splitting keeps its long lines
// and planes in order; the plots follow, sorted by depth as fine meshes allow, which keeps a
// surface of many cells from being split into millions of pieces.
// A transparent plot gets a layer of its own, drawn with its opacity. One capture is
// BeginCapture -> the scene pass (which calls BeginPlotLayer) -> EndCapture.
class VectorRenderContext : public FontRenderContext {
public:
    // The window's client size becomes the viewport; the context is made here.
    void Initialize(const RenderWindow& window) override;
    // Binds the context and sets the viewport.
    bool BeginDraw(RenderDevice* device) override;
    // Ends the pass; nothing goes to the device.
    bool Present(RenderDevice* device) override;
    // Ends the layer being captured and starts one of plots.
    void BeginPlotLayer(double opacity) override;

    // Starts capturing with room for `floats` values of feedback per layer; the target must be
    // bound. False when gl2ps refuses to start.
    bool BeginCapture(int floats);
    // Whether the box lies behind the plots (the eye on the inner side of every grid plane), so
    // that it can be captured apart; otherwise box and opaque plots share one layer.
    void SetBoxBehindPlots(bool behind) { boxBehind_ = behind; }
    // The captured, sorted scene with the colour the pass cleared to. Nothing when the feedback
    // did not fit (begin again with more room; Overflowed() is then true) or the page could not
    // be read (error says why).
    std::optional<platform::VectorScene> EndCapture(std::string& error);
    bool Overflowed() const { return overflowed_; }

protected:
    std::unique_ptr<platform::GlContext> MakeGLContext() override;

private:
    bool BeginPage(int sort);
    // Adds the primitives of the page being captured to the scene; false when they could not be
    // had.
    bool EndPage();

    int width_ = 0;
    int height_ = 0;
    int floats_ = 0;
    char* page_ = nullptr;
    size_t pageSize_ = 0;
    FILE* stream_ = nullptr;
    bool overflowed_ = false;
    bool failed_ = false;
    double layerOpacity_ = 1;
    bool boxBehind_ = true;
    bool boxLayerOpen_ = false;
    std::string error_;
    platform::VectorScene scene_;
};

// Runs `pass` (one scene pass, the target bound) under capture, growing the feedback room until
// the scene fits. Nothing, with the reason in error, when the target cannot draw or the scene
// does not fit in 2^28 values.
template <typename Pass>
std::optional<platform::VectorScene> CaptureVectorScene(VectorRenderContext& target, Pass pass,
                                                        std::string& error) {
    constexpr int kFirstRoom = 1 << 22;
    constexpr int kMostRoom = 1 << 28;
    for (int room = kFirstRoom; room <= kMostRoom; room *= 4) {
        if (!target.BeginDraw(nullptr) || !target.BeginCapture(room)) {
            target.Unbind(nullptr);
            error = "the 3D scene could not be captured";
            return std::nullopt;
        }
        pass();
        std::optional<platform::VectorScene> scene = target.EndCapture(error);
        target.Present(nullptr);
        if (scene || !target.Overflowed())
            return scene;
    }
    error = "the 3D scene has too many primitives to export";
    return std::nullopt;
}

} // namespace vorn
