/*
 * Fills a glyph outline with the GLU tessellator and issues the extruded solid in immediate mode.
 * Contours go in as pointers to coordinates, and the callbacks gather corner points in a
 * TessellationSink that travels as the polygon's user data, so no global state is involved. The
 * triangles are usable only after the polygon has ended and the failure flag has been checked. The
 * solid draws them twice, as front and back, and takes its walls straight from the outline's
 * edges.
 */
#include "scene/GlyphTessellator.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>
#include <deque>

namespace vorn {
namespace {

using platform::GlyphOutline;
using platform::OutlinePoint;

#ifndef CALLBACK
#define CALLBACK
#endif

// Collects the tessellator's output. Vertices that the tessellator invents where contours cross
// live in a deque, whose elements never move, because GLU keeps pointers to them.
struct TessellationSink {
    std::vector<OutlinePoint> triangles;
    std::deque<std::array<double, 3>> combined;
    bool failed = false;
};

// The primitive type needs no look: with the edge flag callback registered it is GL_TRIANGLES,
// never a fan or strip that would have to be unpacked.
void CALLBACK OnBegin(GLenum, void*) {}

void CALLBACK OnEdgeFlag(GLboolean, void*) {
    // Registering this callback makes the tessellator emit independent triangles only.
}

// The vertex pointer is either one handed to gluTessVertex or one returned by OnCombine; both lead
// to three doubles. The z is dropped because the outline lies in one plane.
void CALLBACK OnVertex(void* vertex, void* user) {
    const auto* coordinates = static_cast<const double*>(vertex);
    static_cast<TessellationSink*>(user)->triangles.push_back({coordinates[0], coordinates[1]});
}

void CALLBACK OnEnd(void*) {}

// Without a combine callback GLU reports an error as soon as contours cross. The neighbours and
// weights go unused, since a vertex carries nothing but its position.
void CALLBACK OnCombine(GLdouble coordinates[3], void* [4], GLfloat[4], void** out, void* user) {
    auto& combined = static_cast<TessellationSink*>(user)->combined;
    combined.push_back({coordinates[0], coordinates[1], coordinates[2]});
    *out = combined.back().data();
}

void CALLBACK OnError(GLenum, void* user) {
    static_cast<TessellationSink*>(user)->failed = true;
}

// Owns the GLU object; copying is ruled out because two owners would delete it twice. get() is
// null when GLU could not create one.
class Tessellator {
public:
    Tessellator() : tess_(gluNewTess()) {}
    ~Tessellator() {
        if (tess_)
            gluDeleteTess(tess_);
    }
    Tessellator(const Tessellator&) = delete;
    Tessellator& operator=(const Tessellator&) = delete;
    GLUtesselator* get() const { return tess_; }

private:
    GLUtesselator* tess_;
};

using Callback = void(CALLBACK*)();

// Positive for counter-clockwise corners: (0,0), (1,0), (0,1) give 1, and swapping the last two
// gives -1.
double TwiceSignedArea(const OutlinePoint& a, const OutlinePoint& b, const OutlinePoint& c) {
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

// True when the filled side of the contours lies to the right of their direction of travel: the
// outer contours (which outweigh the holes) then run clockwise, as TrueType draws them.
bool FillsToTheRight(const GlyphOutline& outline) {
    double area = 0;
    for (std::size_t contour = 0; contour < outline.ContourCount(); ++contour) {
        const std::size_t begin = outline.ContourBegin(contour);
        const std::size_t end = outline.contourEnds[contour];
        for (std::size_t i = begin; i < end; ++i) {
            const OutlinePoint& a = outline.points[i];
            const OutlinePoint& b = outline.points[i + 1 < end ? i + 1 : begin];
            // Shoelace sum, twice the signed area: the counter-clockwise unit square adds up to 2.
            // Holes run the other way and subtract.
            area += a.x * b.y - b.x * a.y;
        }
    }
    return area < 0;
}

void EmitWalls(const GlyphOutline& outline, double depth) {
    const bool fillRight = FillsToTheRight(outline);
    glBegin(GL_QUADS);
    for (std::size_t contour = 0; contour < outline.ContourCount(); ++contour) {
        const std::size_t begin = outline.ContourBegin(contour);
        const std::size_t end = outline.contourEnds[contour];
        for (std::size_t i = begin; i < end; ++i) {
            const OutlinePoint& a = outline.points[i];
            const OutlinePoint& b = outline.points[i + 1 < end ? i + 1 : begin];
            const double dx = b.x - a.x;
            const double dy = b.y - a.y;
            const double length = std::hypot(dx, dy);
            // A repeated point, such as a last point equal to the first, has no direction, and the
            // normal would divide by zero.
            if (length == 0)
                continue;
            // The wall faces away from the filled side. Vertex order keeps it counter-clockwise
            // seen from outside.
            const double sign = fillRight ? -1.0 : 1.0;
            // The edge (0,0) to (1,0) of a counter-clockwise square has the fill above it and gets
            // the normal (0, -1, 0); with the fill on the right it gets (0, 1, 0).
            glNormal3d(sign * dy / length, -sign * dx / length, 0);
            const OutlinePoint& first = fillRight ? b : a;
            const OutlinePoint& second = fillRight ? a : b;
            glVertex3d(first.x, first.y, 0);
            glVertex3d(first.x, first.y, -depth);
            glVertex3d(second.x, second.y, -depth);
            glVertex3d(second.x, second.y, 0);
        }
    }
    glEnd();
}

} // namespace

std::vector<OutlinePoint> GlyphTessellator::Triangles(const GlyphOutline& outline) {
    TessellationSink sink;
    if (outline.ContourCount() == 0)
        return sink.triangles;
    const Tessellator tess;
    if (!tess.get())
        return sink.triangles;
    gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    // Naming the plane's normal spares GLU from estimating it from the points.
    gluTessNormal(tess.get(), 0, 0, 1);
    gluTessCallback(tess.get(), GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(OnBegin));
    gluTessCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(OnEdgeFlag));
    gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(OnVertex));
    gluTessCallback(tess.get(), GLU_TESS_END_DATA, reinterpret_cast<Callback>(OnEnd));
    gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(OnCombine));
    gluTessCallback(tess.get(), GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(OnError));

    // GLU reads the coordinates only when the polygon ends, so they must stay put until then.
    std::vector<std::array<double, 3>> vertices;
    vertices.reserve(outline.points.size());
    for (const OutlinePoint& point : outline.points)
        vertices.push_back({point.x, point.y, 0});

    gluTessBeginPolygon(tess.get(), &sink);
    for (std::size_t contour = 0; contour < outline.ContourCount(); ++contour) {
        gluTessBeginContour(tess.get());
        // The pointer goes in twice: as the position to tessellate and as the data that OnVertex
        // gets back.
        for (std::size_t i = outline.ContourBegin(contour); i < outline.contourEnds[contour]; ++i)
            gluTessVertex(tess.get(), vertices[i].data(), vertices[i].data());
        gluTessEndContour(tess.get());
    }
    gluTessEndPolygon(tess.get());

    // A failed run may have delivered some triangles already; they are discarded rather than
    // returned as a partial glyph.
    if (sink.failed || sink.triangles.size() % 3 != 0)
        return {};
    for (std::size_t i = 0; i < sink.triangles.size(); i += 3)
        if (TwiceSignedArea(sink.triangles[i], sink.triangles[i + 1], sink.triangles[i + 2]) < 0)
            std::swap(sink.triangles[i + 1], sink.triangles[i + 2]);
    return sink.triangles;
}

void GlyphTessellator::EmitSolid(const GlyphOutline& outline, double depth) {
    const std::vector<OutlinePoint> triangles = Triangles(outline);
    glBegin(GL_TRIANGLES);
    glNormal3d(0, 0, 1);
    for (const OutlinePoint& p : triangles)
        glVertex3d(p.x, p.y, 0);
    glNormal3d(0, 0, -1);
    // Corners run 2, 1, 0 so that the back is counter-clockwise seen from behind. Stepping by
    // three relies on Triangles returning whole triangles only.
    for (std::size_t i = 0; i < triangles.size(); i += 3)
        for (std::size_t k = 3; k-- > 0;)
            glVertex3d(triangles[i + k].x, triangles[i + k].y, -depth);
    glEnd();
    EmitWalls(outline, depth);
}

} // namespace vorn
