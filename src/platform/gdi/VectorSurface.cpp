#include "platform/gdi/VectorSurface.h"

#include "platform/gdi/CairoFileStream.h"
#include "platform/gdi/ImageSurface.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>

namespace vorn::platform {

namespace {

constexpr double kPointsPerPixel = 72.0 / ImageSurface::kScreenDpi;

std::unique_ptr<AtomicFileWriter> BeginFile(const std::string& path) {
    std::optional<AtomicFileWriter> file = AtomicFileWriter::Begin(path);
    return file ? std::make_unique<AtomicFileWriter>(std::move(*file)) : nullptr;
}

// A document writing into `file`, or a surface in the error state without one.
cairo_surface_t* CreateDocument(AtomicFileWriter* file, ImageFileFormat format, Size pixels) {
    if (!file)
        return cairo_image_surface_create(CAIRO_FORMAT_INVALID, 0, 0);
    const double width = std::max(pixels.cx, 0);
    const double height = std::max(pixels.cy, 0);
    switch (format) {
    case ImageFileFormat::Svg: {
        cairo_surface_t* svg =
            cairo_svg_surface_create_for_stream(WriteToAtomicFile, file, width, height);
        cairo_svg_surface_set_document_unit(svg, CAIRO_SVG_UNIT_PX);
        return svg;
    }
    case ImageFileFormat::Eps: {
        cairo_surface_t* eps = cairo_ps_surface_create_for_stream(
            WriteToAtomicFile, file, width * kPointsPerPixel, height * kPointsPerPixel);
        cairo_ps_surface_set_eps(eps, true);
        return eps;
    }
    default:
        return cairo_pdf_surface_create_for_stream(WriteToAtomicFile, file, width * kPointsPerPixel,
                                                   height * kPointsPerPixel);
    }
}

double UnitsPerPixel(ImageFileFormat format) {
    return format == ImageFileFormat::Svg ? 1.0 : kPointsPerPixel;
}

cairo_matrix_t PixelsToUnits(ImageFileFormat format) {
    const double scale = UnitsPerPixel(format);
    return {scale, 0, 0, scale, 0, 0};
}

// Scene coordinates (y up from the viewport's bottom) to device pixels of rect.
double DeviceX(const Rect& rect, double x) {
    return rect.left + x;
}
double DeviceY(const Rect& rect, double y) {
    return rect.bottom - y;
}

double ColorSpread(const VectorTriangle& triangle) {
    double spread = 0;
    const VectorColor& a = triangle.corners[0].color;
    for (const VectorVertex& corner : triangle.corners) {
        spread = std::max({spread, std::abs(corner.color.red - a.red),
                           std::abs(corner.color.green - a.green),
                           std::abs(corner.color.blue - a.blue)});
    }
    return spread;
}

VectorVertex Midpoint(const VectorVertex& a, const VectorVertex& b) {
    return {(a.x + b.x) / 2,
            (a.y + b.y) / 2,
            {(a.color.red + b.color.red) / 2, (a.color.green + b.color.green) / 2,
             (a.color.blue + b.color.blue) / 2}};
}

// Colours that differ by at most 1/64 per channel (four of 256 steps) across a triangle are
// drawn as one flat colour, and so are triangles whose sides are at most four pixels long (the
// cells of fine meshes), whose shading hardly shows at the size drawn.
constexpr double kFlatSpread = 1.0 / 64;
constexpr double kFlatSide = 4;
// Smooth triangles are halved at most this often when drawn as flat pieces: 4^4 pieces.
constexpr int kMaxPieceDepth = 4;

double LongestSide(const VectorTriangle& triangle) {
    double longest = 0;
    for (int i = 0; i < 3; ++i) {
        const VectorVertex& a = triangle.corners[i];
        const VectorVertex& b = triangle.corners[(i + 1) % 3];
        longest = std::max(longest, std::hypot(a.x - b.x, a.y - b.y));
    }
    return longest;
}

// How often a triangle is halved to come out in flat pieces; each halving halves the colour
// spread and the sides.
int PieceDepth(const VectorTriangle& triangle) {
    int depth = 0;
    double spread = ColorSpread(triangle);
    double side = LongestSide(triangle);
    for (; spread > kFlatSpread && side > kFlatSide && depth < kMaxPieceDepth; ++depth) {
        spread /= 2;
        side /= 2;
    }
    return depth;
}

// Bit i: the triangle's edge from corner i to the next is shared with another triangle.
using SharedEdges = unsigned;
constexpr SharedEdges kAllEdgesShared = 7;

// An edge's end points, in a fixed order, at 1/1024 pixel.
struct EdgeKey {
    int64_t a;
    int64_t b;
    bool operator==(const EdgeKey&) const = default;
};

struct EdgeKeyHash {
    size_t operator()(const EdgeKey& key) const {
        return std::hash<int64_t>()(key.a) ^ (std::hash<int64_t>()(key.b) * 0x9E3779B97F4A7C15u);
    }
};

int64_t PointKey(const VectorVertex& vertex) {
    const auto x = static_cast<int64_t>(std::llround(vertex.x * 1024));
    const auto y = static_cast<int64_t>(std::llround(vertex.y * 1024));
    return (x << 32) ^ (y & 0xFFFFFFFF);
}

EdgeKey KeyOf(const VectorTriangle& triangle, int edge) {
    const int64_t a = PointKey(triangle.corners[edge]);
    const int64_t b = PointKey(triangle.corners[(edge + 1) % 3]);
    return {std::min(a, b), std::max(a, b)};
}

// Which edges of each triangle of the run another triangle of the run shares.
std::vector<SharedEdges> FindSharedEdges(const std::vector<VectorPrimitive>& primitives,
                                         size_t begin, size_t end) {
    std::unordered_map<EdgeKey, int, EdgeKeyHash> uses;
    uses.reserve((end - begin) * 3);
    for (size_t i = begin; i < end; ++i)
        for (int edge = 0; edge < 3; ++edge)
            ++uses[KeyOf(primitives[i].triangle, edge)];
    std::vector<SharedEdges> shared(end - begin, 0);
    for (size_t i = begin; i < end; ++i)
        for (int edge = 0; edge < 3; ++edge)
            if (uses[KeyOf(primitives[i].triangle, edge)] > 1)
                shared[i - begin] |= 1u << edge;
    return shared;
}

// Renderers antialias each piece on its own, which lets what lies behind show through along
// the edges that pieces share; a thin line in the piece's colour along those edges covers the
// seams, and outer edges stay where they are.
void FillFlat(cairo_t* cr, const Rect& rect, const VectorTriangle& triangle, SharedEdges shared,
              double opacity) {
    constexpr double kSeamCover = 0.6;
    VectorColor mean;
    for (const VectorVertex& corner : triangle.corners) {
        mean.red += corner.color.red / 3;
        mean.green += corner.color.green / 3;
        mean.blue += corner.color.blue / 3;
        cairo_line_to(cr, DeviceX(rect, corner.x), DeviceY(rect, corner.y));
    }
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, mean.red, mean.green, mean.blue, opacity);
    cairo_set_line_width(cr, kSeamCover);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Translucent pieces would show the covering lines as darker seams of their own.
    if (opacity < 1)
        shared = 0;
    if (shared == kAllEdgesShared) {
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
        return;
    }
    cairo_fill(cr);
    if (shared == 0)
        return;
    for (int edge = 0; edge < 3; ++edge) {
        if (!(shared & (1u << edge)))
            continue;
        const VectorVertex& a = triangle.corners[edge];
        const VectorVertex& b = triangle.corners[(edge + 1) % 3];
        cairo_move_to(cr, DeviceX(rect, a.x), DeviceY(rect, a.y));
        cairo_line_to(cr, DeviceX(rect, b.x), DeviceY(rect, b.y));
    }
    cairo_stroke(cr);
}

// Flat pieces of a smooth triangle, halved until each is flat enough or the depth is reached.
// The edges between pieces are shared; the pieces' outer edges share what the triangle's do.
void FillFlatPieces(cairo_t* cr, const Rect& rect, const VectorTriangle& triangle,
                    SharedEdges shared, int depth, double opacity) {
    if (depth <= 0) {
        FillFlat(cr, rect, triangle, shared, opacity);
        return;
    }
    const VectorVertex* c = triangle.corners;
    const VectorVertex ab = Midpoint(c[0], c[1]);
    const VectorVertex bc = Midpoint(c[1], c[2]);
    const VectorVertex ca = Midpoint(c[2], c[0]);
    FillFlatPieces(cr, rect, {{c[0], ab, ca}}, (shared & 5u) | 2u, depth - 1, opacity);
    FillFlatPieces(cr, rect, {{ab, c[1], bc}}, (shared & 3u) | 4u, depth - 1, opacity);
    FillFlatPieces(cr, rect, {{ca, bc, c[2]}}, (shared & 6u) | 1u, depth - 1, opacity);
    FillFlatPieces(cr, rect, {{ab, bc, ca}}, kAllEdgesShared, depth - 1, opacity);
}

// Smooth triangles as one shading mesh, painted when the mesh is flushed.
class ShadingMesh {
public:
    explicit ShadingMesh(cairo_t* cr) : cr_(cr) {}
    ~ShadingMesh() { Flush(); }
    ShadingMesh(const ShadingMesh&) = delete;
    ShadingMesh& operator=(const ShadingMesh&) = delete;

    void Add(const Rect& rect, const VectorTriangle& triangle, double opacity) {
        if (!mesh_)
            mesh_ = cairo_pattern_create_mesh();
        const VectorVertex* corners = triangle.corners;
        cairo_mesh_pattern_begin_patch(mesh_);
        cairo_mesh_pattern_move_to(mesh_, DeviceX(rect, corners[0].x), DeviceY(rect, corners[0].y));
        for (int k = 1; k < 3; ++k)
            cairo_mesh_pattern_line_to(mesh_, DeviceX(rect, corners[k].x),
                                       DeviceY(rect, corners[k].y));
        for (int k = 0; k < 3; ++k)
            cairo_mesh_pattern_set_corner_color_rgba(mesh_, k, corners[k].color.red,
                                                     corners[k].color.green, corners[k].color.blue,
                                                     opacity);
        cairo_mesh_pattern_end_patch(mesh_);
    }

    void Flush() {
        if (!mesh_)
            return;
        cairo_set_source(cr_, mesh_);
        cairo_paint(cr_);
        cairo_pattern_destroy(mesh_);
        mesh_ = nullptr;
    }

private:
    cairo_t* cr_;
    cairo_pattern_t* mesh_ = nullptr;
};

} // namespace

VectorSurface::VectorSurface(const std::string& path, ImageFileFormat format, Size pixels)
    : VectorSurface(BeginFile(path), format, pixels) {}

VectorSurface::VectorSurface(std::unique_ptr<AtomicFileWriter> file, ImageFileFormat format,
                             Size pixels)
    : Surface(CreateDocument(file.get(), format, pixels), DeviceKind::Vector, 32,
              ImageSurface::kScreenDpi, PixelsToUnits(format)),
      file_(std::move(file)), format_(format) {}

VectorSurface::~VectorSurface() {
    Finish();
}

void VectorSurface::DrawScene(const VectorScene& scene, const Rect& rect) {
    cairo_t* cr = Context();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_scale(cr, UnitsPerPixel(format_), UnitsPerPixel(format_));
    const VectorColor& background = scene.Background();
    cairo_set_source_rgb(cr, background.red, background.green, background.blue);
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(cr);
    cairo_new_path(cr);
    const std::vector<VectorPrimitive>& primitives = scene.Primitives();
    for (size_t i = 0; i < primitives.size();) {
        const VectorPrimitive& primitive = primitives[i];
        if (primitive.kind == VectorPrimitive::Kind::Triangle) {
            // A run of triangles between lines and points is one shading.
            size_t end = i + 1;
            while (end < primitives.size() &&
                   primitives[end].kind == VectorPrimitive::Kind::Triangle)
                ++end;
            DrawTriangles(primitives, i, end, rect);
            i = end;
            continue;
        }
        if (primitive.kind == VectorPrimitive::Kind::Line)
            DrawLine(primitive.line, rect, Opacity(primitive));
        else
            DrawPoint(primitive.point, rect, Opacity(primitive));
        ++i;
    }
    cairo_restore(cr);
}

// A run of triangles is drawn whichever way takes less room in the file: flat pieces (a few
// bytes each in a compressed page) or one shading mesh (about 80 bytes a triangle, which Cairo
// does not compress, and a kilobyte for the mesh). SVG has no shading meshes and always gets the
// pieces.
void VectorSurface::DrawTriangles(const std::vector<VectorPrimitive>& primitives, size_t begin,
                                  size_t end, const Rect& rect) {
    constexpr double kBytesPerPiece = 8;
    constexpr double kBytesPerMeshTriangle = 80;
    constexpr double kBytesPerMesh = 1000;
    cairo_t* cr = Context();
    double pieces = 0;
    for (size_t i = begin; i < end; ++i)
        pieces += std::pow(4.0, PieceDepth(primitives[i].triangle));
    const double meshBytes =
        kBytesPerMesh + kBytesPerMeshTriangle * static_cast<double>(end - begin);
    if (format_ == ImageFileFormat::Svg || pieces * kBytesPerPiece <= meshBytes) {
        const std::vector<SharedEdges> shared = FindSharedEdges(primitives, begin, end);
        for (size_t i = begin; i < end; ++i)
            FillFlatPieces(cr, rect, primitives[i].triangle, shared[i - begin],
                           PieceDepth(primitives[i].triangle), Opacity(primitives[i]));
        return;
    }
    ShadingMesh mesh(cr);
    for (size_t i = begin; i < end; ++i)
        mesh.Add(rect, primitives[i].triangle, Opacity(primitives[i]));
}

double VectorSurface::Opacity(const VectorPrimitive& primitive) const {
    return format_ == ImageFileFormat::Eps ? 1.0 : primitive.opacity;
}

void VectorSurface::DrawLine(const VectorLine& line, const Rect& rect, double opacity) {
    cairo_t* cr = Context();

    cairo_new_path(cr);
    for (const VectorVertex& point : line.points)
        cairo_line_to(cr, DeviceX(rect, point.x), DeviceY(rect, point.y));
    cairo_set_source_rgba(cr, line.color.red, line.color.green, line.color.blue, opacity);
    cairo_set_line_width(cr, line.width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_dash(cr, line.dashes.data(), static_cast<int>(line.dashes.size()), line.dashOffset);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

void VectorSurface::DrawPoint(const VectorPoint& point, const Rect& rect, double opacity) {
    cairo_t* cr = Context();
    const VectorColor& color = point.centre.color;
    cairo_new_path(cr);
    cairo_arc(cr, DeviceX(rect, point.centre.x), DeviceY(rect, point.centre.y), point.radius, 0,
              2 * M_PI);
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, opacity);
    cairo_fill(cr);
}

void VectorSurface::Fail(const std::string& reason) {
    if (failure_.empty())
        failure_ = reason;
}

bool VectorSurface::Finish() {
    if (std::exchange(finished_, true))
        return written_;
    cairo_surface_finish(Target());
    // A document that failed leaves the file at the path as it was.
    written_ = failure_.empty() && cairo_surface_status(Target()) == CAIRO_STATUS_SUCCESS &&
               cairo_status(Context()) == CAIRO_STATUS_SUCCESS && file_ && file_->Commit();
    file_.reset();
    return written_;
}

} // namespace vorn::platform
