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
    NodeMapper(const Plot3DData& data, const Plot3DViewModel& viewModel, int32_t coordinateSystem,
               int cols)
        : data_(data), viewModel_(viewModel), coordinateSystem_(coordinateSystem), cols_(cols) {}

    // Row i into out[0 .. cols).
    void MapRow(int i, Point3D* out) const {
        for (int j = 0; j < cols_; ++j) {
            const Vector3D p = data_.GetPoint(i, j, coordinateSystem_);
            out[j] = viewModel_.ToUnitCube({p.x, p.y, p.z}, false);
        }
    }

private:
    const Plot3DData& data_;
    const Plot3DViewModel& viewModel_;
    const int32_t coordinateSystem_;
    const int cols_;
};

// Adds the unit normal of every valid triangle of every cell to its three corners through
// add(node index, normal). Cell (i, j) is split along its diagonal (i, j)-(i+1, j+1) into the
// triangles with (i+1, j) and with (i, j+1); a triangle with an invalid or repeated corner, or
// without area, adds nothing.
template <class Add>
void AccumulateTriangleNormals(const NodeMapper& mapper, int rows, int cols, Add add) {
    if (rows < 2 || cols < 2)
        return;
    std::vector<Point3D> lower(static_cast<size_t>(cols));
    std::vector<Point3D> upper(static_cast<size_t>(cols));
    mapper.MapRow(0, lower.data());
    for (int i = 0; i + 1 < rows; ++i) {
        mapper.MapRow(i + 1, upper.data());
        const size_t base = static_cast<size_t>(i) * cols;
        for (int j = 0; j + 1 < cols; ++j) {
            const Point3D& p00 = lower[j];
            const Point3D& p11 = upper[j + 1];
            if (!IsValid(p00) || !IsValid(p11))
                continue;
            const Point3D d = Difference(p11, p00);
            if (IsZero(d))
                continue;
            const size_t n00 = base + j;
            const size_t n10 = n00 + cols;
            const size_t n11 = n10 + 1;
            const size_t n01 = n00 + 1;
            const Point3D& p10 = upper[j];
            if (IsValid(p10)) {
                const Point3D e = Difference(p10, p00);
                Point3D n = Cross(e, d);
                if (!IsZero(e) && Normalize(n)) {
                    add(n00, n);
                    add(n10, n);
                    add(n11, n);
                }
            }
            const Point3D& p01 = lower[j + 1];
            if (IsValid(p01)) {
                const Point3D f = Difference(p01, p00);
                Point3D n = Cross(d, f);
                if (!IsZero(f) && Normalize(n)) {
                    add(n00, n);
                    add(n11, n);
                    add(n01, n);
                }
            }
        }
        std::swap(lower, upper);
    }
}

void StorePositions(const NodeMapper& mapper, int rows, int cols,
                    Plot3DSurface::VertexRecord* records) {
    std::vector<Point3D> row(static_cast<size_t>(cols));
    for (int i = 0; i < rows; ++i) {
        mapper.MapRow(i, row.data());
        Plot3DSurface::VertexRecord* out = records + static_cast<size_t>(i) * cols;
        for (int j = 0; j < cols; ++j) {
            const float x = static_cast<float>(row[j].x);
            const float y = static_cast<float>(row[j].y);
            const float z = static_cast<float>(row[j].z);
            // A point beyond single precision is as unusable as an invalid one.
            const bool usable = std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
            out[j].position[0] = usable ? x : kInvalid;
            out[j].position[1] = y;
            out[j].position[2] = z;
        }
    }
}

// The colour-map colour of every node's colour value, with one alpha byte for all.
void StoreColors(const Plot3DData& data, const OxilColorMap& map, GLubyte alpha, int rows, int cols,
                 Plot3DSurface::VertexRecord* records) {
    // The colour value of a node: w when the data set has it, else z.
    const PlotDataMatrix& values = data.HasW() ? *data.W() : data.Z();
    for (int i = 0; i < rows; ++i) {
        Plot3DSurface::VertexRecord* out = records + static_cast<size_t>(i) * cols;
        for (int j = 0; j < cols; ++j) {
            const OxilColor& color = map.LookupColor(values.At(i, j));
            out[j].color[0] = static_cast<uint8_t>(color.RedByte());
            out[j].color[1] = static_cast<uint8_t>(color.GreenByte());
            out[j].color[2] = static_cast<uint8_t>(color.BlueByte());
            out[j].color[3] = alpha;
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

} // namespace

Plot3DSurfaceRenderer::Plot3DSurfaceRenderer(Plot3DSurface& plot)
    : plot_(plot), state_(plot.drawState_), rows_(plot.drawState_.rows),
      cols_(plot.drawState_.cols) {}

void Plot3DSurfaceRenderer::Render() {
    if (!(plot_.GetCacheData() && PrepareCache()))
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
    const NodeMapper mapper(*plot_.data_, *state_.viewModel, plot_.coordinateSystem_, cols_);
    if (stale.vertices) {
        StorePositions(mapper, rows_, cols_, records);
        stale.vertices = false;
    }
    if (stale.normals && state_.normalsNeeded) {
        ClearNormals(records, count);
        AccumulateTriangleNormals(mapper, rows_, cols_, [records](size_t k, const Point3D& n) {
            float* normal = records[k].normal;
            normal[0] += static_cast<float>(n.x);
            normal[1] += static_cast<float>(n.y);
            normal[2] += static_cast<float>(n.z);
        });
        NormalizeNormals(records, count);
        stale.normals = false;
    }
    if (stale.colors && state_.colorMapActive) {
        StoreColors(*plot_.data_, plot_.colorMap_, AlphaByte(state_.opacity, true), rows_, cols_,
                    records);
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
        // Without memory for normals the vertices are lit along (1, 1, 1).
        matrix.reset();
        return;
    }
    Vector3D* normals = matrix->Data();
    const NodeMapper mapper(*plot_.data_, *state_.viewModel, plot_.coordinateSystem_, cols_);
    AccumulateTriangleNormals(mapper, rows_, cols_, [normals](size_t k, const Point3D& n) {
        normals[k].x += n.x;
        normals[k].y += n.y;
        normals[k].z += n.z;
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
    const NodeMapper mapper(*plot_.data_, *state_.viewModel, plot_.coordinateSystem_, cols_);
    StorePositions(mapper, rows_, cols_, records);
    if (state_.colorMapActive)
        StoreColors(*plot_.data_, plot_.colorMap_, AlphaByte(state_.opacity, false), rows_, cols_,
                    records);
    if (state_.normalsNeeded)
        StoreNormals(records, count);
    kept.source = std::move(source);
    return records;
}

void Plot3DSurfaceRenderer::StoreNormals(VertexRecord* records, size_t count) const {
    // The vertex normal: from the normal matrix when there is one, else from the cache, else
    // (1, 1, 1).
    const PlotVectorMatrix* matrix = plot_.normalMatrix_.get();
    const VertexRecord* cache = plot_.vertexCache_.get();
    for (size_t k = 0; k < count; ++k) {
        float* n = records[k].normal;
        if (matrix) {
            const Vector3D& v = matrix->Data()[k];
            n[0] = static_cast<float>(v.x);
            n[1] = static_cast<float>(v.y);
            n[2] = static_cast<float>(v.z);
        } else if (cache) {
            std::copy_n(cache[k].normal, 3, n);
        } else {
            std::fill_n(n, 3, 1.0f);
        }
    }
}

const Plot3DSurface::VertexRecord* Plot3DSurfaceRenderer::SurfaceRecords() {
    if (const VertexRecord* cache = plot_.vertexCache_.get())
        return cache;
    return DirectRecords();
}

void Plot3DSurfaceRenderer::BindRecords(const VertexRecord* records, bool colors, bool normals) {
    constexpr GLsizei kStride = sizeof(VertexRecord);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, kStride, records->position);
    glColorPointer(4, GL_UNSIGNED_BYTE, kStride, records->color);
    glNormalPointer(GL_FLOAT, kStride, records->normal);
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
    const VertexRecord* records = DirectRecords();
    if (!records)
        return;
    BindRecords(records, state_.colorMapActive, false);
    const auto flush = [this] {
        if (indices_.size() >= 2)
            glDrawElements(GL_LINE_STRIP, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT,
                           indices_.data());
        indices_.clear();
    };
    // The polyline of `count` nodes from `first`, `step` apart; an invalid point ends it.
    const auto polyline = [&](GLuint first, GLuint step, int count) {
        for (int n = 0; n < count; ++n) {
            const GLuint k = first + static_cast<GLuint>(n) * step;
            if (IsValid(records[k]))
                indices_.push_back(k);
            else
                flush();
        }
        flush();
    };
    const auto cols = static_cast<GLuint>(cols_);
    for (int i = 0; i < rows_; ++i)
        polyline(static_cast<GLuint>(i) * cols, 1, cols_);
    for (int j = 0; j < cols_; ++j)
        polyline(static_cast<GLuint>(j), cols, rows_);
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
    const VertexRecord* cache = plot_.vertexCache_.get();
    const VertexRecord* records = cache ? cache : DirectRecords();
    if (!records)
        return;
    const bool mapColors = state_.colorMapActive && (cache || useColorMap);
    std::vector<Plot3DPoint::Node> nodes;
    for (int64_t i = 0; i < rows_; i += rowStep) {
        for (int64_t j = 0; j < cols_; j += colStep) {
            const VertexRecord& record = records[i * cols_ + j];
            if (!IsValid(record))
                continue;
            Plot3DPoint::Node& node = nodes.emplace_back();
            std::copy_n(record.position, 3, node.position);
            std::copy_n(record.color, 4, node.color);
            std::copy_n(record.normal, 3, node.normal);
        }
    }
    glyph.DrawAt(nodes, mapColors, cache != nullptr);
}

void Plot3DSurfaceRenderer::DrawSurface() {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ApplyColor(state_.fillColor);
    const VertexRecord* records = SurfaceRecords();
    if (!records)
        return;
    // Cached records carry normals whenever they are needed; direct ones are lit only when
    // lighting is on.
    const bool normals = plot_.vertexCache_ ? state_.normalsNeeded : state_.lighting;
    BindRecords(records, state_.colorMapActive, normals);
    const auto flush = [this] {
        if (indices_.size() >= 4)
            glDrawElements(GL_QUAD_STRIP, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT,
                           indices_.data());
        indices_.clear();
    };
    // One quad strip per row pair, broken at every column with an invalid vertex.
    for (int i = 0; i + 1 < rows_; ++i) {
        for (int j = 0; j < cols_; ++j) {
            const GLuint lower = static_cast<GLuint>(i) * cols_ + j;
            const GLuint upper = lower + cols_;
            if (IsValid(records[lower]) && IsValid(records[upper])) {
                indices_.push_back(lower);
                indices_.push_back(upper);
            } else {
                flush();
            }
        }
        flush();
    }
}

void Plot3DSurfaceRenderer::DrawNormals() {
    SetupLines();
    ApplyColor(state_.lineColor);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const VertexRecord* records = DirectRecords();
    if (!records)
        return;
    std::vector<GLfloat> lines;
    lines.reserve(static_cast<size_t>(rows_) * cols_ * 6);
    for (size_t k = 0; k < static_cast<size_t>(rows_) * cols_; ++k) {
        const VertexRecord& record = records[k];
        if (!IsValid(record))
            continue;
        const float* p = record.position;
        const float* n = record.normal;
        lines.insert(lines.end(), {p[0], p[1], p[2], p[0] + n[0] * kNormalLength,
                                   p[1] + n[1] * kNormalLength, p[2] + n[2] * kNormalLength});
    }
    if (lines.empty())
        return;
    EnableArrays(false, false);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, lines.data());
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() / 3));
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

void Plot3DSurfaceRenderer::FlushIndices(GLenum primitive) {
    if (!indices_.empty())
        glDrawElements(primitive, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT,
                       indices_.data());
    indices_.clear();
}

void Plot3DSurfaceRenderer::AppendCellFill(GLuint k) {
    const GLuint corners[4] = {k, k + static_cast<GLuint>(cols_),
                               k + static_cast<GLuint>(cols_) + 1, k + 1};
    // The cell's two triangles (0, 1, 2) and (0, 2, 3), as a polygon of its four corners falls
    // into them, each ending on corner 0 so that flat shading takes that corner's colour.
    indices_.insert(indices_.end(),
                    {corners[1], corners[2], corners[0], corners[2], corners[3], corners[0]});
    if (indices_.size() >= kBatchIndices)
        FlushIndices(GL_TRIANGLES);
}

bool Plot3DSurfaceRenderer::CellValid(const VertexRecord* records, GLuint k) const {
    const auto cols = static_cast<GLuint>(cols_);
    return IsValid(records[k]) && IsValid(records[k + cols]) && IsValid(records[k + cols + 1]) &&
           IsValid(records[k + 1]);
}

void Plot3DSurfaceRenderer::DrawCellFills(const VertexRecord* records, bool columnsFirst) {
    const int outer = columnsFirst ? cols_ - 1 : rows_ - 1;
    const int inner = columnsFirst ? rows_ - 1 : cols_ - 1;
    for (int a = 0; a < outer; ++a) {
        for (int b = 0; b < inner; ++b) {
            const int i = columnsFirst ? b : a;
            const int j = columnsFirst ? a : b;
            const GLuint k = static_cast<GLuint>(i) * cols_ + j;
            if (CellValid(records, k))
                AppendCellFill(k);
        }
    }
    FlushIndices(GL_TRIANGLES);
}

void Plot3DSurfaceRenderer::DrawCellEdges(const VertexRecord* records) {
    const auto cols = static_cast<GLuint>(cols_);
    // A cell that exists and has four valid corners; out-of-grid cells do not.
    const auto cell = [&](int i, int j) {
        return i >= 0 && j >= 0 && i + 1 < rows_ && j + 1 < cols_ &&
               CellValid(records, static_cast<GLuint>(i) * cols + j);
    };
    // The edges along one grid line as line strips, one per run of edges that belong to a drawn
    // cell: edge n (from node first + n x step to the next) is drawn when present(n).
    const auto strips = [this](int64_t first, int64_t step, int edges, auto present) {
        for (int n = 0; n < edges; ++n) {
            if (present(n)) {
                if (indices_.empty())
                    indices_.push_back(static_cast<GLuint>(first + n * step));
                indices_.push_back(static_cast<GLuint>(first + (n + 1) * step));
            } else {
                FlushIndices(GL_LINE_STRIP);
            }
        }
        FlushIndices(GL_LINE_STRIP);
    };
    // Each edge of a drawn cell once: along the rows with the columns rising, along the columns
    // with the rows falling, as the cells' outlines run around them there.
    for (int i = 0; i < rows_; ++i)
        strips(int64_t{i} * cols_, 1, cols_ - 1,
               [&](int j) { return cell(i - 1, j) || cell(i, j); });
    for (int j = 0; j < cols_; ++j)
        strips(int64_t{rows_ - 1} * cols_ + j, -int64_t{cols_}, rows_ - 1, [&](int n) {
            const int i = rows_ - 2 - n;
            return cell(i, j - 1) || cell(i, j);
        });
}

void Plot3DSurfaceRenderer::DrawCellOutlines(bool hiddenLine) {
    const VertexRecord* records = SurfaceRecords();
    if (!records)
        return;
    SetupLines();
    BindRecords(records, false, false);
    // The fill lies a little behind its own outlines so that it never covers them, while the
    // fill of a nearer cell still hides the lines behind it.
    {
        const GlCapabilityScope offset(GL_POLYGON_OFFSET_FILL, true);
        glPolygonOffset(kFillOffsetFactor, kFillOffsetUnits);
        const bool shaded = !hiddenLine;
        EnableArrays(shaded && state_.colorMapActive, shaded && state_.lighting);
        ApplyColor(hiddenLine ? state_.plotAreaColor : state_.fillColor);
        DrawCellFills(records, true);
    }
    EnableArrays(hiddenLine && state_.colorMapActive, false);
    ApplyColor(state_.lineColor);
    DrawCellEdges(records);
}

void Plot3DSurfaceRenderer::DrawSurfaceContour() {
    Plot3DContourRenderer* contours = ContourRenderer();
    if (contours)
        contours->EnsureTraced();
    const VertexRecord* records = SurfaceRecords();
    if (!records)
        return;
    BindRecords(records, false, false);
    {
        const GlCapabilityScope offset(GL_POLYGON_OFFSET_FILL, true);
        glPolygonOffset(kFillOffsetFactor, kFillOffsetUnits);
        EnableArrays(state_.colorMapActive, state_.lighting);
        ApplyColor(state_.fillColor);
        DrawCellFills(records, false);
    }
    EnableArrays(false, false);
    if (contours)
        contours->DrawCellContours();
}

} // namespace vorn
