#pragma once

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Rect.h"
#include "platform/gdi/Surface.h"

struct _XDisplay;

namespace vorn {

// The window a view draws in: its X11 handle (none when the control is windowless) and its client
// size in pixels.
struct RenderWindow {
    _XDisplay* display = nullptr;
    unsigned long window = 0;
    int width = 0;
    int height = 0;
};

// Where the off-screen render targets deliver their finished image: the 2D drawing surface of a
// window or memory image, a printer page or a metafile. Coordinates are the device's pixels.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    virtual int BitsPerPixel() const = 0;
    // A raster display takes block copies; printers and metafiles get scaled copies.
    virtual bool IsRasterDisplay() const = 0;
    // Copies the source part of the image unscaled with its top-left at dest.
    virtual void CopyImage(const platform::Bitmap& image, const platform::Rect& source,
                           platform::Point dest) = 0;
    // Copies the source part of the image scaled into dest.
    virtual void StretchImage(const platform::Bitmap& image, const platform::Rect& source,
                              const platform::Rect& dest) = 0;
};

// A memory image as the destination: a 32-bit raster device whose copies are clipped to the image.
class BitmapRenderDevice : public RenderDevice {
public:
    explicit BitmapRenderDevice(platform::Bitmap& target) : target_(target) {}

    int BitsPerPixel() const override { return 32; }
    bool IsRasterDisplay() const override { return true; }
    void CopyImage(const platform::Bitmap& image, const platform::Rect& source,
                   platform::Point dest) override;
    // Bilinear filtering, as Cairo's default pattern filter gives it.
    void StretchImage(const platform::Bitmap& image, const platform::Rect& source,
                      const platform::Rect& dest) override;

private:
    platform::Bitmap& target_;
};

// A 2D drawing surface as the destination: the window's or memory image's surface, a printer page
// or a metafile recording. Raster and printer devices take the image in device pixels, placed
// relative to where the surface's logical origin lies; a metafile records it in its logical
// coordinates, so that the recording scales with the metafile.
class SurfaceRenderDevice : public RenderDevice {
public:
    explicit SurfaceRenderDevice(platform::Surface& surface) : surface_(surface) {}

    int BitsPerPixel() const override { return surface_.ColorDepth(); }
    bool IsRasterDisplay() const override {
        return surface_.Kind() == platform::DeviceKind::Raster;
    }
    void CopyImage(const platform::Bitmap& image, const platform::Rect& source,
                   platform::Point dest) override;
    void StretchImage(const platform::Bitmap& image, const platform::Rect& source,
                      const platform::Rect& dest) override;

private:
    platform::Point DeviceOrigin() const;

    platform::Surface& surface_;
};

} // namespace vorn
