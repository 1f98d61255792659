#pragma once
// Feedback-mode capture of what glyph drawing sends through OpenGL, for the point glyph tests.
#include "scene/DIBRenderContext.h"
#include "support/FeedbackCapture.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace vorn::glyph_test {

// Half the edge of the view volume the glyphs are captured in, in plot-box units.
constexpr double kExtent = 0.1;
constexpr int kViewport = 1000;
// Glyph size in pixels: h = 25 / 500 = 0.05.
constexpr float kSize = 25.0f;
constexpr double kHalf = 0.05;
// Feedback coordinates are window coordinates: a thousandth of the view volume's edge at most
// after rounding through single precision.
constexpr double kTolerance = 1e-5;

struct Vertex {
    double x, y, z;
};

// One primitive as OpenGL's feedback mode reports it.
struct Primitive {
    enum Kind { kPoint, kLine, kPolygon } kind;
    std::vector<Vertex> vertices;
};

// Captures what a glyph sends through the pipeline, with the view volume [-0.1, 0.1]^3 mapped
// onto the viewport so that feedback coordinates convert back into the glyph's units.
class GlyphCapture {
public:
    GlyphCapture() {
        target_.SetTarget(nullptr, {0, 0, kViewport, kViewport}, {kViewport, kViewport});
        EXPECT_TRUE(target_.BeginDraw(nullptr));
        glViewport(0, 0, kViewport, kViewport);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-kExtent, kExtent, -kExtent, kExtent, -kExtent, kExtent);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    ~GlyphCapture() { target_.Unbind(nullptr); }

    // Everything `draw` issues, converted back through the default view volume; `draw` may load
    // other matrices, whose window coordinates then convert by the same rule.
    std::vector<Primitive> Capture(const std::function<void()>& draw) {
        std::vector<Primitive> primitives;
        for (const test::FeedbackPrimitive& p : test::CaptureFeedback(GL_3D, draw, 1 << 18)) {
            Primitive primitive{static_cast<Primitive::Kind>(p.kind), {}};
            for (const test::FeedbackVertex& v : p.vertices)
                primitive.vertices.push_back(ToObject(v.window));
            primitives.push_back(std::move(primitive));
        }
        return primitives;
    }

private:
    static Vertex ToObject(const double* v) {
        // Window coordinates back into the orthographic view volume (z runs into the screen).
        return {(v[0] / kViewport * 2.0 - 1.0) * kExtent, (v[1] / kViewport * 2.0 - 1.0) * kExtent,
                -(v[2] * 2.0 - 1.0) * kExtent};
    }

    DIBRenderContext target_;
};

inline double Radius(const Vertex& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The distinct vertices of all primitives, in order of first appearance.
inline std::vector<Vertex> DistinctVertices(const std::vector<Primitive>& primitives) {
    std::vector<Vertex> distinct;
    for (const Primitive& p : primitives)
        for (const Vertex& v : p.vertices)
            if (std::none_of(distinct.begin(), distinct.end(), [&](const Vertex& d) {
                    return std::abs(d.x - v.x) < kTolerance && std::abs(d.y - v.y) < kTolerance &&
                           std::abs(d.z - v.z) < kTolerance;
                }))
                distinct.push_back(v);
    return distinct;
}

inline bool Contains(const std::vector<Vertex>& vertices, Vertex expected) {
    return std::any_of(vertices.begin(), vertices.end(), [&](const Vertex& v) {
        return std::abs(v.x - expected.x) < kTolerance && std::abs(v.y - expected.y) < kTolerance &&
               std::abs(v.z - expected.z) < kTolerance;
    });
}

inline size_t CountKind(const std::vector<Primitive>& primitives, Primitive::Kind kind) {
    return static_cast<size_t>(
        std::count_if(primitives.begin(), primitives.end(),
                      [kind](const Primitive& p) { return p.kind == kind; }));
}

} // namespace vorn::glyph_test
