#include "data/PlotDataMatrix.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>

namespace vorn {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double largest = 1.7976931348623157e308;

PlotDataMatrix Grid(int rows, int cols, std::initializer_list<double> values) {
    PlotDataMatrix grid(rows, cols);
    int k = 0;
    for (const double value : values) {
        grid.Data()[k++] = value;
    }
    return grid;
}

struct Range {
    double min;
    double max;
};

Range RangeOf(const PlotDataMatrix& grid, int rowLimit = -1, int colLimit = -1) {
    Range range{};
    grid.GetRange(range.min, range.max, rowLimit, colLimit);
    return range;
}

TEST(PlotDataMatrixTest, RangeSkipsNonFiniteValues) {
    const PlotDataMatrix grid = Grid(2, 3, {nan, 4.0, -infinity, 2.5, infinity, -1.0});
    const Range range = RangeOf(grid);
    EXPECT_EQ(range.min, -1.0);
    EXPECT_EQ(range.max, 4.0);
}

TEST(PlotDataMatrixTest, RangeWithoutFiniteValuesReportsMinAboveMax) {
    for (const PlotDataMatrix& grid : {Grid(1, 2, {nan, infinity}), PlotDataMatrix()}) {
        const Range range = RangeOf(grid);
        EXPECT_EQ(range.min, largest);
        EXPECT_EQ(range.max, -largest);
    }
}

TEST(PlotDataMatrixTest, RangeLimitsSelectTheTopLeftBlock) {
    // 1  2  3
    // 4  5  6
    // 7  8  9
    const PlotDataMatrix grid = Grid(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    struct Case {
        int rowLimit, colLimit;
        double min, max;
    };
    const Case cases[] = {
        {-1, -1, 1, 9},
        {2, 2, 1, 5},
        {1, -1, 1, 3},
        {-1, 1, 1, 7},
        {3, 2, 1, 8},
        {5, 9, 1, 9}, // limits beyond the grid cover it once
        {0, 3, largest, -largest},
    };
    for (const Case& c : cases) {
        const Range range = RangeOf(grid, c.rowLimit, c.colLimit);
        EXPECT_EQ(range.min, c.min) << c.rowLimit << ", " << c.colLimit;
        EXPECT_EQ(range.max, c.max) << c.rowLimit << ", " << c.colLimit;
    }
}

TEST(PlotDataMatrixTest, RangeIsCachedUntilMarkedStale) {
    PlotDataMatrix grid = Grid(1, 3, {1, 2, 3});
    EXPECT_EQ(RangeOf(grid).max, 3.0);
    grid.At(0, 2) = 30.0;
    EXPECT_EQ(RangeOf(grid).max, 3.0);
    grid.MarkStale();
    EXPECT_EQ(RangeOf(grid).max, 30.0);
}

TEST(PlotDataMatrixTest, CopyKeepsCachedRangeWithoutRecomputing) {
    const PlotDataMatrix original = Grid(1, 2, {5, 7});
    ASSERT_EQ(RangeOf(original).max, 7.0);
    PlotDataMatrix copy(original);
    copy.At(0, 1) = 70.0;
    EXPECT_EQ(RangeOf(copy).max, 7.0);
    copy.MarkStale();
    EXPECT_EQ(RangeOf(copy).max, 70.0);
}

TEST(PlotDataMatrixTest, OtherLimitsRecomputeTheCachedRange) {
    const PlotDataMatrix grid = Grid(2, 2, {1, 2, 3, 4});
    EXPECT_EQ(RangeOf(grid, 1, 1).max, 1.0);
    EXPECT_EQ(RangeOf(grid).max, 4.0);
    EXPECT_EQ(RangeOf(grid, 2, 2).max, 4.0);
}

} // namespace
} // namespace vorn
