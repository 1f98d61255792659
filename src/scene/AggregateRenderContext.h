#pragma once

#include "scene/RenderContext.h"

#include <memory>

namespace vorn {

// Holds the current render target of a view and lets the view swap in a temporary one for a
// printing or metafile pass. The scene pipeline drives every pass through it; plot drawing and
// contour labels reach the font cache through it.
class AggregateRenderContext {
public:
    // A window target (carrying the pixel-format flag) when useWindow, else a bitmap target;
    // it is initialised on its first pass.
    void Create(bool useWindow, bool pixelFormatSet);
    // Deletes the current target and creates a new one.
    void Reset(bool useWindow);
    // As Reset, passing on whether the old target had set the window's pixel format.
    void Recreate(bool useWindow);
    void Release();
    // Samples per pixel of the bitmap targets created from now on (1: exact pixels).
    void SetAntialias(int samples) { antialias_ = samples; }
    int Antialias() const { return antialias_; }
    // Installs another target and hands back the previous one, which is not deleted.
    std::unique_ptr<RenderContext> Swap(std::unique_ptr<RenderContext> target);
    RenderContext* Current() const { return current_.get(); }
    Font3D* GetFont3D() const { return current_ ? current_->GetFont3D() : nullptr; }

    // Initialises a fresh target with the window first and then sets initialized (the view passes
    // its scene-needs-redraw flag, so a fresh target is always drawn); then starts the pass.
    // False when there is no target or it cannot draw.
    bool BeginDraw(RenderDevice* device, const RenderWindow& window, bool& initialized);
    bool Present(RenderDevice* device);

    bool NeedsInitialize() const { return needsInitialize_; }

private:
    bool needsInitialize_ = false;
    int antialias_ = 1;
    std::unique_ptr<RenderContext> current_;
};

} // namespace vorn
