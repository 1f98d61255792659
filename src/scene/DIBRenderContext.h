#pragma once

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Rect.h"
#include "scene/RenderContext.h"

namespace vorn {

// The off-screen bitmap target, and the default one: the scene is drawn into an off-screen
// OpenGL buffer whose pixels are read back into a bitmap (top row first) and copied to the
// destination device. It keeps the last image, so a repaint without scene changes only copies.
class DIBRenderContext : public FontRenderContext {
public:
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
    void CopyToDevice(RenderDevice& device) const;

    platform::Rect target_;
    int width_ = -1;
    int height_ = -1;
    platform::Bitmap image_{0, 0};
};

} // namespace vorn
