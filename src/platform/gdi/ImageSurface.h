#pragma once

#include "platform/gdi/Surface.h"

namespace vorn::platform {

// A raster surface drawing into a caller's Bitmap: the memory device of off-screen drawing and the
// stand-in for the screen. The bitmap must outlive the surface; call Flush before reading its
// pixels while the surface is alive, and MarkDirty after changing them directly.
class ImageSurface : public Surface {
public:
    static constexpr double kScreenDpi = 96.0;

    explicit ImageSurface(Bitmap& target, double dpi = kScreenDpi);
    ~ImageSurface() override;

    void Flush();
    void MarkDirty();
};

} // namespace vorn::platform
