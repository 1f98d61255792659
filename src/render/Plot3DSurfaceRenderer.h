#pragma once
// One draw of one plot: prepares the vertex cache or the normal matrix, then draws the plot's
// style once per projection and once for the plot itself, from contiguous vertex records through
// OpenGL vertex arrays. A grid whose records would take more than the kept budget keeps none and
// is drawn tile by tile from records computed for each pass. DrawPlot makes one after the plot
// has refreshed its draw state and drops it when the draw ends; the records it builds for that
// draw go with it.
#include "plots/Plot3DSurface.h"
#include "render/Plot3DContourRenderer.h"
#include "render/SurfaceTile.h"
#include "render/VertexBatch.h"

#include <GL/gl.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace vorn {

class Plot3DSurfaceRenderer {
public:
    explicit Plot3DSurfaceRenderer(Plot3DSurface& plot, const SurfaceDrawLimits& limits = {});

    // Everything after the draw state: arrays, shading, projections, the plot.
    void Render();

private:
    using VertexRecord = Plot3DSurface::VertexRecord;

    // The records a pass reads for one tile: `records` holds the record of node
    // (tile.rowFirst, tile.colFirst), rows of tile.RecordCols() records each.
    struct RecordView {
        const VertexRecord* records;
        SurfaceTile tile;

        size_t Index(int i, int j) const {
            return static_cast<size_t>(i - tile.rowFirst) * tile.RecordCols() +
                   static_cast<size_t>(j - tile.colFirst);
        }
        const VertexRecord& At(int i, int j) const { return records[Index(i, j)]; }
    };
    // Which kept records a pass draws from: the surface's (the cache when there is one) or
    // the direct ones (the points as they map now).
    enum class RecordSource { kSurface, kDirect };

    // Whether the grid's records stay within the kept budget and a row within a batch's reach.
    bool RecordsFitKept() const;
    // Lets go of every kept record array of the plot: a tiled grid keeps none.
    void DropKeptRecords();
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
    // The triangles of the view's valid cells, columns outer (else rows outer).
    void DrawCellFills(const RecordView& view, bool columnsFirst);
    // Every edge of a valid cell once, as line strips.
    void DrawCellEdges(const RecordView& view);
    // Whether the four corners of cell (i, j) are valid.
    static bool CellValid(const RecordView& view, int i, int j);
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
    // Whether the records drawn from stand for the vertex cache: the cache itself, or the tiles
    // of a grid too large to keep one.
    bool DrawsAsCached() const;
    // The tiles of a grid drawn without kept records, planned on first use.
    const std::vector<SurfaceTile>& Tiles();
    // The records of one tile as the data maps now, normals and colours as the draw needs
    // them, in a buffer the next tile reuses; null without memory.
    const VertexRecord* TileRecords(const SurfaceTile& tile);
    // Calls draw(view) with the kept records of the whole grid when they are kept, else once
    // per tile.
    template <class Draw> void ForEachView(RecordSource source, Draw draw);
    // A batch that draws `primitive` from `records`, pointing the arrays at each batch's base.
    VertexBatch Batch(VertexBatch::Shape shape, GLenum primitive,
                      const VertexRecord* records) const;
    static void PointArraysAt(const VertexRecord* records);
    // Enables the vertex array, and the colour and normal arrays as asked.
    void BindArrays(bool colors, bool normals);
    // Enables or disables the colour and normal arrays where they differ from now.
    void EnableArrays(bool colors, bool normals);

    Plot3DSurface& plot_;
    const Plot3DSurface::DrawState& state_;
    const int rows_;
    const int cols_;
    const SurfaceDrawLimits limits_;
    std::optional<Plot3DContourRenderer> contourRenderer_;
    // Whether this draw goes tile by tile.
    bool tiled_ = false;
    std::vector<SurfaceTile> tiles_;
    std::vector<VertexRecord> tileRecords_;
    // The colour and normal array enables as this draw last set them.
    struct {
        bool color = false;
        bool normal = false;
    } arrays_;
};

} // namespace vorn
