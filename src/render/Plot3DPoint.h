#pragma once
// The marker a plot draws at each selected vertex of its point styles: the glyph that the plot's
// PointStyle names, or in fast drawing a single 3-pixel GL point. The plot makes one per
// point-drawing pass and drops it at the end of the pass, with the pass's context current.
#include "render/Oxil3DPoint.h"

#include <cstdint>
#include <memory>

namespace vorn {

class Plot3DPoint {
public:
    // `size` in pixels. Fast sets glPointSize(3.0) and makes no glyph. A PointStyle outside the
    // known values draws solid squares.
    Plot3DPoint(bool fast, float size, int32_t pointStyle, const Plot3DViewModel& viewModel);

    // Draws the marker at the local origin.
    void Draw();

    // Null in fast mode.
    const Oxil3DPoint* Glyph() const { return glyph_.get(); }

    // The glyph of a PointStyle value.
    static std::unique_ptr<Oxil3DPoint> MakeGlyph(int32_t pointStyle, float size,
                                                  const Plot3DViewModel& viewModel);

private:
    std::unique_ptr<Oxil3DPoint> glyph_;
};

} // namespace vorn
