#pragma once

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Rect.h"
#include "scene/RenderContext.h"

#include <cstdint>
#include <vector>

namespace vorn {

// The off-screen bitmap target, and the default one: the scene is drawn into an off-screen
// OpenGL buffer whose pixels are read back into a bitmap (top row first) and copied to the
// destination device. It keeps the last image, so a repaint without scene changes only copies.
// Antialiased images take several samples per pixel: the scene is drawn once per sample with the
// viewport moved by a fraction of a pixel, and the passes are averaged. (The driver's
// multisampled buffers are not used: llvmpipe draws multisampled lines without any smoothing,
// and ignores line smoothing while multisampling, so grid lines would stay stair-stepped.)
class DIBRenderContext : public FontRenderContext {
public:
    // Samples per pixel of the image; 1 draws each pixel exactly once.
    explicit DIBRenderContext(int antialias = 1) : antialias_(antialias) {}

    // Target = the window's client rectangle, bitmap of the client size.
    void Initialize(const RenderWindow& window) override;
    // Binds the context and sets the viewport; does nothing before a bitmap exists.
    bool BeginDraw(RenderDevice* device) override;
    // Reads the image back, copies it to the device's target rectangle and ends the pass. Returns
    // false: the image went through a bitmap, not straight to the screen.
    bool Present(RenderDevice* device) override;

    // Stores the rectangle; a positive size different from the current one rebuilds the bitmap.
    // An unchanged size keeps the bitmap and the context, so the font display lists stay valid.
    void SetTarget(RenderDevice* device, const platform::Rect& target, platform::Size size);
    void SetTargetRect(const platform::Rect& target) { target_ = target; }

    // How many times the scene is drawn for one image: once per sample; with several passes each
    // moves the viewport to its sample's place in the pixel and adds to the average.
    int ScenePasses() const;
    void BeginScenePass(int pass);
    void EndScenePass(int pass);
    int Antialias() const { return antialias_; }

    // Where the image goes on the destination, in its coordinates.
    virtual platform::Rect GetTargetRect() const { return target_; }
    virtual void SetViewport();
    virtual bool IsMetafile() const { return false; }

    // Bitmap size in pixels; -1 each until the first size is set.
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The image read back by the last Present.
    const platform::Bitmap& Image() const { return image_; }

protected:
    std::unique_ptr<platform::GlContext> MakeGLContext() override;
    // The part of the bitmap that shows the target rectangle: all of it here.
    virtual platform::Rect ImageSourceRect() const { return {0, 0, width_, height_}; }

private:
    void ReadBack();
    // Turns bottom-up RGBA channels (bytes, or the passes' sums) into the bitmap, each channel
    // through toByte.
    template <class Channel, class ToByte>
    void StoreImage(const std::vector<Channel>& rgba, int width, int height, ToByte toByte);
    void CopyToDevice(RenderDevice& device) const;

    int antialias_;
    // Channel sums of the passes so far, while more than one pass makes the image.
    // Eight passes of 255 at most: sixteen bits hold every sum.
    std::vector<uint16_t> passSums_;
    int passesSummed_ = 0;
    platform::Rect target_;
    int width_ = -1;
    int height_ = -1;
    platform::Bitmap image_{0, 0};
};

} // namespace vorn
