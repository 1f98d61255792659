#pragma once

#include "platform/gl/GlContext.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vorn::platform {

// An off-screen OpenGL target: a surfaceless EGL context drawing into its own framebuffer object
// (RGBA 8 bits per channel, 24-bit depth, 8-bit stencil), multisampled when asked for, with
// the samples resolved into one pixel each on read-back. Bitmap render targets draw into it and
// read the image back; resizing keeps the context, so its display lists survive.
class OffscreenGlContext : public GlContext {
public:
    // Null after a report on stderr when EGL or the framebuffer cannot be made, or the size is not
    // positive. The new context is not left current.
    // Samples per pixel are clamped to 1 ... MaxSamples(); 1 draws each pixel exactly once.
    static std::unique_ptr<OffscreenGlContext> Create(int width, int height, int samples = 1);
    ~OffscreenGlContext() override;

    // The most samples per pixel the driver's framebuffers take (1 without multisampling); a
    // context must be current.
    static int MaxSamples();
    int Samples() const { return samples_; }
    // Moves the viewport (of the context's size) by a fraction of a pixel; false, changing
    // nothing, where the driver has no fractional viewports. The context must be current.
    bool SetSubpixelViewport(double x, double y);

    // Reallocates the buffers (their content becomes undefined); false when the size is not
    // positive or too large, the old buffers then stay.
    bool Resize(int width, int height);

    // The colour buffer as RGBA bytes, rows bottom-up as OpenGL stores them, Width() * 4 bytes per
    // row with no padding.
    std::vector<uint8_t> ReadPixels();

private:
    OffscreenGlContext(std::shared_ptr<EglDisplay> display, EglHandle context);
    void OnMadeCurrent() override;
    bool AllocateBuffers(int width, int height, std::string& error);
    bool AllocateMultisampleBuffers(int width, int height, std::string& error);
    void ResolveSamples();
    unsigned DrawFramebuffer() const;

    int samples_ = 1;
    unsigned framebuffer_ = 0;
    unsigned colourBuffer_ = 0;
    unsigned depthStencilBuffer_ = 0;
    unsigned multisampleFramebuffer_ = 0;
    unsigned multisampleColourBuffer_ = 0;
    unsigned multisampleDepthStencilBuffer_ = 0;
};

} // namespace vorn::platform
