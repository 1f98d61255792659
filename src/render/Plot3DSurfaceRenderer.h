#pragma once
// One draw of one plot: prepares the vertex cache or the normal matrix, then draws the plot's
// style once per projection and once for the plot itself, from contiguous vertex records through
// OpenGL vertex arrays. Plot3DSurface::Draw makes one after refreshing its draw state and drops
// it when the draw ends; the records it builds for that draw go with it.
#include "render/Plot3DContourRenderer.h"
#include "render/Plot3DSurface.h"

#include <GL/gl.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace vorn {

class Plot3DSurfaceRenderer {
public:
    explicit Plot3DSurfaceRenderer(Plot3DSurface& plot);

    // Everything after the draw state: arrays, shading, projections, the plot.
    void Render();

private:
    using VertexRecord = Plot3DSurface::VertexRecord;

    // The persistent cache of CacheData: allocated when missing, stale parts rebuilt. False
    // when it cannot be allocated.
    bool PrepareCache();
    // Without the cache: drops it and rebuilds the normal matrix when needed and stale.
    void PrepareNormals();
    void DrawProjection(int32_t index);
    void DrawStyle();

    void DrawMesh();
    void DrawPoints(bool fast, bool useColorMap);
    void DrawSurface();
    // The start of the cell-wise stencil styles: the stencil test on and cleared, the plot's line
    // attributes, the surface records bound without colour and normal arrays. Null (and nothing
    // changed) without records.
    const VertexRecord* BeginCellStencil();
    // The corners of cell (i, j) in the order cells are drawn: (i, j), (i+1, j), (i+1, j+1),
    // (i, j+1). The first is also the cell's index.
    std::array<GLuint, 4> CellCorners(int i, int j) const;
    static bool CellValid(const VertexRecord* records, const std::array<GLuint, 4>& corners);
    // The cell-wise stencil technique of vornHiddenLine (plot-area fill, colour-mapped outlines)
    // and of vornSurfaceLine (colour-mapped, lit fill, plain outlines).
    void DrawCellOutlines(bool hiddenLine);
    void DrawCell(const GLuint* corners, GLenum primitive, const OxilColor& color, bool useColorMap,
                  bool useNormals);
    void DrawNormals();
    // The contour styles, through the plot's contour model.
    void DrawContourLines(bool fast);
    void DrawSurfaceContour();
    // The contour drawing of this draw, made on first use; null for a plot whose contour model
    // is not one.
    Plot3DContourRenderer* ContourRenderer();

    void SetupLines() const;
    void ApplyColor(const OxilColor& color) const;

    // The records computed afresh in this draw: positions, colour-map colours when the map is
    // active, vertex normals when normals are needed. Built on first use; null without memory.
    const VertexRecord* DirectRecords();
    // What surfaces and cells are drawn from: the cache when there is one, else DirectRecords.
    const VertexRecord* SurfaceRecords();
    // Points the client arrays at `records` and enables the colour and normal arrays as asked.
    void BindRecords(const VertexRecord* records, bool colors, bool normals);
    // Enables or disables the colour and normal arrays where they differ from now.
    void EnableArrays(bool colors, bool normals);

    Plot3DSurface& plot_;
    const Plot3DSurface::DrawState& state_;
    const int rows_;
    const int cols_;
    std::unique_ptr<VertexRecord[]> direct_;
    bool directBuilt_ = false;
    std::optional<Plot3DContourRenderer> contourRenderer_;
    // Index runs for glDrawElements, reused by every strip of the draw.
    std::vector<GLuint> indices_;
    // The colour and normal array enables as this draw last set them.
    struct {
        bool color = false;
        bool normal = false;
    } arrays_;
};

} // namespace vorn
