/*
 * Checks a 3D vector of doubles: its constructors, arithmetic and finiteness test, together with
 * the classification of single doubles and a variant of the vector that carries a constraint
 * number. ExpectVector compares for exact equality, which works because the operands and results
 * used here are exactly representable in binary.
 */
#include "data/Vector3D.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vorn {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

void ExpectVector(const Vector3D& actual, double x, double y, double z) {
    EXPECT_EQ(actual.x, x);
    EXPECT_EQ(actual.y, y);
    EXPECT_EQ(actual.z, z);
}

TEST(Vector3DTest, ClassifyDoubleReadsTheBitPattern) {
    struct Case {
        double value;
        int expected;
    };
    // Class 0 covers finite values, including both zeros, the smallest subnormal and a number near
    // the top of the range. Plus infinity is 1, minus infinity 2, and NaN is 3 whatever its sign
    // and whether quiet or signalling.
    const Case cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {1.5e308, 0},
        {std::numeric_limits<double>::denorm_min(), 0},
        {infinity, 1},
        {-infinity, 2},
        {nan, 3},
        {-nan, 3},
        {std::numeric_limits<double>::signaling_NaN(), 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyDouble(c.value), c.expected) << c.value;
    }
}

TEST(Vector3DTest, DefaultIsOrigin) {
    ExpectVector(Vector3D(), 0.0, 0.0, 0.0);
}

TEST(Vector3DTest, DirectionIndexGivesAxisUnitVectors) {
    struct Case {
        int direction;
        double x, y, z;
    };
    // Each axis has two indices, the even one for its positive and the odd one for its negative
    // direction. The values 6 and -1, just outside the range, give the zero vector.
    const Case cases[] = {
        {0, 1, 0, 0}, {1, -1, 0, 0}, {2, 0, 1, 0}, {3, 0, -1, 0},
        {4, 0, 0, 1}, {5, 0, 0, -1}, {6, 0, 0, 0}, {-1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        ExpectVector(Vector3D(c.direction), c.x, c.y, c.z);
    }
}

TEST(Vector3DTest, ArithmeticReturnsNewVectorsAndLeavesOperandsAlone) {
    const Vector3D a(1.0, 2.0, 3.0);
    const Vector3D b(0.5, -4.0, 8.0);
    ExpectVector(a + b, 1.5, -2.0, 11.0);
    ExpectVector(a - b, 0.5, 6.0, -5.0);
    ExpectVector(a * 2.0, 2.0, 4.0, 6.0);
    ExpectVector(a / 4.0, 0.25, 0.5, 0.75);
    ExpectVector(-a, -1.0, -2.0, -3.0);
    ExpectVector(a, 1.0, 2.0, 3.0);
    ExpectVector(b, 0.5, -4.0, 8.0);
}

TEST(Vector3DTest, IsFiniteRejectsAnyNonFiniteCoordinate) {
    struct Case {
        Vector3D vector;
        bool finite;
    };
    const Case cases[] = {
        {{1.0, -2.0, 1e300}, true},
        {{infinity, 0.0, 0.0}, false},
        {{0.0, -infinity, 0.0}, false},
        {{0.0, 0.0, nan}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.vector.IsFinite(), c.finite)
            << c.vector.x << ", " << c.vector.y << ", " << c.vector.z;
    }
}

TEST(Vector3DTest, DivisionByZeroIsNotFinite) {
    // In IEEE arithmetic 1 / 0 is infinity and 0 / 0 is NaN, so this vector becomes one infinity
    // and two NaNs, while the origin below becomes three NaNs. Neither division throws.
    EXPECT_FALSE((Vector3D(1.0, 0.0, 0.0) / 0.0).IsFinite());
    EXPECT_FALSE((Vector3D() / 0.0).IsFinite());
}

TEST(Vector3DTest, ConstrainedCopiesVectorAndConstraint) {
    const Vector3DConstrained constrained(Vector3D(1.0, 2.0, 3.0), 2);
    ExpectVector(constrained, 1.0, 2.0, 3.0);
    EXPECT_EQ(constrained.constraint, 2);
}

} // namespace
} // namespace vorn
