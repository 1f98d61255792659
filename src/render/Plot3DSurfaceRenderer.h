#pragma once
// One draw of one plot: prepares the vertex cache or the normal matrix, then draws the plot's
// style once per projection and once for the plot itself, from contiguous vertex records through
// OpenGL vertex arrays. DrawPlot makes one after the plot has refreshed its draw state and drops
// it when the draw ends; the records it builds for that draw go with it.
#include "plots/Plot3DSurface.h"
#include "render/Plot3DContourRenderer.h"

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
    // vornHiddenLine (plot-area fill, colour-mapped outlines) and vornSurfaceLine
    // (colour-mapped, lit fill, plain outlines): every valid cell's fill in one batched pass,
    // then every outline edge in one batched pass over it.
    void DrawCellOutlines(bool hiddenLine);
    // The triangles of every valid cell, columns outer (else rows outer), in bounded batches.
    void DrawCellFills(const VertexRecord* records, bool columnsFirst);
    // Every edge of a valid cell once, as GL_LINES in bounded batches.
    void DrawCellEdges(const VertexRecord* records);
    // Adds the two triangles of the cell whose first corner is node k to the batch.
    void AppendCellFill(GLuint k);
    // Draws the batch of indices as `primitive` and empties it.
    void FlushIndices(GLenum primitive);
    // Whether the four corners of the cell whose first corner is node k are valid.
    bool CellValid(const VertexRecord* records, GLuint k) const;
    void DrawNormals();
    // The contour styles, through the plot's contour model.
    void DrawContourLines(bool fast);
    void DrawSurfaceContour();
    // The contour drawing of this draw, made on first use; null for a plot whose contour model
    // is not one.
    Plot3DContourRenderer* ContourRenderer();

    void SetupLines() const;
    void ApplyColor(const OxilColor& color) const;

    // The records computed from the data set as it maps now: positions, colour-map colours when
    // the map is active, vertex normals when normals are needed. Kept in the plot and built
    // again only when DirectSource differs from what they were built from; null without memory.
    const VertexRecord* DirectRecords();
    // Everything the direct records are computed from besides the view: the plot's data
    // version, the grid, the settings and the axis mappings.
    std::vector<double> DirectSource() const;
    void StoreNormals(VertexRecord* records, size_t count) const;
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
    std::optional<Plot3DContourRenderer> contourRenderer_;
    // Indices per batched draw: large grids go to OpenGL in pieces of this bound.
    static constexpr size_t kBatchIndices = 6 * 16384;
    // Index runs for glDrawElements, reused by every strip and batch of the draw.
    std::vector<GLuint> indices_;
    // The colour and normal array enables as this draw last set them.
    struct {
        bool color = false;
        bool normal = false;
    } arrays_;
};

} // namespace vorn
