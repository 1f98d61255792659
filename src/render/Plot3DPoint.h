#pragma once
// The marker a plot draws at each selected vertex of its point styles: the glyph that the plot's
// PointStyle names, or in fast drawing a single 3-pixel GL point. The plot makes one per
// point-drawing pass and drops it at the end of the pass, with the pass's context current. A pass
// places all its markers at once (DrawAt): the glyph's primitives are moved to every vertex on the
// CPU and drawn from vertex arrays in a few large draws, in vertex order, instead of one matrix
// and attribute push and one list call per vertex, which cost llvmpipe seconds on large grids.
// Stippled outlines are the exception: their pattern must run on along each outline.
#include "render/Oxil3DPoint.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vorn {

class Plot3DPoint {
public:
    // `size` in pixels. Fast sets glPointSize(3.0) and makes no glyph. A PointStyle outside the
    // known values draws solid squares.
    Plot3DPoint(bool fast, float size, int32_t pointStyle, const Plot3DViewModel& viewModel);

    // A vertex that gets a marker: where it lies in the plot box, the colour that the marker takes
    // when colours are given, and the normal that a fast point takes when normals are given.
    struct Node {
        float position[3];
        uint8_t color[4];
        float normal[3];
    };

    // Draws the marker at the local origin.
    void Draw();
    // Draws the marker at every node, in order, as Draw would after a translation to each.
    void DrawAt(const std::vector<Node>& nodes, bool colors, bool normals);

    // Null in fast mode.
    const Oxil3DPoint* Glyph() const { return glyph_.get(); }

    // The glyph of a PointStyle value.
    static std::unique_ptr<Oxil3DPoint> MakeGlyph(int32_t pointStyle, float size,
                                                  const Plot3DViewModel& viewModel);

private:
    void DrawFastPoints(const std::vector<Node>& nodes, bool colors, bool normals);
    void DrawGlyphs(const std::vector<Node>& nodes, bool colors);
    void DrawOneByOne(const std::vector<Node>& nodes, bool colors);

    std::unique_ptr<Oxil3DPoint> glyph_;
};

} // namespace vorn
