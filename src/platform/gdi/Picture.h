#pragma once
// A picture of the metafile kind, as the control image hands it to scripts: a recorded drawing
// over its logical extent together with the physical size (HIMETRIC, 0.01 mm) at which it is
// meant to be shown, so a receiver stretches the logical drawing onto that size. It can be
// written as a Windows metafile, PNG and SVG, each showing the physical proportions.
#include "platform/gdi/MetafileRecorder.h"

#include <memory>
#include <string>

namespace vorn::platform {

class Picture {
public:
    static constexpr int kHimetricPerInch = 2540;
    // The bitmap that carries the drawing in a Windows metafile is at most this many pixels
    // across and down; a larger logical extent is scaled down into it.
    static constexpr int kMaxMetafileBitmapSide = 2400;

    // Takes over the drawing.
    Picture(std::unique_ptr<MetafileRecorder> drawing, Size physicalExtent);

    // Pixels (at dpi) as HIMETRIC, rounded as the platform's conversion does.
    static Size HimetricFromPixels(Size pixels, double dpi);
    static Size PixelsFromHimetric(Size himetric, double dpi);

    Size LogicalExtent() const { return drawing_->LogicalExtent(); }
    Size PhysicalExtent() const { return physicalExtent_; }
    // The physical extent in pixels of the metafile's reference screen.
    Size PixelSize() const;
    const MetafileRecorder& Drawing() const { return *drawing_; }

    // Each returns false when the file could not be written or the picture is empty.
    bool WriteWmf(const std::string& path) const;
    // At PixelSize.
    bool WritePng(const std::string& path) const;
    // At the physical extent in points.
    bool WriteSvg(const std::string& path) const;

private:
    std::unique_ptr<MetafileRecorder> drawing_;
    Size physicalExtent_;
};

} // namespace vorn::platform
