/*
 * Checks how PlotDataMatrix fills itself from script arrays and caller-owned views, and how it
 * finds and caches the range of its finite values. Reading has to turn arrays with arbitrary steps
 * into row-major grids, and may deliver the range along with the values. The range is kept until
 * MarkStale is called or other limits are asked for, so several tests change an element and ask
 * twice. RangeOf wraps the query for them, with -1 meaning no limit.
 */
#include "data/PlotDataMatrix.h"

#include "platform/automation/Variant.h"

#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace vorn {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double largest = 1.7976931348623157e308;

// Stores the values through a running index, which fills row after row. There must be no more
// values than rows * cols.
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
    // The first element is NaN, so a search that started from it would never find a smaller or
    // larger value.
    const PlotDataMatrix grid = Grid(2, 3, {nan, 4.0, -infinity, 2.5, infinity, -1.0});
    const Range range = RangeOf(grid);
    EXPECT_EQ(range.min, -1.0);
    EXPECT_EQ(range.max, 4.0);
}

// Rows longer than the four values the range compares side by side, with the extremes and the
// values to skip in every position.
TEST(PlotDataMatrixTest, RangeSkipsNonFiniteValuesInLongRows) {
    // Nine columns are two groups of four and one left over. The minimum moves through positions 0
    // to 8 of the first row while the maximum moves from 17 down to 9, the second row, so both
    // pass through the groups and the remainder.
    for (int at = 0; at < 9; ++at) {
        PlotDataMatrix grid(2, 9);
        for (int k = 0; k < 18; ++k)
            grid.Data()[k] = k % 3 == 0 ? nan : (k % 3 == 1 ? infinity : 0.5);
        grid.Data()[at] = -3.0;
        grid.Data()[17 - at] = 8.0;
        const Range range = RangeOf(grid);
        EXPECT_EQ(range.min, -3.0) << at;
        EXPECT_EQ(range.max, 8.0) << at;
    }
}

// A script's array (first index fastest) of any number type, or of variants, reaches the grid
// with element (i, j) in row i, column j, over more rows and columns than one tile of the copy.
TEST(PlotDataMatrixTest, ReadMatrixPutsElementIJInRowIColumnJ) {
    using platform::SafeArray;
    using platform::Variant;
    constexpr int kRows = 130;
    constexpr int kCols = 70;
    // The results stay within 0 to 99, which each tested type, down to the unsigned byte, holds
    // exactly. Both ends occur: (0, 0) gives 0 and (0, 33) gives 99.
    const auto value = [](int i, int j) { return (i * 7 + j * 3) % 100; };
    // Stores element (i, j) at j * 130 + i, the first index fastest, and leaves the conversion to
    // the element type to the setter.
    const auto fill = [&](platform::VarType type, auto set) {
        auto array = SafeArray::Create(type, {{kRows, 0}, {kCols, 0}});
        for (int j = 0; j < kCols; ++j)
            for (int i = 0; i < kRows; ++i)
                set(*array, static_cast<size_t>(j) * kRows + i, value(i, j));
        return Variant::Array(array);
    };
    // The argument is used for its type alone; decltype does not evaluate it, so the inner lambda
    // need not capture it.
    const auto as = [](auto tag) {
        return [](SafeArray& a, size_t k, int v) {
            a.Elements<decltype(tag)>()[k] = static_cast<decltype(tag)>(v);
        };
    };
    const std::pair<std::string, Variant> cases[] = {
        {"double", fill(platform::VT_R8, as(double{}))},
        {"float", fill(platform::VT_R4, as(float{}))},
        {"int32", fill(platform::VT_I4, as(int32_t{}))},
        {"int16", fill(platform::VT_I2, as(int16_t{}))},
        {"uint8", fill(platform::VT_UI1, as(uint8_t{}))},
        {"variant", fill(platform::VT_VARIANT,
                         [](SafeArray& a, size_t k, int v) { a.Variants()[k] = Variant::I4(v); })},
    };
    for (const auto& [name, variant] : cases) {
        const PlotDataMatrix grid = PlotDataMatrix::ReadMatrix(variant);
        ASSERT_EQ(grid.Rows(), kRows) << name;
        ASSERT_EQ(grid.Cols(), kCols) << name;
        // Counts the mismatches so that a wrong copy gives one failure per type and not up to
        // 9100.
        int wrong = 0;
        for (int i = 0; i < kRows; ++i)
            for (int j = 0; j < kCols; ++j)
                wrong += grid.At(i, j) == value(i, j) ? 0 : 1;
        EXPECT_EQ(wrong, 0) << name;
        const Range range = RangeOf(grid);
        EXPECT_EQ(range.min, 0.0) << name;
        EXPECT_EQ(range.max, 99.0) << name;
    }
}

// A view of a caller's memory with any steps (rows one after the other, columns one after the
// other, every other element, backwards) reads the same grid as an ordinary array of the same
// values, and the range read along with the values equals the range computed afterwards, with
// infinities and NaN among the values.
TEST(PlotDataMatrixTest, ReadMatrixOfAViewMatchesTheOrdinaryArray) {
    using platform::SafeArray;
    using platform::Variant;
    constexpr int kRows = 70;
    constexpr int kCols = 90;
    // k numbers the elements row by row, and the first matching condition wins. Neither extreme is
    // displaced by a special value: k = 0 gives -400 and k = 999 gives 599.
    const auto value = [](int i, int j) {
        const int k = i * kCols + j;
        return k % 97 == 5   ? nan
               : k % 89 == 3 ? -infinity
               : k % 83 == 1 ? infinity
                             : (k % 1000) - 400.0;
    };
    auto ordinary = SafeArray::Create(platform::VT_R8, {{kRows, 0}, {kCols, 0}});
    for (int i = 0; i < kRows; ++i)
        for (int j = 0; j < kCols; ++j)
            ordinary->Elements<double>()[static_cast<size_t>(j) * kRows + i] = value(i, j);
    const PlotDataMatrix expected = PlotDataMatrix::ReadMatrix(Variant::Array(ordinary));

    // Room for every element two apart in both directions.
    std::vector<double> memory(static_cast<size_t>(kRows) * kCols * 4, 12345.0);
    // Describes where element (i, j) lies: first + i * rowStep + j * colStep. Each layout must
    // stay within the 25200 doubles of memory; "every other" reaches 69 * 360 + 89 * 2 = 25018,
    // and "backwards" starts at 6299 and ends at 0.
    struct Layout {
        std::string name;
        ptrdiff_t first; // offset of element (0, 0), in doubles
        ptrdiff_t rowStep;
        ptrdiff_t colStep;
    };
    const Layout layouts[] = {
        {"rows", 0, kCols, 1},
        {"columns", 0, 1, kRows},
        {"every other", 0, 2 * kCols * 2, 2},
        {"backwards", static_cast<ptrdiff_t>(kRows) * kCols - 1, -kCols, -1},
    };
    for (const Layout& layout : layouts) {
        for (int i = 0; i < kRows; ++i)
            for (int j = 0; j < kCols; ++j)
                memory[layout.first + i * layout.rowStep + j * layout.colStep] = value(i, j);
        const auto* base = reinterpret_cast<const std::byte*>(memory.data() + layout.first);
        // View takes its steps in bytes, so the offsets in doubles are multiplied by 8. The base
        // is the address of element (0, 0), which for negative steps is the highest one used.
        const std::vector<ptrdiff_t> steps = {layout.rowStep * 8, layout.colStep * 8};
        PlotDataMatrix grid = PlotDataMatrix::ReadMatrix(Variant::Array(
            SafeArray::View(platform::VT_R8, {{kRows, 0}, {kCols, 0}}, base, steps)));
        ASSERT_EQ(grid.Rows(), kRows) << layout.name;
        ASSERT_EQ(grid.Cols(), kCols) << layout.name;
        // Compares bytes because the grids contain NaN, which == would report as different.
        EXPECT_EQ(0, std::memcmp(grid.Data(), expected.Data(), grid.ElementCount() * 8))
            << layout.name;
        const Range read = RangeOf(grid);
        // Discards the range that came with the values, so that the next call has to compute it
        // from the grid.
        grid.MarkStale();
        const Range computed = RangeOf(grid);
        EXPECT_EQ(read.min, computed.min) << layout.name;
        EXPECT_EQ(read.max, computed.max) << layout.name;
        EXPECT_EQ(read.min, -400.0) << layout.name;
        EXPECT_EQ(read.max, 599.0) << layout.name;
    }
}

// A view that something keeps stops referring to the caller's memory once detached or copied.
TEST(PlotDataMatrixTest, ADetachedOrCopiedViewKeepsItsValues) {
    using platform::SafeArray;
    std::vector<int32_t> memory = {1, 2, 3, 4, 5, 6};
    const auto* base = reinterpret_cast<const std::byte*>(memory.data());
    // Two rows of three, stored row after row.
    auto detached = SafeArray::View(platform::VT_I4, {{2, 0}, {3, 0}}, base, {12, 4});
    auto copied = SafeArray::View(platform::VT_I4, {{2, 0}, {3, 0}}, base, {12, 4});
    detached->Detach();
    const SafeArray copy(*copied);
    // Overwritten after the detach and the copy, so an array that still referred to this memory
    // would show zeros.
    std::fill(memory.begin(), memory.end(), 0);
    // Detaching and copying also rearrange the values: the rows 1 2 3 and 4 5 6 become the columns
    // 1 4, 2 5 and 3 6.
    const std::vector<int32_t> firstIndexFastest = {1, 4, 2, 5, 3, 6};
    for (const SafeArray* array : {static_cast<const SafeArray*>(detached.get()), &copy}) {
        EXPECT_FALSE(array->IsView());
        const auto elements = array->Elements<int32_t>();
        EXPECT_EQ(std::vector<int32_t>(elements.begin(), elements.end()), firstIndexFastest);
    }
    // Copying a view leaves the source as it was, so this one still depends on the caller's
    // memory.
    EXPECT_TRUE(copied->IsView());
}

TEST(PlotDataMatrixTest, RangeWithoutFiniteValuesReportsMinAboveMax) {
    // A grid with nothing finite and a grid with no elements give the same answer, which a caller
    // can recognise by min being above max.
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
    // A limit counts rows or columns from the top left, so 2, 2 covers 1, 2, 4 and 5. Zero is a
    // real limit that selects nothing, unlike -1. The grid is shared by the cases, so a range
    // cached for one pair of limits must not answer for the next.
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
    // Writing through At does not invalidate the range, so the old maximum is still reported. Code
    // that changes elements must call MarkStale afterwards.
    grid.At(0, 2) = 30.0;
    EXPECT_EQ(RangeOf(grid).max, 3.0);
    grid.MarkStale();
    EXPECT_EQ(RangeOf(grid).max, 30.0);
}

TEST(PlotDataMatrixTest, CopyKeepsCachedRangeWithoutRecomputing) {
    const PlotDataMatrix original = Grid(1, 2, {5, 7});
    ASSERT_EQ(RangeOf(original).max, 7.0);
    PlotDataMatrix copy(original);
    // The changed element tells a carried-over range, 7, from a recomputed one, 70.
    copy.At(0, 1) = 70.0;
    EXPECT_EQ(RangeOf(copy).max, 7.0);
    copy.MarkStale();
    EXPECT_EQ(RangeOf(copy).max, 70.0);
}

TEST(PlotDataMatrixTest, OtherLimitsRecomputeTheCachedRange) {
    const PlotDataMatrix grid = Grid(2, 2, {1, 2, 3, 4});
    // The narrow query goes first: if its result were kept regardless of the limits, the next line
    // would report 1 and not 4.
    EXPECT_EQ(RangeOf(grid, 1, 1).max, 1.0);
    EXPECT_EQ(RangeOf(grid).max, 4.0);
    EXPECT_EQ(RangeOf(grid, 2, 2).max, 4.0);
}

} // namespace
} // namespace vorn
