#include "platform/gdi/VectorSurface.h"

#include "platform/gdi/ImageSurface.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cmath>

namespace vorn::platform {

namespace {

constexpr double kPointsPerPixel = 72.0 / ImageSurface::kScreenDpi;

cairo_surface_t* CreateDocument(const std::string& path, ImageFileFormat format, Size pixels) {
    const double width = std::max(pixels.cx, 0);
    const double height = std::max(pixels.cy, 0);
    switch (format) {
    case ImageFileFormat::Svg: {
        cairo_surface_t* svg = cairo_svg_surface_create(path.c_str(), width, height);
        cairo_svg_surface_set_document_unit(svg, CAIRO_SVG_UNIT_PX);
        return svg;
    }
    case ImageFileFormat::Eps: {
        cairo_surface_t* eps = cairo_ps_surface_create(path.c_str(), width * kPointsPerPixel,
                                                       height * kPointsPerPixel);
        cairo_ps_surface_set_eps(eps, true);
        return eps;
    }
    default:
        return cairo_pdf_surface_create(path.c_str(), width * kPointsPerPixel,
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

// Flat pieces of a smooth triangle: halved until the colours across a piece differ by at most
// 1/32 per channel (eight of 256 steps), into at most 4^3 pieces.
void FillFlatPieces(cairo_t* cr, const Rect& rect, const VectorTriangle& triangle, int depth) {
    constexpr double kMaxSpread = 1.0 / 32;
    constexpr int kMaxDepth = 3;
    if (depth < kMaxDepth && ColorSpread(triangle) > kMaxSpread) {
        const VectorVertex* c = triangle.corners;
        const VectorVertex ab = Midpoint(c[0], c[1]);
        const VectorVertex bc = Midpoint(c[1], c[2]);
        const VectorVertex ca = Midpoint(c[2], c[0]);
        for (const VectorTriangle& piece : {VectorTriangle{{c[0], ab, ca}},
                                            VectorTriangle{{ab, c[1], bc}},
                                            VectorTriangle{{ca, bc, c[2]}},
                                            VectorTriangle{{ab, bc, ca}}})
            FillFlatPieces(cr, rect, piece, depth + 1);
        return;
    }
    VectorColor mean;
    for (const VectorVertex& corner : triangle.corners) {
        mean.red += corner.color.red / 3;
        mean.green += corner.color.green / 3;
        mean.blue += corner.color.blue / 3;
        if (&corner == triangle.corners)
            cairo_move_to(cr, DeviceX(rect, corner.x), DeviceY(rect, corner.y));
        else
            cairo_line_to(cr, DeviceX(rect, corner.x), DeviceY(rect, corner.y));
    }
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, mean.red, mean.green, mean.blue);
    // Renderers antialias each piece on its own, which lets the background show through along
    // shared edges; a thin outline in the piece's colour covers those seams.
    constexpr double kSeamCover = 0.6;
    cairo_set_line_width(cr, kSeamCover);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

} // namespace

VectorSurface::VectorSurface(const std::string& path, ImageFileFormat format, Size pixels)
    : Surface(CreateDocument(path, format, pixels), DeviceKind::Vector, 32,
              ImageSurface::kScreenDpi, PixelsToUnits(format)),
      format_(format) {}

void VectorSurface::DrawScene(const VectorScene& scene, const Rect& rect) {
    cairo_t* cr = Context();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_scale(cr, UnitsPerPixel(format_), UnitsPerPixel(format_));
    const VectorColor& background = scene.Background();
    cairo_set_source_rgb(cr, background.red, background.green, background.blue);
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(cr);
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
            DrawLine(primitive.line, rect);
        else
            DrawPoint(primitive.point, rect);
        ++i;
    }
    cairo_restore(cr);
}

void VectorSurface::DrawTriangles(const std::vector<VectorPrimitive>& primitives, size_t begin,
                                  size_t end, const Rect& rect) {
    cairo_t* cr = Context();
    if (format_ == ImageFileFormat::Svg) {
        for (size_t i = begin; i < end; ++i)
            FillFlatPieces(cr, rect, primitives[i].triangle, 0);
        return;
    }
    cairo_pattern_t* mesh = cairo_pattern_create_mesh();
    for (size_t i = begin; i < end; ++i) {
        const VectorVertex* corners = primitives[i].triangle.corners;
        cairo_mesh_pattern_begin_patch(mesh);
        cairo_mesh_pattern_move_to(mesh, DeviceX(rect, corners[0].x), DeviceY(rect, corners[0].y));
        for (int k = 1; k < 3; ++k)
            cairo_mesh_pattern_line_to(mesh, DeviceX(rect, corners[k].x),
                                       DeviceY(rect, corners[k].y));
        for (int k = 0; k < 3; ++k)
            cairo_mesh_pattern_set_corner_color_rgb(mesh, k, corners[k].color.red,
                                                    corners[k].color.green, corners[k].color.blue);
        cairo_mesh_pattern_end_patch(mesh);
    }
    cairo_set_source(cr, mesh);
    cairo_paint(cr);
    cairo_pattern_destroy(mesh);
}

void VectorSurface::DrawLine(const VectorLine& line, const Rect& rect) {
    cairo_t* cr = Context();

    cairo_new_path(cr);
    for (const VectorVertex& point : line.points)
        cairo_line_to(cr, DeviceX(rect, point.x), DeviceY(rect, point.y));
    cairo_set_source_rgb(cr, line.color.red, line.color.green, line.color.blue);
    cairo_set_line_width(cr, line.width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_dash(cr, line.dashes.data(), static_cast<int>(line.dashes.size()),
                   line.dashOffset);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

void VectorSurface::DrawPoint(const VectorPoint& point, const Rect& rect) {
    cairo_t* cr = Context();
    const VectorColor& color = point.centre.color;
    cairo_new_path(cr);
    cairo_arc(cr, DeviceX(rect, point.centre.x), DeviceY(rect, point.centre.y), point.radius, 0,
              2 * M_PI);
    cairo_set_source_rgb(cr, color.red, color.green, color.blue);
    cairo_fill(cr);
}

void VectorSurface::Fail(const std::string& reason) {
    if (failure_.empty())
        failure_ = reason;
}

bool VectorSurface::Finish() {
    cairo_surface_finish(Target());
    return failure_.empty() && cairo_surface_status(Target()) == CAIRO_STATUS_SUCCESS &&
           cairo_status(Context()) == CAIRO_STATUS_SUCCESS;
}

} // namespace vorn::platform
