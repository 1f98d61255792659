#pragma once
// The hook through which a plot's contour styles draw their contour lines: the plot's contour
// model implements it, and the plot's drawing calls it where the contour styles need lines. A
// plot whose contour model does not implement it (or that has none) has no traced lines to show.
namespace vorn {

class Plot3DSurface;

class Plot3DContourPainter {
public:
    virtual ~Plot3DContourPainter() = default;

    // The contour lines of the plot for the current pass: with their labels for
    // vornContourLine, on the already drawn surface for vornSurfaceContour. The plot's draw
    // state holds the view model, the render context (font cache for the labels), the
    // projection index and the working colours of the pass.
    virtual void DrawContourLines(Plot3DSurface& plot) = 0;
    // Fast drawing of vornContourLine during interaction: dots along the contour lines.
    virtual void DrawContourDots(Plot3DSurface& plot) = 0;
};

} // namespace vorn
