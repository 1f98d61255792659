/*
 * Checks that glyph outlines are turned into triangles that cover the ink and leave holes open.
 * The triangles come as a flat list of points, three to a triangle, wound counter-clockwise. Their
 * summed area is compared with the area computed straight from the contours, and single points are
 * tested for being covered.
 */
#include "scene/GlyphTessellator.h"

#include <cmath>
#include <gtest/gtest.h>

namespace vorn {
namespace {

using platform::GlyphOutline;
using platform::OutlinePoint;

double TwiceArea(const OutlinePoint& a, const OutlinePoint& b, const OutlinePoint& c) {
    // The cross product of two edges: positive when a, b, c turn counter-clockwise, zero when they
    // lie on one line. For (0, 0), (1, 0), (0, 1) it is 1, twice the area of one half.
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

// The area the non-zero rule fills: outer contours minus holes, since they wind oppositely.
double FilledArea(const GlyphOutline& outline) {
    double area = 0;
    for (std::size_t contour = 0; contour < outline.ContourCount(); ++contour) {
        const std::size_t begin = outline.ContourBegin(contour);
        // The end is one past the contour's last point, so the loop below excludes it.
        const std::size_t end = outline.contourEnds[contour];
        for (std::size_t i = begin; i < end; ++i) {
            const OutlinePoint& a = outline.points[i];
            // The last point joins back to the first, closing the contour.
            const OutlinePoint& b = outline.points[i + 1 < end ? i + 1 : begin];
            area += a.x * b.y - b.x * a.y;
        }
    }
    // The sign depends on which way the outer contours wind, so it is dropped at the end. Taking
    // it per contour would add the holes instead of subtracting them.
    return std::abs(area) / 2;
}

bool Covered(const std::vector<OutlinePoint>& triangles, const OutlinePoint& p) {
    for (std::size_t i = 0; i < triangles.size(); i += 3) {
        const OutlinePoint& a = triangles[i];
        const OutlinePoint& b = triangles[i + 1];
        const OutlinePoint& c = triangles[i + 2];
        // The point must lie left of or on all three edges. This works for counter-clockwise
        // triangles, and points on an edge count as covered.
        if (TwiceArea(a, b, p) >= 0 && TwiceArea(b, c, p) >= 0 && TwiceArea(c, a, p) >= 0)
            return true;
    }
    return false;
}

class GlyphTessellatorTest : public testing::Test {
protected:
    void SetUp() override {
        face = platform::FontFace::Open("DejaVu Sans", false, false);
        ASSERT_NE(face, nullptr);
    }
    std::unique_ptr<platform::FontFace> face;
};

TEST_F(GlyphTessellatorTest, TrianglesFillExactlyTheInkCounterClockwise) {
    for (const char32_t character : {U'o', U'B', U'8', U'l', U'%', U'@'}) {
        SCOPED_TRACE(static_cast<char>(character));
        const auto outline = face->Outline(character);
        ASSERT_TRUE(outline.has_value());
        const std::vector<OutlinePoint> triangles = GlyphTessellator::Triangles(*outline);
        ASSERT_FALSE(triangles.empty());
        ASSERT_EQ(triangles.size() % 3, 0u);
        double area = 0;
        for (std::size_t i = 0; i < triangles.size(); i += 3) {
            const double twice = TwiceArea(triangles[i], triangles[i + 1], triangles[i + 2]);
            // Zero is allowed, so a triangle may collapse to a line, but none may be wound
            // clockwise.
            EXPECT_GE(twice, 0);
            area += twice / 2;
        }
        // A filled hole or a missing piece would change the sum.
        EXPECT_NEAR(area, FilledArea(*outline), 1e-9);
    }
}

TEST_F(GlyphTessellatorTest, HoleOfOStaysOpen) {
    const auto o = face->Outline(U'o');
    ASSERT_TRUE(o.has_value());
    const std::vector<OutlinePoint> triangles = GlyphTessellator::Triangles(*o);
    const double middleY = o->blackBoxBottom + o->blackBoxHeight / 2;
    const OutlinePoint centre{o->blackBoxLeft + o->blackBoxWidth / 2, middleY};
    // Just inside the left edge at mid-height, within the stroke of the letter.
    const OutlinePoint ring{o->blackBoxLeft + 0.02, middleY};
    EXPECT_FALSE(Covered(triangles, centre));
    EXPECT_TRUE(Covered(triangles, ring));
}

TEST_F(GlyphTessellatorTest, BlankGlyphHasNoTriangles) {
    const auto space = face->Outline(U' ');
    // A space does have an outline record, but one without ink, so the result is empty rather than
    // an error.
    ASSERT_TRUE(space.has_value());
    EXPECT_TRUE(GlyphTessellator::Triangles(*space).empty());
}

} // namespace
} // namespace vorn
