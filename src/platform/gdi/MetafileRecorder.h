#pragma once

#include "platform/gdi/Surface.h"

#include <string>

namespace vorn::platform {

// The metafile device: records every operation in logical units over a fixed logical extent
// and plays the recording back, scaled, onto any other surface or into PNG and SVG files. The
// control image and metafile output draw on it.
class MetafileRecorder : public Surface {
public:
    // Metafiles take their resolution and colour depth from the screen they are made for.
    static constexpr double kReferenceDpi = 96.0;
    static constexpr int kReferenceColorDepth = 32;

    explicit MetafileRecorder(Size logicalExtent);

    Size LogicalExtent() const { return extent_; }
    // Plays the recording into dest (logical units of the target), stretching the logical
    // extent onto it independently in x and y.
    void Replay(Surface& target, const Rect& dest) const;
    // The recording played onto a new image of pixelSize (transparent where nothing was drawn).
    Bitmap Render(Size pixelSize) const;
    // Renders the recording at pixelSize and writes it as PNG; false on failure.
    bool WritePng(const std::string& path, Size pixelSize) const;
    // Writes the recording as SVG of pointSize; false on failure.
    bool WriteSvg(const std::string& path, Size pointSize) const;

private:
    void PaintOnto(cairo_t* cr, double x, double y, double width, double height) const;

    Size extent_;
};

} // namespace vorn::platform
