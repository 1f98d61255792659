#pragma once

#include "platform/gl/GlContext.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vorn::platform {

// An off-screen OpenGL target: a surfaceless EGL context drawing into its own framebuffer object
// (RGBA 8 bits per channel, 24-bit depth, 8-bit stencil). Bitmap render targets draw into it and
// read the image back; resizing keeps the context, so its display lists survive.
class OffscreenGlContext : public GlContext {
public:
    // Null after a report on stderr when EGL or the framebuffer cannot be made, or the size is not
    // positive. The new context is not left current.
    static std::unique_ptr<OffscreenGlContext> Create(int width, int height);
    ~OffscreenGlContext() override;

    // Reallocates the buffers (their content becomes undefined); false when the size is not
    // positive or too large, the old buffers then stay.
    bool Resize(int width, int height);

    // Moves the viewport (of the context's size) by a fraction of a pixel; false, changing
    // nothing, where the driver has no fractional viewports. The context must be current.
    bool SetSubpixelViewport(double x, double y);

    // The colour buffer as RGBA bytes, rows bottom-up as OpenGL stores them, Width() * 4 bytes per
    // row with no padding.
    std::vector<uint8_t> ReadPixels();

private:
    OffscreenGlContext(std::shared_ptr<EglDisplay> display, EglHandle context);
    void OnMadeCurrent() override;
    bool AllocateBuffers(int width, int height, std::string& error);

    unsigned framebuffer_ = 0;
    unsigned colourBuffer_ = 0;
    unsigned depthStencilBuffer_ = 0;
};

} // namespace vorn::platform
