#include "render/Plot3DSurfaceRenderer.h"

#include "render/Plot3DPoint.h"
#include "render/PlotLineStyle.h"
#include "scene/GlAttribScope.h"
#include "scene/Plot3DViewModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>

namespace vorn {
namespace {

constexpr float kInvalid = std::numeric_limits<float>::quiet_NaN();
// Drawn normals are one tenth of the box edge long.
constexpr float kNormalLength = 0.1f;
// Fast drawing shows about this many points across each direction of the grid.
constexpr int kFastPointsAcross = 20;
// Projection indices, in the order they are drawn.
constexpr int32_t kProjectionXY = 1;
constexpr int32_t kProjectionXZ = 2;
constexpr int32_t kProjectionYZ = 3;
// How far cell fills lie behind the lines drawn over them (glPolygonOffset's factor and units).
constexpr GLfloat kFillOffsetFactor = 1.0f;
constexpr GLfloat kFillOffsetUnits = 1.0f;

bool IsValid(const Point3D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool IsZero(const Point3D& v) {
    return v.x == 0.0 && v.y == 0.0 && v.z == 0.0;
}

Point3D Difference(const Point3D& a, const Point3D& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Point3D Cross(const Point3D& a, const Point3D& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The unit vector of v; false (and v unchanged) when v has no direction.
bool Normalize(Point3D& v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    v = {v.x / length, v.y / length, v.z / length};
    return true;
}

bool IsValid(const Plot3DSurface::VertexRecord& record) {
    return !std::isnan(record.position[0]);
}

GLubyte AlphaByte(double opacity, bool truncate) {
    const double scaled = std::clamp(opacity, 0.0, 1.0) * 255.0;
    return static_cast<GLubyte>(truncate ? scaled : std::lround(scaled));
}

// Maps the data set's nodes into plot coordinates: the point in the plot's coordinate system
// through the view model's axis mapping without inversion (the scene's mirror inverts).
class NodeMapper {
public:
    NodeMapper(const Plot3DData& data, const Plot3DViewModel& viewModel, int32_t coordinateSystem)
        : data_(data), viewModel_(viewModel), coordinateSystem_(coordinateSystem) {}

    // Columns [first, first + count) of row i into out[0 .. count).
    void MapRow(int i, int first, int count, Point3D* out) const {
        for (int n = 0; n < count; ++n) {
            const Vector3D p = data_.GetPoint(i, first + n, coordinateSystem_);
            out[n] = viewModel_.ToUnitCube({p.x, p.y, p.z}, false);
        }
    }

private:
    const Plot3DData& data_;
    const Plot3DViewModel& viewModel_;
    const int32_t coordinateSystem_;
};

// The cells whose triangles touch the records of `tile`: rows [rowBegin, rowEnd) and columns
// [colBegin, colEnd) of their first corners.
struct CellRange {
    int rowBegin;
    int rowEnd;
    int colBegin;
    int colEnd;
};

CellRange CellsAround(const SurfaceTile& tile, int rows, int cols) {
    return {std::max(tile.rowFirst - 1, 0), std::min(tile.rowLast + 1, rows - 1),
            std::max(tile.colFirst - 1, 0), std::min(tile.colLast + 1, cols - 1)};
}

// Adds the unit normal of every valid triangle of the cells to its three corners through
// add(row, column, normal). Cell (i, j) is split along its diagonal (i, j)-(i+1, j+1) into the
// triangles with (i+1, j) and with (i, j+1); a triangle with an invalid or repeated corner, or
// without area, adds nothing. The cells are visited row by row, so a node sums its normals in
// the same order whatever range it is reached through.
template <class Add>
void AccumulateTriangleNormals(const NodeMapper& mapper, const CellRange& cells, Add add) {
    if (cells.rowBegin >= cells.rowEnd || cells.colBegin >= cells.colEnd)
        return;
    const int width = cells.colEnd - cells.colBegin + 1;
    std::vector<Point3D> lower(static_cast<size_t>(width));
    std::vector<Point3D> upper(static_cast<size_t>(width));
    mapper.MapRow(cells.rowBegin, cells.colBegin, width, lower.data());
    for (int i = cells.rowBegin; i < cells.rowEnd; ++i) {
        mapper.MapRow(i + 1, cells.colBegin, width, upper.data());
        for (int n = 0; n + 1 < width; ++n) {
            const int j = cells.colBegin + n;
            const Point3D& p00 = lower[n];
            const Point3D& p11 = upper[n + 1];
            if (!IsValid(p00) || !IsValid(p11))
                continue;
            const Point3D d = Difference(p11, p00);
            if (IsZero(d))
                continue;
            const Point3D& p10 = upper[n];
            if (IsValid(p10)) {
                const Point3D e = Difference(p10, p00);
                Point3D normal = Cross(e, d);
                if (!IsZero(e) && Normalize(normal)) {
                    add(i, j, normal);
                    add(i + 1, j, normal);
                    add(i + 1, j + 1, normal);
                }
            }
            const Point3D& p01 = lower[n + 1];
            if (IsValid(p01)) {
                const Point3D f = Difference(p01, p00);
                Point3D normal = Cross(d, f);
                if (!IsZero(f) && Normalize(normal)) {
                    add(i, j, normal);
                    add(i + 1, j + 1, normal);
                    add(i, j + 1, normal);
                }
            }
        }
        std::swap(lower, upper);
    }
}

// The positions of the nodes that the records of `tile` cover, row by row.
void StorePositions(const NodeMapper& mapper, const SurfaceTile& tile,
                    Plot3DSurface::VertexRecord* records) {
    const int width = static_cast<int>(tile.RecordCols());
    std::vector<Point3D> row(static_cast<size_t>(width));
    for (int i = tile.rowFirst; i <= tile.rowLast; ++i) {
        mapper.MapRow(i, tile.colFirst, width, row.data());
        Plot3DSurface::VertexRecord* out =
            records + static_cast<size_t>(i - tile.rowFirst) * static_cast<size_t>(width);
        for (int n = 0; n < width; ++n) {
            const float x = static_cast<float>(row[n].x);
            const float y = static_cast<float>(row[n].y);
            const float z = static_cast<float>(row[n].z);
            // A point beyond single precision is as unusable as an invalid one.
            const bool usable = std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
            out[n].position[0] = usable ? x : kInvalid;
            out[n].position[1] = y;
            out[n].position[2] = z;
        }
    }
}

// The colour-map colour of the colour value of every node the records of `tile` cover, with one
// alpha byte for all.
void StoreColors(const Plot3DData& data, const OxilColorMap& map, GLubyte alpha,
                 const SurfaceTile& tile, Plot3DSurface::VertexRecord* records) {
    // The colour value of a node: w when the data set has it, else z.
    const PlotDataMatrix& values = data.HasW() ? *data.W() : data.Z();
    const size_t width = tile.RecordCols();
    for (int i = tile.rowFirst; i <= tile.rowLast; ++i) {
        Plot3DSurface::VertexRecord* out = records + static_cast<size_t>(i - tile.rowFirst) * width;
        for (int j = tile.colFirst; j <= tile.colLast; ++j) {
            const OxilColor& color = map.LookupColor(values.At(i, j));
            uint8_t* rgba = out[j - tile.colFirst].color;
            rgba[0] = static_cast<uint8_t>(color.RedByte());
            rgba[1] = static_cast<uint8_t>(color.GreenByte());
            rgba[2] = static_cast<uint8_t>(color.BlueByte());
            rgba[3] = alpha;
        }
    }
}

void ClearNormals(Plot3DSurface::VertexRecord* records, size_t count) {
    for (size_t k = 0; k < count; ++k)
        std::fill_n(records[k].normal, 3, 0.0f);
}

void NormalizeNormals(Plot3DSurface::VertexRecord* records, size_t count) {
    for (size_t k = 0; k < count; ++k) {
        float* n = records[k].normal;
        Point3D v{n[0], n[1], n[2]};
        if (!Normalize(v))
            continue;
        n[0] = static_cast<float>(v.x);
        n[1] = static_cast<float>(v.y);
        n[2] = static_cast<float>(v.z);
    }
}

// Adds a normal to the records of a tile, accumulating in single precision as the vertex cache
// does; nodes outside the tile are left to the tiles that hold them.
void AddTileNormal(const SurfaceTile& tile, Plot3DSurface::VertexRecord* records, int i, int j,
                   const Point3D& n) {
    if (i < tile.rowFirst || i > tile.rowLast || j < tile.colFirst || j > tile.colLast)
        return;
    float* normal =
        records[static_cast<size_t>(i - tile.rowFirst) * tile.RecordCols() + (j - tile.colFirst)]
            .normal;
    normal[0] += static_cast<float>(n.x);
    normal[1] += static_cast<float>(n.y);
    normal[2] += static_cast<float>(n.z);
}

// The first multiple of `step` at or after `from`.
int64_t FirstMultiple(int64_t from, int64_t step) {
    return (from + step - 1) / step * step;
}

} // namespace
Plot3DSurfaceRenderer::Plot3DSurfaceRenderer(Plot3DSurface& plot, const SurfaceDrawLimits& limits)
    : plot_(plot), state_(plot.drawState_), rows_(plot.drawState_.rows),
      cols_(plot.drawState_.cols), limits_(limits) {}

void Plot3DSurfaceRenderer::Render() {
    tiled_ = !RecordsFitKept();
    if (tiled_)
        DropKeptRecords();
    else if (!(plot_.GetCacheData() && PrepareCache()))
        PrepareNormals();
    glDisable(GL_CULL_FACE);
    glShadeModel(plot_.GetFillStyle() == vornSmooth ? GL_SMOOTH : GL_FLAT);
    if (plot_.GetProjectionXY())
        DrawProjection(kProjectionXY);
    if (plot_.GetProjectionXZ())
        DrawProjection(kProjectionXZ);
    if (plot_.GetProjectionYZ())
        DrawProjection(kProjectionYZ);
    if (plot_.GetShowProjectionsOnly())
        return;
    plot_.SetProjectionIndex(0);
    DrawStyle();
}

bool Plot3DSurfaceRenderer::RecordsFitKept() const {
    const size_t count = static_cast<size_t>(rows_) * static_cast<size_t>(cols_);
    return count <= limits_.keptBytes / SurfaceDrawLimits::kRecordBytes &&
           static_cast<size_t>(cols_) + 1 <= limits_.maxSpan;
}

void Plot3DSurfaceRenderer::DropKeptRecords() {
    Plot3DSurface::StaleFlags& stale = plot_.stale_;
    plot_.vertexCache_.reset();
    plot_.normalMatrix_.reset();
    plot_.keptRecords_ = Plot3DSurface::KeptRecords{};
    stale = Plot3DSurface::StaleFlags{};
}

bool Plot3DSurfaceRenderer::PrepareCache() {
    Plot3DSurface::StaleFlags& stale = plot_.stale_;
    plot_.normalMatrix_.reset();
    stale.normalMatrix = true;
    const size_t count = static_cast<size_t>(rows_) * cols_;
    if (!plot_.vertexCache_) {
        plot_.vertexCache_.reset(new (std::nothrow) VertexRecord[count]());
        if (!plot_.vertexCache_)
            return false;
    }
    plot_.SetProjectionIndex(0);
    VertexRecord* records = plot_.vertexCache_.get();
    const NodeMapper mapper(*plot_.data_, *state_.viewModel, plot_.coordinateSystem_);
    const SurfaceTile whole = SurfaceTile::Whole(rows_, cols_);
    if (stale.vertices) {
        StorePositions(mapper, whole, records);
        stale.vertices = false;
    }
    if (stale.normals && state_.normalsNeeded) {
        ClearNormals(records, count);
        AccumulateTriangleNormals(
            mapper, CellsAround(whole, rows_, cols_),
            [&](int i, int j, const Point3D& n) { AddTileNormal(whole, records, i, j, n); });
        NormalizeNormals(records, count);
        stale.normals = false;
    }
    if (stale.colors && state_.colorMapActive) {
        StoreColors(*plot_.data_, plot_.colorMap_, AlphaByte(state_.opacity, true), whole, records);
        stale.colors = false;
    }
    return true;
}

void Plot3DSurfaceRenderer::PrepareNormals() {
    Plot3DSurface::StaleFlags& stale = plot_.stale_;
    plot_.vertexCache_.reset();
    stale.vertices = true;
    stale.colors = true;
    stale.normals = true;
    if (!state_.normalsNeeded || !stale.normalMatrix)
        return;
    std::unique_ptr<PlotVectorMatrix>& matrix = plot_.normalMatrix_;
    try {
        if (!matrix)
            matrix = std::make_unique<PlotVectorMatrix>(rows_, cols_);
        else
            std::fill_n(matrix->Data(), matrix->ElementCount(), Vector3D());
    } catch (const std::bad_alloc&) {
        // Without memory for the normal matrix the direct records are drawn tile by tile, each
        // with normals of its own.
        matrix.reset();
        return;
    }
    Vector3D* normals = matrix->Data();
    const NodeMapper mapper(*plot_.data_, *state_.viewModel, plot_.coordinateSystem_);
    const auto cols = static_cast<size_t>(cols_);
    AccumulateTriangleNormals(mapper, CellsAround(SurfaceTile::Whole(rows_, cols_), rows_, cols_),
                              [normals, cols](int i, int j, const Point3D& n) {
                                  Vector3D& sum = normals[static_cast<size_t>(i) * cols + j];
                                  sum.x += n.x;
                                  sum.y += n.y;
                                  sum.z += n.z;
                              });
    for (size_t k = 0; k < matrix->ElementCount(); ++k) {
        Point3D v{normals[k].x, normals[k].y, normals[k].z};
        // A node without a valid triangle keeps (0, 0, 0) rather than becoming NaN.
        if (Normalize(v))
            normals[k] = Vector3D(v.x, v.y, v.z);
    }
    stale.normalMatrix = false;
}

std::vector<double> Plot3DSurfaceRenderer::DirectSource() const {
    std::vector<double> source = {static_cast<double>(plot_.dataVersion_),
                                  static_cast<double>(rows_),
                                  static_cast<double>(cols_),
                                  static_cast<double>(plot_.coordinateSystem_),
                                  state_.opacity,
                                  state_.colorMapActive ? 1.0 : 0.0,
                                  state_.normalsNeeded ? 1.0 : 0.0,
                                  plot_.normalMatrix_ ? 1.0 : 0.0,
                                  plot_.vertexCache_ ? 1.0 : 0.0,
                                  plot_.colorMap_.ColorMapMinValue(),
                                  plot_.colorMap_.ColorMapRange()};
    for (int direction = 0; direction < 3; ++direction) {
        const Plot3DViewModel::AxisMapping& m = state_.viewModel->GetAxisMapping(direction);
        source.insert(source.end(),
                      {m.log ? 1.0 : 0.0, m.inverted ? 1.0 : 0.0, m.min, m.max, m.scale});
    }
    return source;
}

const Plot3DSurface::VertexRecord* Plot3DSurfaceRenderer::DirectRecords() {
    Plot3DSurface::KeptRecords& kept = plot_.keptRecords_;
    std::vector<double> source = DirectSource();
    if (kept.records && kept.source == source)
        return kept.records.get();
    // Normals come from the normal matrix or the cache; without either (no memory for them)
    // the tiles compute their own.
    if (state_.normalsNeeded && !plot_.normalMatrix_ && !plot_.vertexCache_)
        return nullptr;
    const size_t count = static_cast<size_t>(rows_) * cols_;
    if (!kept.records || kept.count != count) {
        kept = Plot3DSurface::KeptRecords{};
        kept.records.reset(new (std::nothrow) VertexRecord[count]);
        if (!kept.records)
            return nullptr;
        kept.count = count;
    }
    // Stale until built through.
    kept.source.clear();
    VertexRecord* records = kept.records.get();
    const NodeMapper mapper(*plot_.data_, *state_.viewModel, plot_.coordinateSystem_);
    const SurfaceTile whole = SurfaceTile::Whole(rows_, cols_);
    StorePositions(mapper, whole, records);
    if (state_.colorMapActive)
        StoreColors(*plot_.data_, plot_.colorMap_, AlphaByte(state_.opacity, false), whole,
                    records);
    if (state_.normalsNeeded)
        StoreNormals(records, count);
    kept.source = std::move(source);
    return records;
}

void Plot3DSurfaceRenderer::StoreNormals(VertexRecord* records, size_t count) const {
    // The vertex normal: from the normal matrix when there is one, else from the cache.
    const PlotVectorMatrix* matrix = plot_.normalMatrix_.get();
    const VertexRecord* cache = plot_.vertexCache_.get();
    for (size_t k = 0; k < count; ++k) {
        float* n = records[k].normal;
        if (matrix) {
            const Vector3D& v = matrix->Data()[k];
            n[0] = static_cast<float>(v.x);
            n[1] = static_cast<float>(v.y);
            n[2] = static_cast<float>(v.z);
        } else {
            std::copy_n(cache[k].normal, 3, n);
        }
    }
}

const Plot3DSurface::VertexRecord* Plot3DSurfaceRenderer::SurfaceRecords() {
    if (const VertexRecord* cache = plot_.vertexCache_.get())
        return cache;
    return DirectRecords();
}

bool Plot3DSurfaceRenderer::DrawsAsCached() const {
    return plot_.vertexCache_ || (tiled_ && plot_.GetCacheData());
}

const std::vector<SurfaceTile>& Plot3DSurfaceRenderer::Tiles() {
    if (tiles_.empty())
        tiles_ = PlanSurfaceTiles(rows_, cols_, std::min(limits_.tileRecords, limits_.maxSpan));
    return tiles_;
}

const Plot3DSurface::VertexRecord* Plot3DSurfaceRenderer::TileRecords(const SurfaceTile& tile) {
    try {
        tileRecords_.resize(tile.RecordCount());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    VertexRecord* records = tileRecords_.data();
    const NodeMapper mapper(*plot_.data_, *state_.viewModel, plot_.coordinateSystem_);
    StorePositions(mapper, tile, records);
    if (state_.colorMapActive)
        StoreColors(*plot_.data_, plot_.colorMap_, AlphaByte(state_.opacity, plot_.GetCacheData()),
                    tile, records);
    if (state_.normalsNeeded) {
        ClearNormals(records, tile.RecordCount());
        AccumulateTriangleNormals(
            mapper, CellsAround(tile, rows_, cols_),
            [&](int i, int j, const Point3D& n) { AddTileNormal(tile, records, i, j, n); });
        NormalizeNormals(records, tile.RecordCount());
    }
    return records;
}

template <class Draw> void Plot3DSurfaceRenderer::ForEachView(RecordSource source, Draw draw) {
    if (!tiled_) {
        const VertexRecord* records =
            source == RecordSource::kSurface ? SurfaceRecords() : DirectRecords();
        if (records) {
            draw(RecordView{records, SurfaceTile::Whole(rows_, cols_)});
            return;
        }
        // Without memory to keep the records the grid is drawn a tile at a time.
    }
    for (const SurfaceTile& tile : Tiles()) {
        const VertexRecord* records = TileRecords(tile);
        if (!records)
            return;
        draw(RecordView{records, tile});
    }
}

VertexBatch Plot3DSurfaceRenderer::Batch(VertexBatch::Shape shape, GLenum primitive,
                                         const VertexRecord* records) const {
    return VertexBatch(shape, limits_.maxSpan, limits_.maxBatchIndices,
                       [records, primitive](size_t base, const uint32_t* indices, size_t count) {
                           PointArraysAt(records + base);
                           glDrawElements(primitive, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                                          indices);
                       });
}

void Plot3DSurfaceRenderer::PointArraysAt(const VertexRecord* records) {
    constexpr GLsizei kStride = sizeof(VertexRecord);
    glVertexPointer(3, GL_FLOAT, kStride, records->position);
    glColorPointer(4, GL_UNSIGNED_BYTE, kStride, records->color);
    glNormalPointer(GL_FLOAT, kStride, records->normal);
}

void Plot3DSurfaceRenderer::BindArrays(bool colors, bool normals) {
    glEnableClientState(GL_VERTEX_ARRAY);
    arrays_.color = !colors;
    arrays_.normal = !normals;
    EnableArrays(colors, normals);
}

void Plot3DSurfaceRenderer::EnableArrays(bool colors, bool normals) {
    // Every change of the enables makes OpenGL revalidate the arrays: cell-wise drawing changes
    // them only where consecutive cells differ.
    const auto apply = [](GLenum array, bool on, bool& current) {
        if (on == current)
            return;
        current = on;
        if (on)
            glEnableClientState(array);
        else
            glDisableClientState(array);
    };
    apply(GL_COLOR_ARRAY, colors, arrays_.color);
    apply(GL_NORMAL_ARRAY, normals, arrays_.normal);
}

void Plot3DSurfaceRenderer::DrawProjection(int32_t index) {
    plot_.SetProjectionIndex(index);
    const GlMatrixScope matrix(GL_MODELVIEW);
    // Column-major: the flattened coordinate becomes 0, or 1 on an inverted axis, so that the
    // scene's mirror shows the projection on the box face at displayed coordinate 0 either way.
    GLdouble flatten[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    switch (index) {
    case kProjectionXY:
        flatten[10] = 0.0;
        flatten[14] = state_.zInverted;
        break;
    case kProjectionXZ:
        flatten[5] = 0.0;
        flatten[13] = state_.yInverted;
        break;
    case kProjectionYZ:
        flatten[0] = 0.0;
        flatten[12] = state_.xInverted;
        break;
    default:
        break;
    }
    glMultMatrixd(flatten);
    DrawStyle();
}

void Plot3DSurfaceRenderer::DrawStyle() {
    const int32_t style = plot_.GetStyle();
    if (state_.fast) {
        if (style == vornContourLine)
            DrawContourLines(true);
        else
            DrawPoints(true, true);
        return;
    }
    switch (style) {
    case vornLine:
        DrawMesh();
        break;
    case vornPoint:
        DrawPoints(false, true);
        break;
    case vornLinePoint:
        DrawMesh();
        DrawPoints(false, false);
        break;
    case vornHiddenLine:
        DrawCellOutlines(true);
        break;
    case vornSurface:
        DrawSurface();
        break;
    case vornSurfaceLine:
        DrawCellOutlines(false);
        break;
    case vornSurfaceNormal:
        DrawSurface();
        DrawNormals();
        break;
    case vornContourLine:
        DrawContourLines(false);
        break;
    case vornSurfaceContour:
        DrawSurfaceContour();
        break;
    default:
        // A loaded style outside the enumeration draws nothing.
        break;
    }
}

void Plot3DSurfaceRenderer::ApplyColor(const OxilColor& color) const {
    vorn::ApplyColor(color, state_.opacity);
}

void Plot3DSurfaceRenderer::SetupLines() const {
    const double width = PointsToPixels(plot_.GetLineWidth(), state_.dotsPerInch);
    // The view's zoom: lines thicken as the eye comes closer.
    const double scaled = state_.viewModel->ZoomFactor() * width;
    const GLushort pattern = StipplePattern(plot_.GetLineStyle());
    if (pattern != 0) {
        SetGlLineStipple(static_cast<GLint>(scaled), pattern);
    } else {
        DisableGlLineStipple();
    }
    // A width of 0 is no width OpenGL accepts: the lines keep the scene's width.
    if (scaled > 0.0)
        SetGlLineWidth(static_cast<GLfloat>(scaled));
}

void Plot3DSurfaceRenderer::DrawMesh() {
    SetupLines();
    ApplyColor(state_.lineColor);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The mesh always shows the points as they map now, also while a cache is kept.
    ForEachView(RecordSource::kDirect, [this](const RecordView& view) {
        BindArrays(state_.colorMapActive, false);
        VertexBatch strip = Batch(VertexBatch::Shape::kLineStrip, GL_LINE_STRIP, view.records);
        // A polyline through the nodes, broken at every invalid one.
        const auto visit = [&](int i, int j) {
            if (IsValid(view.At(i, j)))
                strip.Add({view.Index(i, j)});
            else
                strip.Flush();
        };
        const SurfaceTile& tile = view.tile;
        // Each row of the tile through its columns and on to the first column of the next tile;
        // each column likewise down the rows.
        for (int i = tile.rowBegin; i < tile.rowEnd; ++i) {
            for (int j = tile.colBegin; j <= tile.colLast; ++j)
                visit(i, j);
            strip.Flush();
        }
        for (int j = tile.colBegin; j < tile.colEnd; ++j) {
            for (int i = tile.rowBegin; i <= tile.rowLast; ++i)
                visit(i, j);
            strip.Flush();
        }
    });
}

void Plot3DSurfaceRenderer::DrawPoints(bool fast, bool useColorMap) {
    ApplyColor(state_.pointColor);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    SetGlLineWidth(1.0f);
    const int64_t rowStep = fast ? std::max(rows_ / kFastPointsAcross, 1)
                                 : static_cast<int64_t>(plot_.GetPointFrequency());
    const int64_t colStep = fast ? std::max(cols_ / kFastPointsAcross, 1)
                                 : static_cast<int64_t>(plot_.GetPointFrequency());
    const auto size = static_cast<float>(PointsToPixels(plot_.GetPointSize(), state_.dotsPerInch));
    Plot3DPoint glyph(fast, size, plot_.GetPointStyle(), *state_.viewModel);
    // With the cache the markers take the cached colour-map colour and normal; without it, the
    // colour-map colour only where the style asks for it.
    const bool cache = DrawsAsCached();
    const bool mapColors = state_.colorMapActive && (cache || useColorMap);
    // The markers of each tile in one placement, while its records are at hand.
    std::vector<Plot3DPoint::Node> nodes;
    ForEachView(RecordSource::kSurface, [&](const RecordView& view) {
        const SurfaceTile& tile = view.tile;
        nodes.clear();
        for (int64_t i = FirstMultiple(tile.rowBegin, rowStep); i < tile.rowEnd; i += rowStep) {
            for (int64_t j = FirstMultiple(tile.colBegin, colStep); j < tile.colEnd; j += colStep) {
                const VertexRecord& record = view.At(static_cast<int>(i), static_cast<int>(j));
                if (!IsValid(record))
                    continue;
                Plot3DPoint::Node& node = nodes.emplace_back();
                std::copy_n(record.position, 3, node.position);
                std::copy_n(record.color, 4, node.color);
                std::copy_n(record.normal, 3, node.normal);
            }
        }
        glyph.DrawAt(nodes, mapColors, cache);
    });
}

void Plot3DSurfaceRenderer::DrawSurface() {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ApplyColor(state_.fillColor);
    // Cached records carry normals whenever they are needed; direct ones are lit only when
    // lighting is on.
    const bool normals = DrawsAsCached() ? state_.normalsNeeded : state_.lighting;
    ForEachView(RecordSource::kSurface, [&](const RecordView& view) {
        BindArrays(state_.colorMapActive, normals);
        VertexBatch strip = Batch(VertexBatch::Shape::kQuadStrip, GL_QUAD_STRIP, view.records);
        // One quad strip per row pair, broken at every column with an invalid vertex.
        const SurfaceTile& tile = view.tile;
        for (int i = tile.rowBegin; i < tile.rowEnd && i + 1 < rows_; ++i) {
            for (int j = tile.colBegin; j <= tile.colLast; ++j) {
                if (IsValid(view.At(i, j)) && IsValid(view.At(i + 1, j)))
                    strip.Add({view.Index(i, j), view.Index(i + 1, j)});
                else
                    strip.Flush();
            }
            strip.Flush();
        }
    });
}

void Plot3DSurfaceRenderer::DrawNormals() {
    SetupLines();
    ApplyColor(state_.lineColor);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    std::vector<GLfloat> lines;
    const auto flush = [&lines] {
        if (!lines.empty()) {
            glVertexPointer(3, GL_FLOAT, 0, lines.data());
            glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() / 3));
        }
        lines.clear();
    };
    ForEachView(RecordSource::kDirect, [&](const RecordView& view) {
        EnableArrays(false, false);
        glEnableClientState(GL_VERTEX_ARRAY);
        const SurfaceTile& tile = view.tile;
        for (int i = tile.rowBegin; i < tile.rowEnd; ++i) {
            for (int j = tile.colBegin; j < tile.colEnd; ++j) {
                const VertexRecord& record = view.At(i, j);
                if (!IsValid(record))
                    continue;
                const float* p = record.position;
                const float* n = record.normal;
                lines.insert(lines.end(),
                             {p[0], p[1], p[2], p[0] + n[0] * kNormalLength,
                              p[1] + n[1] * kNormalLength, p[2] + n[2] * kNormalLength});
                if (lines.size() / 3 >= limits_.maxBatchIndices)
                    flush();
            }
        }
        flush();
    });
}

Plot3DContourRenderer* Plot3DSurfaceRenderer::ContourRenderer() {
    if (!contourRenderer_) {
        // A plot made without InitNew, loading or copying gets its contour model here.
        plot_.AttachContourData();
        if (ContourData* contours = plot_.GetContourModel())
            contourRenderer_.emplace(plot_, *contours);
    }
    return contourRenderer_ ? &*contourRenderer_ : nullptr;
}

void Plot3DSurfaceRenderer::DrawContourLines(bool fast) {
    if (Plot3DContourRenderer* contours = ContourRenderer())
        contours->DrawContourLines(fast);
}

bool Plot3DSurfaceRenderer::CellValid(const RecordView& view, int i, int j) {
    return IsValid(view.At(i, j)) && IsValid(view.At(i + 1, j)) && IsValid(view.At(i + 1, j + 1)) &&
           IsValid(view.At(i, j + 1));
}

void Plot3DSurfaceRenderer::DrawCellFills(const RecordView& view, bool columnsFirst) {
    VertexBatch triangles = Batch(VertexBatch::Shape::kList, GL_TRIANGLES, view.records);
    const auto fill = [&](int i, int j) {
        if (!CellValid(view, i, j))
            return;
        const size_t corners[4] = {view.Index(i, j), view.Index(i + 1, j), view.Index(i + 1, j + 1),
                                   view.Index(i, j + 1)};
        // The cell's two triangles (0, 1, 2) and (0, 2, 3), as a polygon of its four corners
        // falls into them, each ending on corner 0 so that flat shading takes that corner's
        // colour.
        triangles.Add({corners[1], corners[2], corners[0], corners[2], corners[3], corners[0]});
    };
    // The tile's own cells: those whose first corner is one of its nodes.
    const SurfaceTile& tile = view.tile;
    const int rowEnd = std::min(tile.rowEnd, rows_ - 1);
    const int colEnd = std::min(tile.colEnd, cols_ - 1);
    if (columnsFirst) {
        for (int j = tile.colBegin; j < colEnd; ++j)
            for (int i = tile.rowBegin; i < rowEnd; ++i)
                fill(i, j);
    } else {
        for (int i = tile.rowBegin; i < rowEnd; ++i)
            for (int j = tile.colBegin; j < colEnd; ++j)
                fill(i, j);
    }
    triangles.Flush();
}

void Plot3DSurfaceRenderer::DrawCellEdges(const RecordView& view) {
    // A cell that exists and has four valid corners; out-of-grid cells do not.
    const auto cell = [&](int i, int j) {
        return i >= 0 && j >= 0 && i + 1 < rows_ && j + 1 < cols_ && CellValid(view, i, j);
    };
    VertexBatch strip = Batch(VertexBatch::Shape::kLineStrip, GL_LINE_STRIP, view.records);
    // The edge between two neighbouring nodes as part of a line strip when `present`.
    const auto edge = [&](bool present, size_t from, size_t to) {
        if (!present) {
            strip.Flush();
            return;
        }
        if (strip.Empty())
            strip.Add({from});
        strip.Add({to});
    };
    // Each edge of a drawn cell once, as line strips along the runs of such edges: along the
    // rows with the columns rising, along the columns with the rows falling, as the cells'
    // outlines run around them there. A tile draws the edges that leave its own nodes.
    const SurfaceTile& tile = view.tile;
    const int colEnd = std::min(tile.colEnd, cols_ - 1);
    for (int i = tile.rowBegin; i < tile.rowEnd; ++i) {
        for (int j = tile.colBegin; j < colEnd; ++j)
            edge(cell(i - 1, j) || cell(i, j), view.Index(i, j), view.Index(i, j + 1));
        strip.Flush();
    }
    const int rowEnd = std::min(tile.rowEnd, rows_ - 1);
    for (int j = tile.colBegin; j < tile.colEnd; ++j) {
        for (int i = rowEnd - 1; i >= tile.rowBegin; --i)
            edge(cell(i, j - 1) || cell(i, j), view.Index(i + 1, j), view.Index(i, j));
        strip.Flush();
    }
}

void Plot3DSurfaceRenderer::DrawCellOutlines(bool hiddenLine) {
    SetupLines();
    // The fill lies a little behind its own outlines so that it never covers them, while the
    // fill of a nearer cell still hides the lines behind it.
    {
        const GlCapabilityScope offset(GL_POLYGON_OFFSET_FILL, true);
        glPolygonOffset(kFillOffsetFactor, kFillOffsetUnits);
        const bool shaded = !hiddenLine;
        ApplyColor(hiddenLine ? state_.plotAreaColor : state_.fillColor);
        ForEachView(RecordSource::kSurface, [&](const RecordView& view) {
            BindArrays(shaded && state_.colorMapActive, shaded && state_.lighting);
            DrawCellFills(view, true);
        });
    }
    ApplyColor(state_.lineColor);
    ForEachView(RecordSource::kSurface, [&](const RecordView& view) {
        BindArrays(hiddenLine && state_.colorMapActive, false);
        DrawCellEdges(view);
    });
}

void Plot3DSurfaceRenderer::DrawSurfaceContour() {
    Plot3DContourRenderer* contours = ContourRenderer();
    if (contours)
        contours->EnsureTraced();
    {
        const GlCapabilityScope offset(GL_POLYGON_OFFSET_FILL, true);
        glPolygonOffset(kFillOffsetFactor, kFillOffsetUnits);
        ApplyColor(state_.fillColor);
        ForEachView(RecordSource::kSurface, [&](const RecordView& view) {
            BindArrays(state_.colorMapActive, state_.lighting);
            DrawCellFills(view, false);
        });
    }
    EnableArrays(false, false);
    if (contours)
        contours->DrawCellContours();
}

} // namespace vorn
