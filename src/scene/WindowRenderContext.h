#pragma once

#include "scene/RenderContext.h"

namespace vorn {

// The double-buffered window target: the scene is drawn straight into the view's window and shown
// with a buffer swap. Used when the graph's Acceleration is on and the view has a window.
class WindowRenderContext : public FontRenderContext {
public:
    // A replacement target for the same window carries the old one's pixel-format flag.
    explicit WindowRenderContext(bool pixelFormatSet = false) : pixelFormatSet_(pixelFormatSet) {}

    // Stores the window and its client size.
    void Initialize(const RenderWindow& window) override;
    // Makes the context on the first pass, binds it and sets the viewport to the client size.
    bool BeginDraw(RenderDevice* device) override;
    // Swaps the buffers and ends the pass; the device is not used.
    bool Present(RenderDevice* device) override;
    bool HasPixelFormat() const override { return pixelFormatSet_; }

    int Width() const { return width_; }
    int Height() const { return height_; }

protected:
    std::unique_ptr<platform::GlContext> MakeGLContext() override;

private:
    RenderWindow window_;
    int width_ = 0;
    int height_ = 0;
    bool pixelFormatSet_;
};

} // namespace vorn
