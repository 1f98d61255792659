/*
 * Checks how a tracer turns one grid cell and a level into line segments, which corner values make
 * a cell invalid, and what range a coordinate covers over the data. The table of single cells
 * fixes the order of segments and of their ends, not just their shape. Further tests cover NaN
 * magnitudes and the edge that two neighbouring cells share. The last argument of the tracer picks
 * the coordinate that is compared with the level.
 */
#include "contours/ContourTracer.h"

#include "contours/ContourFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using test::kNan;
using test::SimpleSurface;

struct Point2 {
    double x, y;
};

// The order of a and b matters, since the test compares each end separately. z is left out because
// the ends lie at the level itself.
struct Segment2 {
    Point2 a, b;
};

// One cell of a simple surface: c0 (0, 0), c1 (0, 1), c2 (1, 1), c3 (1, 0); z at each corner.
std::vector<double> CellGrid(double z0, double z1, double z2, double z3) {
    return {z0, z1, z3, z2}; // row-major: row 0 holds c0, c1; row 1 holds c3, c2
}

TEST(ContourTracerTest, SegmentsOfOneCell) {
    struct Case {
        std::string name;
        double z0, z1, z2, z3, level;
        std::vector<Segment2> segments;
    };
    // Crossings are taken in the edge order c0-c1, c1-c2, c3-c2, c0-c3 and paired as they come,
    // which is why both saddles give the same segments. A corner exactly on the level counts on
    // just one of its two edges: 0.5, 1, 1, 1 has a single crossing and no segment, where counting
    // both edges would give one of zero length at c0.
    const Case cases[] = {
        {"level below all corners", 1, 2, 3, 4, 0.5, {}},
        {"level above all corners", 1, 2, 3, 4, 9, {}},
        {"across c0-c1 and c3-c2", 0, 1, 1, 0, 0.5, {{{0, 0.5}, {1, 0.5}}}},
        {"across c1-c2 and c0-c3", 0, 0, 1, 1, 0.5, {{{0.5, 1}, {0.5, 0}}}},
        {"corner c1 cut off", 0, 1, 0, 0, 0.5, {{{0, 0.5}, {0.5, 1}}}},
        {"crossing at a quarter", 0, 4, 4, 0, 1, {{{0, 0.25}, {1, 0.25}}}},
        {"saddle pairs c0-c1 with c1-c2",
         1,
         0,
         1,
         0,
         0.5,
         {{{0, 0.5}, {0.5, 1}}, {{1, 0.5}, {0.5, 0}}}},
        {"inverse saddle pairs the same edges",
         0,
         1,
         0,
         1,
         0.5,
         {{{0, 0.5}, {0.5, 1}}, {{1, 0.5}, {0.5, 0}}}},
        {"c0 on the level counts on c0-c1 only", 0.5, 1, 1, 1, 0.5, {}},
        {"c0 on the level joins a crossing", 0.5, 0, 1, 1, 0.5, {{{0, 0}, {0.5, 1}}}},
        {"c1 on the level counts on c1-c2", 0, 0.5, 1, 0, 0.5, {{{0, 1}, {1, 0.5}}}},
        {"c2 on the level counts on c3-c2", 0, 0, 0.5, 1, 0.5, {{{1, 1}, {0.5, 0}}}},
        {"c3 on the level counts on c0-c3", 0, 1, 1, 0.5, 0.5, {{{0, 0.5}, {1, 0}}}},
    };
    for (const Case& c : cases) {
        const auto data = SimpleSurface(2, 2, CellGrid(c.z0, c.z1, c.z2, c.z3));
        const ContourTracer tracer(*data, vornCartesian, vornZ);
        ASSERT_TRUE(tracer.CellValid(0, 0)) << c.name;
        const CellSegments segments = tracer.Segments(0, 0, c.level);
        // Fatal on a mismatch, because the loop below indexes the expected segments up to the
        // traced count.
        ASSERT_EQ(segments.count, static_cast<int>(c.segments.size())) << c.name;
        for (int n = 0; n < segments.count; ++n) {
            const Segment2& expected = c.segments[static_cast<size_t>(n)];
            EXPECT_DOUBLE_EQ(segments.a[n].x, expected.a.x) << c.name << " segment " << n;
            EXPECT_DOUBLE_EQ(segments.a[n].y, expected.a.y) << c.name << " segment " << n;
            EXPECT_DOUBLE_EQ(segments.b[n].x, expected.b.x) << c.name << " segment " << n;
            EXPECT_DOUBLE_EQ(segments.b[n].y, expected.b.y) << c.name << " segment " << n;
            EXPECT_DOUBLE_EQ(segments.a[n].z, c.level) << c.name;
        }
    }
}

TEST(ContourTracerTest, CellsWithANonFiniteCornerAreNotValid) {
    for (const double bad : {kNan, std::numeric_limits<double>::infinity()}) {
        // The bad value is node (0, 1), in the middle column, so it is a corner of both cells.
        const auto data = SimpleSurface(2, 3, {0, bad, 0, 1, 1, 1});
        const ContourTracer tracer(*data, vornCartesian, vornZ);
        EXPECT_FALSE(tracer.CellValid(0, 0));
        EXPECT_FALSE(tracer.CellValid(0, 1));
    }
    // Here the NaN is node (1, 2), a corner of cell (0, 1) only, and cell (0, 0) stays valid.
    const auto data = SimpleSurface(2, 3, {0, 0, 0, 1, 1, kNan});
    EXPECT_TRUE(ContourTracer(*data, vornCartesian, vornZ).CellValid(0, 0));
}

// Each corner of a cell on its own, with each kind of non-finite value.
TEST(ContourTracerTest, ANonFiniteValueInAnyOneCornerMakesTheCellInvalid) {
    const double bad[] = {kNan, std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    // The same cell with four finite corners is valid, so the failures below come from the
    // replaced corner. The temporary surface lives until the whole expression ends, after
    // CellValid has run.
    EXPECT_TRUE(ContourTracer(*SimpleSurface(2, 2, CellGrid(0, 1, 2, 3)), vornCartesian, vornZ)
                    .CellValid(0, 0));
    for (int corner = 0; corner < 4; ++corner)
        for (const double value : bad) {
            // Filled anew each round, so that only one corner is bad at a time.
            double z[4] = {0, 1, 2, 3};
            z[corner] = value;
            const auto data = SimpleSurface(2, 2, CellGrid(z[0], z[1], z[2], z[3]));
            EXPECT_FALSE(ContourTracer(*data, vornCartesian, vornZ).CellValid(0, 0))
                << "corner c" << corner << " = " << value;
        }
}

TEST(ContourTracerTest, ANanMagnitudeCrossesNothing) {
    // Row by row the magnitudes are c0 = 0, c1 = NaN, c3 = 1 and c2 = 1. The NaN touches c0-c1 and
    // c1-c2, and c3-c2 is flat. The cell is still valid because its coordinates are finite.
    const auto data = SimpleSurface(2, 2, {0, 0, 0, 0}, {0, kNan, 1, 1});
    const ContourTracer tracer(*data, vornCartesian, vornMagnitude);
    ASSERT_TRUE(tracer.CellValid(0, 0));
    // Only c0-c3 (w 0 to 1) is crossed: a lone crossing makes no segment.
    EXPECT_EQ(tracer.Segments(0, 0, 0.5).count, 0);
}

TEST(ContourTracerTest, NeighbourCellsShareTheirCrossingPointsExactly) {
    // The shared edge runs from 0.3 to 0.9, so level 0.5 crosses it at one third, which a double
    // cannot hold exactly. The comparisons below are therefore exact ones: another order of
    // computation could differ in the last bit.
    const auto data = SimpleSurface(2, 3, {0, 0.3, 0.2, 1, 0.9, 0.8});
    const ContourTracer tracer(*data, vornCartesian, vornZ);
    const CellSegments left = tracer.Segments(0, 0, 0.5);
    const CellSegments right = tracer.Segments(0, 1, 0.5);
    ASSERT_EQ(left.count, 1);
    ASSERT_EQ(right.count, 1);
    // The left cell leaves through its c1-c2, the right one enters through its c0-c3: the same
    // edge at y = 1, computed from the corners in the same order.
    auto onSharedEdge = [](const CellSegments& s) { return s.a[0].y == 1.0 ? s.a[0] : s.b[0]; };
    const Vector3D leftExit = onSharedEdge(left);
    const Vector3D rightEntry = onSharedEdge(right);
    // The lambda returns b without looking at it when a is off the edge, so this checks that the
    // point really lies on y = 1.
    ASSERT_EQ(leftExit.y, 1.0);
    EXPECT_EQ(leftExit.x, rightEntry.x);
    EXPECT_EQ(leftExit.y, rightEntry.y);
    EXPECT_EQ(leftExit.z, rightEntry.z);
}

TEST(ContourTracerTest, BasisRangeOfEachCoordinate) {
    // The NaN z and the NaN magnitude are left out of their ranges, giving 1 to 5 and 10 to 50.
    // Rows give x (0 to 2) and columns give y (0 to 1).
    const auto data = SimpleSurface(3, 2, {5, kNan, 1, 2, 3, 4}, {10, 20, 30, 40, 50, kNan});
    const struct {
        int32_t basis;
        double lo, hi;
    } cases[] = {{vornZ, 1, 5}, {vornX, 0, 2}, {vornY, 0, 1}, {vornMagnitude, 10, 50}};
    for (const auto& c : cases) {
        double lo = 0;
        double hi = 0;
        ASSERT_TRUE(ContourBasisRange(*data, vornCartesian, c.basis, lo, hi)) << c.basis;
        EXPECT_EQ(lo, c.lo) << c.basis;
        EXPECT_EQ(hi, c.hi) << c.basis;
    }
    const auto empty = SimpleSurface(1, 2, {kNan, kNan});
    // Starts at a value that shows whether a failed call writes to it.
    double lo = -1;
    double hi = -1;
    EXPECT_FALSE(ContourBasisRange(*empty, vornCartesian, vornZ, lo, hi));
    EXPECT_EQ(lo, -1.0);
}

} // namespace
} // namespace vorn
