/*
 * Checks the storage order, index wrapping, size limits and copy and move behaviour of Matrix3D,
 * which is a two-dimensional grid in these tests. NumberedGrid gives each element a value that
 * reveals its row and column, so a misplaced read shows in the result.
 */
#include "data/Matrix3D.h"

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace vorn {
namespace {

// A rows x cols grid whose element (i, j) holds 10 * i + j.
Matrix3D<double> NumberedGrid(int rows, int cols) {
    Matrix3D<double> grid(rows, cols);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            grid.At(i, j) = 10.0 * i + j;
        }
    }
    return grid;
}

TEST(Matrix3DTest, StoresRowMajor) {
    const Matrix3D<double> grid = NumberedGrid(2, 3);
    ASSERT_EQ(grid.ElementCount(), 6u);
    const double expected[] = {0, 1, 2, 10, 11, 12};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(grid.Data()[k], expected[k]) << k;
    }
}

TEST(Matrix3DTest, DoublesStartAtZero) {
    const Matrix3D<double> grid(3, 4);
    for (std::size_t k = 0; k < grid.ElementCount(); ++k) {
        EXPECT_EQ(grid.Data()[k], 0.0);
    }
}

// Both indices are reduced modulo the grid size. In a 2 x 3 grid, (1, 4) reads column 1 and gives
// 11, while (-3, -4) becomes row 1, column 2 and gives 12.
TEST(Matrix3DTest, AtWrapsRowsAndColumns) {
    struct Case {
        int rows, cols, i, j;
        double expected;
    };
    const Case cases[] = {
        {3, 1, 5, 0, 20}, // a 3 x 1 grid read at row 5 gives row 2
        {3, 1, 3, 7, 0},
        {2, 3, 1, 4, 11},
        {2, 3, 4, 6, 0},
        {2, 3, 1, 2, 12},
        {3, 1, -1, 0, 20}, // negative indices wrap from the end instead of
                           // reading before the array
        {2, 3, -3, -4, 12},
    };
    for (const Case& c : cases) {
        const Matrix3D<double> grid = NumberedGrid(c.rows, c.cols);
        EXPECT_EQ(grid.At(c.i, c.j), c.expected)
            << c.rows << "x" << c.cols << " at (" << c.i << ", " << c.j << ")";
    }
}

// With no rows or no columns there is nothing to wrap to, so even index 0 throws.
TEST(Matrix3DTest, EmptyGridHasNoElementToRead) {
    const Matrix3D<double> empty;
    EXPECT_EQ(empty.Rows(), 0);
    EXPECT_EQ(empty.ElementCount(), 0u);
    EXPECT_THROW(empty.At(0, 0), std::out_of_range);
    const Matrix3D<double> noColumns(4, 0);
    EXPECT_THROW(noColumns.At(1, 0), std::out_of_range);
}

// One negative dimension is enough to fail, in the way a failed allocation does.
TEST(Matrix3DTest, NegativeSizeFailsAsAllocation) {
    EXPECT_THROW(Matrix3D<double>(-1, 3), std::bad_alloc);
    EXPECT_THROW(Matrix3D<double>(2, -3), std::bad_alloc);
}

TEST(Matrix3DTest, CopyIsDeep) {
    Matrix3D<double> original = NumberedGrid(2, 2);
    Matrix3D<double> copy(original);
    Matrix3D<double> assigned;
    assigned = original;
    // Changed after both copies exist, so shared storage would show as -1 below.
    original.At(1, 1) = -1.0;
    EXPECT_EQ(copy.At(1, 1), 11.0);
    EXPECT_EQ(assigned.At(1, 1), 11.0);
    EXPECT_EQ(assigned.Rows(), 2);
    EXPECT_EQ(assigned.Cols(), 2);
}

TEST(Matrix3DTest, MoveLeavesSourceEmpty) {
    Matrix3D<double> source = NumberedGrid(2, 3);
    const Matrix3D<double> target(std::move(source));
    EXPECT_EQ(target.At(1, 2), 12.0);
    // A moved-from grid must report no elements, so that reading it throws instead of touching
    // storage it gave away.
    EXPECT_EQ(source.ElementCount(), 0u);
    EXPECT_THROW(source.At(0, 0), std::out_of_range);
}

} // namespace
} // namespace vorn
