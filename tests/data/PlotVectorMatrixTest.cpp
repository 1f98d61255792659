/*
 * Checks that a matrix of 3D vectors starts out zeroed, wraps indices beyond its size and is
 * copied by value.
 */
#include "data/PlotVectorMatrix.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(PlotVectorMatrixTest, ElementsStartAtOriginAndWrap) {
    PlotVectorMatrix normals(2, 3);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            const Vector3D& v = normals.At(i, j);
            EXPECT_EQ(v.x, 0.0);
            EXPECT_EQ(v.y, 0.0);
            EXPECT_EQ(v.z, 0.0);
        }
    }
    // Row 3 wraps to 3 - 2 = 1 and column 5 to 5 - 3 = 2, so At(3, 5) below reads this element.
    // Direction 4 is the unit vector along +z.
    normals.At(1, 2) = Vector3D(4);
    EXPECT_EQ(normals.At(3, 5).z, 1.0);
}

TEST(PlotVectorMatrixTest, CopyKeepsVectors) {
    PlotVectorMatrix original(1, 2);
    original.At(0, 1) = Vector3D(1.0, 2.0, 3.0);
    const PlotVectorMatrix copy(original);
    original.At(0, 1) = Vector3D();
    EXPECT_EQ(copy.At(0, 1).y, 2.0);
}

} // namespace
} // namespace vorn
