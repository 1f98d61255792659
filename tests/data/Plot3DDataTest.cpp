/*
 * Checks the data behind 3D plots: how curve, surface, simple surface and parametric kinds turn
 * their x, y, z and optional w grids into nodes, points and magnitudes, and how the grids are read
 * from variants and persisted. The helpers fill grids row by row and arrays with the first index
 * fastest, so a transposed read shows up as wrong numbers. Persistence tests write through one
 * exchange context, switch the store to loading and read through a second one. Damaged stores must
 * raise ArchiveError, and arrays of the wrong shape an AutomationError.
 */
#include "data/Plot3DData.h"

#include "core/ObjectExchangeContext.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vorn {
namespace {

using platform::SafeArray;
using platform::Variant;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
// The largest finite double; a range without finite values is reported as this minimum and its
// negative as maximum.
constexpr double kLargest = 1.7976931348623157e308;
constexpr double kHalfPi = 1.5707963267948966;

// Copies the list straight into the grid's row-major memory. The list must not be longer than rows
// * cols, since nothing here limits the copy.
PlotDataMatrix Grid(int rows, int cols, std::initializer_list<double> rowMajor) {
    PlotDataMatrix grid(rows, cols);
    std::copy(rowMajor.begin(), rowMajor.end(), grid.Data());
    return grid;
}

// Grid whose element (i, j) is 10 i + j.
PlotDataMatrix Indexed(int rows, int cols) {
    // Up to ten columns the elements are distinct and show their own indices, so 12 can only be
    // row 1, column 2. A size of zero skips the loops and leaves an empty grid.
    PlotDataMatrix grid(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            grid.At(i, j) = 10.0 * i + j;
    return grid;
}

// A two-dimensional array of doubles given row by row; the array's first index is the row.
Variant MatrixVariant(int rows, int cols, std::initializer_list<double> rowMajor,
                      int32_t lowerBound0 = 0, int32_t lowerBound1 = 0) {
    auto array = SafeArray::Create(platform::VT_R8, {{static_cast<uint32_t>(rows), lowerBound0},
                                                     {static_cast<uint32_t>(cols), lowerBound1}});
    const auto elements = array->Elements<double>();
    const std::vector<double> values(rowMajor);
    // Turns row order into the array's order. In a 2 × 3 matrix the value at (0, 1) is taken from
    // position 1 of the list and stored at 0 + 1 * 2 = 2. The list needs at least rows * cols
    // values.
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            elements[static_cast<size_t>(i + j * rows)] = values[static_cast<size_t>(i * cols + j)];
    return Variant::Array(array);
}

Variant VectorVariant(std::initializer_list<double> values, int32_t lowerBound = 0) {
    auto array =
        SafeArray::Create(platform::VT_R8, {{static_cast<uint32_t>(values.size()), lowerBound}});
    std::copy(values.begin(), values.end(), array->Elements<double>().begin());
    return Variant::Array(array);
}

std::vector<double> Values(const PlotDataMatrix& grid) {
    return {grid.Data(), grid.Data() + grid.ElementCount()};
}

// Expects both the code and the text of the error, so another AutomationError does not pass for a
// dimension mismatch. An exception of a different type leaves this function and fails the test.
void ExpectDimensionMismatch(const std::function<void()>& read) {
    try {
        read();
        FAIL() << "no error raised";
    } catch (const platform::AutomationError& error) {
        // Compared as unsigned because the code has its top bit set and would be negative as a
        // signed 32-bit number.
        EXPECT_EQ(static_cast<uint32_t>(error.Scode()), 0x800A0005u);
        EXPECT_EQ(error.Message(), "Array dimension mismatch.");
    }
}

TEST(Plot3DDataTest, CoordinateConversion) {
    struct Case {
        int32_t system;
        Vector3D in;
        Vector3D out;
    };
    // Cylindrical input is angle, height, radius: (π/2, -1, 2) becomes x = 2 cos(π/2) = 0, y = 2
    // sin(π/2) = 2 and z = -1. Spherical input is two angles and a radius, the first angle
    // measured from the z axis; when it is 0 the second one has no effect, hence (0, 1, 3) gives
    // (0, 0, 3).
    const Case cases[] = {
        {vornCartesian, {1, 2, 3}, {1, 2, 3}},
        {vornCylindrical, {0, 2, 1}, {1, 0, 2}},
        {vornCylindrical, {kHalfPi, -1, 2}, {0, 2, -1}},
        {vornSpherical, {kHalfPi, 0, 1}, {1, 0, 0}},
        {vornSpherical, {0, 1, 3}, {0, 0, 3}},
        {7, {1, 2, 3}, {1, 2, 3}}, // unknown systems leave the point as read
    };
    for (const Case& c : cases) {
        const Vector3D point = ToCartesian(c.in, c.system);
        // The tolerance is needed because the cosine of the rounded π/2 is a tiny number and not
        // exactly zero.
        EXPECT_NEAR(point.x, c.out.x, 1e-12) << c.system;
        EXPECT_NEAR(point.y, c.out.y, 1e-12) << c.system;
        EXPECT_NEAR(point.z, c.out.z, 1e-12) << c.system;
    }
}

TEST(Plot3DDataTest, NodeGridIsTheLeastOfTheGridSizes) {
    struct Case {
        std::string name;
        std::unique_ptr<Plot3DData> data;
        int rows, cols;
    };
    // A surface takes its rows from x and z and its columns from y and z, so x with 6 rows and z
    // of 5 x 6 give 5 rows. A curve takes the shortest of its three columns. A parametric surface
    // takes the least rows and the least columns separately: 4, 3, 5 give 3 and 5, 6, 2 give 2,
    // even though no single grid is 3 x 2.
    Case cases[] = {
        {"surface x3 y4 z5x6",
         std::make_unique<Plot3DDataSurface>(Indexed(3, 1), Indexed(1, 4), Indexed(5, 6)), 3, 4},
        {"surface x6 y6 z5x6",
         std::make_unique<Plot3DDataSurface>(Indexed(6, 1), Indexed(1, 6), Indexed(5, 6)), 5, 6},
        {"curve 10 10 8",
         std::make_unique<Plot3DDataCurve>(Indexed(10, 1), Indexed(10, 1), Indexed(8, 1)), 8, 1},
        {"parametric",
         std::make_unique<Plot3DDataParametric>(Indexed(4, 5), Indexed(3, 6), Indexed(5, 2)), 3, 2},
        {"simple", std::make_unique<Plot3DDataSimpleSurface>(Indexed(2, 7)), 2, 7},
        // A stored surface can lack the column of x or the row of y that every node reads.
        {"surface x without a column",
         std::make_unique<Plot3DDataSurface>(Indexed(3, 0), Indexed(1, 4), Indexed(5, 6)), 0, 0},
        {"surface y without a row",
         std::make_unique<Plot3DDataSurface>(Indexed(3, 1), Indexed(0, 4), Indexed(5, 6)), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.data->GetRows(), c.rows) << c.name;
        EXPECT_EQ(c.data->GetCols(), c.cols) << c.name;
    }
}

TEST(Plot3DDataTest, PointsOfEachKind) {
    // A surface reads x from the row's entry in column 0 and y from the column's entry in row 0,
    // so node (1, 2) combines 6, 9 and the z element 12.
    const Plot3DDataSurface surface(Grid(2, 1, {5, 6}), Grid(1, 3, {7, 8, 9}), Indexed(2, 3));
    const Vector3D s = surface.GetPoint(1, 2, vornCartesian);
    EXPECT_EQ(s.x, 6.0);
    EXPECT_EQ(s.y, 9.0);
    EXPECT_EQ(s.z, 12.0);

    // Without x and y grids the node's row and column indices themselves are the coordinates.
    const Plot3DDataSimpleSurface simple(Indexed(3, 3));
    const Vector3D p = simple.GetPoint(2, 1, vornCartesian);
    EXPECT_EQ(p.x, 2.0);
    EXPECT_EQ(p.y, 1.0);
    EXPECT_EQ(p.z, 21.0);

    // Cylindrical (angle 0, height 2, radius 1) lands at (1, 0, 2).
    const Plot3DDataCurve curve(Grid(1, 1, {0}), Grid(1, 1, {2}), Grid(1, 1, {1}));
    const Vector3D c = curve.GetPoint(0, 0, vornCylindrical);
    EXPECT_NEAR(c.x, 1.0, 1e-15);
    EXPECT_NEAR(c.y, 0.0, 1e-15);
    EXPECT_NEAR(c.z, 2.0, 1e-15);
}

TEST(Plot3DDataTest, MagnitudeIsWWhenGivenElseZAndWWraps) {
    const Plot3DDataSimpleSurface withoutW(Indexed(2, 2));
    EXPECT_EQ(withoutW.GetMagnitude(1, 1), 11.0);
    EXPECT_FALSE(withoutW.HasW());

    // The 1 x 2 grid of w is repeated over the 3 x 3 nodes: row 2 wraps to row 0, and column 1
    // still finds the second value.
    const Plot3DDataSimpleSurface withW(Indexed(3, 3), Grid(1, 2, {-1, -2}));
    EXPECT_TRUE(withW.HasW());
    EXPECT_EQ(withW.GetMagnitude(2, 1), -2.0);
    EXPECT_EQ(withW.GetMagnitude(2, 2), -1.0); // column 2 wraps to column 0
}

TEST(Plot3DDataTest, MagnitudeRangeCoversOnlyTheNodeGridAndFiniteValues) {
    // The surface uses 2 x 2 nodes of a 3 x 3 z; the 100 lies outside them.
    const Plot3DDataSurface surface(Grid(2, 1, {0, 1}), Grid(1, 2, {0, 1}),
                                    Grid(3, 3, {1, kNan, 100, -4, 2, 100, 100, 100, 100}));
    double min = 0.0;
    double max = 0.0;
    surface.GetMagnitudeRange(min, max);
    EXPECT_EQ(min, -4.0);
    EXPECT_EQ(max, 2.0);

    const Plot3DDataSimpleSurface allNan(Grid(2, 2, {kNan, kNan, kNan, kNan}));
    // min and max still hold -4 and 2 from the surface above, so the call must overwrite them even
    // when it finds nothing finite.
    allNan.GetMagnitudeRange(min, max);
    EXPECT_EQ(min, kLargest);
    EXPECT_EQ(max, -kLargest);
}

TEST(Plot3DDataTest, CloneIsADeepCopyOfTheSameKind) {
    Plot3DDataParametric original(Indexed(2, 2), Indexed(2, 2), Indexed(2, 2), Indexed(2, 2));
    double min = 0.0;
    double max = 0.0;
    // Asks for the range before cloning, so the grids are copied after they have been used; the
    // two values themselves are not needed.
    original.GetMagnitudeRange(min, max);
    const std::unique_ptr<Plot3DData> clone = original.Clone();
    // Must stop the test on failure, because the static_cast below relies on the kind being right.
    ASSERT_NE(dynamic_cast<Plot3DDataParametric*>(clone.get()), nullptr);
    const auto& copy = static_cast<const Plot3DDataParametric&>(*clone);
    // Different addresses show that the grid's memory is not shared; the equal values below show
    // that its contents were copied.
    EXPECT_NE(copy.X().Data(), original.X().Data());
    EXPECT_EQ(Values(copy.Z()), Values(original.Z()));
    ASSERT_TRUE(copy.HasW());
    EXPECT_EQ(Values(*copy.W()), Values(*original.W()));
}

TEST(Plot3DDataTest, CreateForPlotTypeMakesTheMatchingKind) {
    EXPECT_NE(dynamic_cast<Plot3DDataCurve*>(Plot3DData::CreateForPlotType(2).get()), nullptr);
    EXPECT_NE(dynamic_cast<Plot3DDataSurface*>(Plot3DData::CreateForPlotType(3).get()), nullptr);
    EXPECT_NE(dynamic_cast<Plot3DDataSimpleSurface*>(Plot3DData::CreateForPlotType(4).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<Plot3DDataParametric*>(Plot3DData::CreateForPlotType(5).get()), nullptr);
    // The types just below and just above the valid 2 to 5, and a negative one, give a null
    // pointer and no exception, so callers have to test the result.
    for (const int32_t type : {0, 1, 6, -1})
        EXPECT_EQ(Plot3DData::CreateForPlotType(type), nullptr) << type;
}

// The keys in write order, without the object-id decoration.
std::vector<std::string> PlainKeys(const platform::MemoryPropertyExchange& store) {
    std::vector<std::string> keys;
    // Cuts at the last underscore, so "XRows_0" becomes "XRows". A key without an underscore stays
    // whole, because substr accepts npos as a length.
    for (const std::string& key : store.WriteOrder())
        keys.push_back(key.substr(0, key.rfind('_')));
    return keys;
}

TEST(Plot3DDataTest, PersistedKeysInOrder) {
    struct Case {
        std::unique_ptr<Plot3DData> data;
        std::vector<std::string> keys;
    };
    // "WDataExists" is written in both cases, but the keys of the w grid follow only where there
    // is one. The order is part of the expectation: rows, columns and data of one grid before
    // those of the next.
    Case cases[] = {
        {std::make_unique<Plot3DDataCurve>(Indexed(2, 1), Indexed(2, 1), Indexed(2, 1),
                                           Indexed(2, 1)),
         {"XRows", "XCols", "XData", "YRows", "YCols", "YData", "ZRows", "ZCols", "ZData",
          "WDataExists", "WRows", "WCols", "WData"}},
        {std::make_unique<Plot3DDataSimpleSurface>(Indexed(2, 2)),
         {"ZRows", "ZCols", "ZData", "WDataExists"}},
    };
    for (Case& c : cases) {
        platform::MemoryPropertyExchange store;
        CObjectExchangeContext context(store, kVersion20);
        c.data->DoPropExchange(context);
        EXPECT_EQ(PlainKeys(store), c.keys);
    }
}

// Saves into a store in memory and loads a new T from it. T must be default-constructible and of
// the same kind as the data, since the loaded object asks for the keys of its own kind.
template <class T> std::unique_ptr<T> SaveAndLoad(Plot3DData& data) {
    platform::MemoryPropertyExchange store;
    {
        CObjectExchangeContext context(store, kVersion20);
        data.DoPropExchange(context);
    }
    // Set after the writing context has gone out of scope and before the reading one is made, so
    // no context sees the store change direction.
    store.SetLoading(true);
    CObjectExchangeContext context(store, kVersion20);
    auto loaded = std::make_unique<T>();
    loaded->DoPropExchange(context);
    return loaded;
}

TEST(Plot3DDataTest, SavedGridsLoadRowMajorWithTheirSizes) {
    Plot3DDataSurface surface(Grid(2, 1, {1, 2}), Grid(1, 3, {3, 4, 5}),
                              Grid(2, 3, {6, 7, 8, 9, 10, 11}));
    const auto loaded = SaveAndLoad<Plot3DDataSurface>(surface);
    EXPECT_EQ(loaded->Z().Rows(), 2);
    EXPECT_EQ(loaded->Z().Cols(), 3);
    EXPECT_EQ(Values(loaded->Z()), (std::vector<double>{6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(Values(loaded->Y()), (std::vector<double>{3, 4, 5}));
    EXPECT_EQ(loaded->X().Rows(), 2);
    EXPECT_FALSE(loaded->HasW());

    // The NaN shows that values travel as raw doubles, and it is tested with isnan because it
    // equals nothing, itself included.
    Plot3DDataSimpleSurface withW(Indexed(2, 2), Grid(1, 2, {-1, kNan}));
    const auto loadedW = SaveAndLoad<Plot3DDataSimpleSurface>(withW);
    ASSERT_TRUE(loadedW->HasW());
    EXPECT_EQ(loadedW->W()->At(0, 0), -1.0);
    EXPECT_TRUE(std::isnan(loadedW->W()->At(0, 1)));
}

TEST(Plot3DDataTest, GridBlockIsAByteCountThenRowMajorDoubles) {
    PlotDataMatrix grid = Grid(2, 3, {1, 2, 3, 4, 5, 6});
    platform::MemoryPropertyExchange store;
    {
        CObjectExchangeContext context(store, kVersion20);
        grid.DoPropExchange(context, "Q");
    }
    EXPECT_EQ(std::get<int32_t>(store.Values().at("QRows_0")), 2);
    EXPECT_EQ(std::get<int32_t>(store.Values().at("QCols_0")), 3);
    const auto& block = std::get<std::vector<uint8_t>>(store.Values().at("QData_0"));
    // Four bytes of count and six doubles of eight bytes make 52. The count covers the doubles
    // alone, hence 48 below.
    ASSERT_EQ(block.size(), 4u + 6 * 8);
    uint32_t byteCount = 0;
    std::memcpy(&byteCount, block.data(), 4);
    EXPECT_EQ(byteCount, 48u);
    double values[6] = {};
    // Copied out because the doubles start at offset 4, where they need not be aligned for direct
    // access.
    std::memcpy(values, block.data() + 4, 48);
    EXPECT_EQ(std::vector<double>(values, values + 6), (std::vector<double>{1, 2, 3, 4, 5, 6}));

    // A negative count is a damaged stream, not a grid.
    store.Set("QRows_0", int32_t{-2});
    store.SetLoading(true);
    // The store still holds the good data block, so the negative row count is what has to cause
    // the error.
    CObjectExchangeContext context(store, kVersion20);
    EXPECT_THROW(grid.DoPropExchange(context, "Q"), ArchiveError);
}

// A block that holds fewer bytes than the grid's size is a damaged stream: loading it must fail
// rather than fill the missing values with zeros.
TEST(Plot3DDataTest, AGridBlockShorterThanTheGridIsRefused) {
    // A byte count, then the doubles.
    const auto block = [](uint32_t byteCount, std::vector<double> values) {
        std::vector<uint8_t> bytes(4 + values.size() * 8);
        std::memcpy(bytes.data(), &byteCount, 4);
        // An empty vector may return a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!values.empty())
            std::memcpy(bytes.data() + 4, values.data(), values.size() * 8);
        return bytes;
    };
    struct Case {
        const char* name;
        std::optional<std::vector<uint8_t>> stored;
    };
    // The 2 x 3 grid needs 48 bytes, and both the count and the bytes present have to reach that.
    // block(8, {1}) agrees with itself but is too small for the grid, while block(48, {1}) claims
    // enough and holds 8.
    const Case cases[] = {
        {"one value under the full count", block(48, {1})},
        {"one value under its own count", block(8, {1})},
        {"five of six values", block(48, {1, 2, 3, 4, 5})},
        {"only a count", block(48, {})},
        {"empty block", std::vector<uint8_t>{}},
        {"no block", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::MemoryPropertyExchange damaged;
        damaged.Set("QRows_0", int32_t{2});
        damaged.Set("QCols_0", int32_t{3});
        // With no value the key is left out altogether, which is a different case from an empty
        // block.
        if (c.stored)
            damaged.Set("QData_0", *c.stored);
        damaged.SetLoading(true);
        CObjectExchangeContext context(damaged, kVersion20);
        PlotDataMatrix loaded;
        EXPECT_THROW(loaded.DoPropExchange(context, "Q"), ArchiveError);
    }
    // The whole block, even with more after it, loads.
    platform::MemoryPropertyExchange longer;
    longer.Set("QRows_0", int32_t{2});
    longer.Set("QCols_0", int32_t{3});
    // The count says 56 and seven doubles follow; the grid takes its six and ignores the seventh.
    longer.Set("QData_0", block(56, {1, 2, 3, 4, 5, 6, 7}));
    longer.SetLoading(true);
    CObjectExchangeContext context(longer, kVersion20);
    PlotDataMatrix loaded;
    loaded.DoPropExchange(context, "Q");
    EXPECT_EQ(Values(loaded), (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

TEST(Plot3DDataTest, ReadMatrixMapsTheFirstIndexToRowsWhateverTheLowerBounds) {
    // The bounds only shift the indices a script would use. With bounds 5 and 10 the first element
    // is (5, 10) to the script and still lands in row 0, column 0.
    for (const auto& [lb0, lb1] : {std::pair{0, 0}, {1, 1}, {5, 10}, {-3, 2}}) {
        const PlotDataMatrix grid =
            PlotDataMatrix::ReadMatrix(MatrixVariant(2, 3, {1, 2, 3, 4, 5, 6}, lb0, lb1));
        EXPECT_EQ(grid.Rows(), 2);
        EXPECT_EQ(grid.Cols(), 3);
        EXPECT_EQ(Values(grid), (std::vector<double>{1, 2, 3, 4, 5, 6})) << lb0 << "," << lb1;
    }
}

TEST(Plot3DDataTest, ReadVectorAsColumnOrRow) {
    const Variant v = VectorVariant({1, 2, 3}, 7);
    // The flag chooses the shape alone: true gives 3 x 1 and false 1 x 3, with the values in the
    // same order.
    const PlotDataMatrix column = PlotDataMatrix::ReadVector(v, true);
    EXPECT_EQ(column.Rows(), 3);
    EXPECT_EQ(column.Cols(), 1);
    const PlotDataMatrix row = PlotDataMatrix::ReadVector(v, false);
    EXPECT_EQ(row.Rows(), 1);
    EXPECT_EQ(row.Cols(), 3);
    EXPECT_EQ(Values(row), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(PlotDataMatrix::FirstElement(VectorVariant({4.5, 9}, -2)), 4.5);
}

TEST(Plot3DDataTest, ShapeQueries) {
    const Variant matrix = MatrixVariant(2, 3, {1, 2, 3, 4, 5, 6});
    const Variant vector = VectorVariant({1, 2, 3, 4});
    EXPECT_EQ(PlotDataMatrix::RowCount(matrix), 2);
    EXPECT_EQ(PlotDataMatrix::ColCount(matrix), 3);
    // A vector counts as a single column here, although RowCount refuses it in the next test.
    EXPECT_EQ(PlotDataMatrix::ColCount(vector), 1);
    EXPECT_EQ(PlotDataMatrix::VectorLength(vector), 4);
}

TEST(Plot3DDataTest, ReadersRefuseOtherDimensionCountsAndNonArrays) {
    const Variant matrix = MatrixVariant(2, 2, {1, 2, 3, 4});
    const Variant vector = VectorVariant({1, 2});
    const Variant scalar = Variant::R8(3.0);
    // One dimension is right for a vector, but with no elements it is refused with the same error
    // as a wrong dimension count.
    const Variant empty = Variant::Array(SafeArray::Create(platform::VT_R8, {{0, 0}}));
    const Variant cube =
        Variant::Array(SafeArray::Create(platform::VT_R8, {{1, 0}, {1, 0}, {1, 0}}));
    ExpectDimensionMismatch([&] { PlotDataMatrix::ReadMatrix(vector); });
    ExpectDimensionMismatch([&] { PlotDataMatrix::ReadMatrix(cube); });
    ExpectDimensionMismatch([&] { PlotDataMatrix::ReadVector(matrix, true); });
    ExpectDimensionMismatch([&] { PlotDataMatrix::ReadVector(scalar, true); });
    ExpectDimensionMismatch([&] { PlotDataMatrix::ReadVector(empty, true); });
    ExpectDimensionMismatch([&] { PlotDataMatrix::RowCount(vector); });
    ExpectDimensionMismatch([&] { PlotDataMatrix::ColCount(scalar); });
    ExpectDimensionMismatch([&] { PlotDataMatrix::VectorLength(matrix); });
    ExpectDimensionMismatch([&] { PlotDataMatrix::FirstElement(matrix); });
}

TEST(Plot3DDataTest, UnconvertibleElementRaisesTheConversionError) {
    // The first string converts and the second does not, so one bad element makes the whole read
    // fail and no partly filled grid is returned.
    auto array = SafeArray::Create(platform::VT_BSTR, {{2, 0}});
    array->Strings()[0] = "1";
    array->Strings()[1] = "not a number";
    EXPECT_THROW(PlotDataMatrix::ReadVector(Variant::Array(array), true),
                 platform::AutomationError);
}

TEST(Plot3DDataTest, SampleSurfaceUsesTheStatedConstants) {
    const auto sample = Plot3DDataSurface::MakeSampleSurface(-1, 3, 10, 48, 2, 6, 0);
    // The counts are asserted before the fixed indices below, which go up to row 19.
    ASSERT_EQ(sample->GetRows(), 20);
    ASSERT_EQ(sample->GetCols(), 20);
    EXPECT_EQ(sample->X().Rows(), 20);
    EXPECT_EQ(sample->Y().Cols(), 20);
    EXPECT_EQ(sample->X().At(0, 0), -1.0);
    // 0.05263157894736842 is 1/19, the step between 20 points. Row 19 gives 4 * 19/19 - 1 = 3, the
    // upper end of x, and column 7 gives 38 * 7/19 + 10 = 24. The products keep a fixed order
    // because these comparisons are exact.
    EXPECT_EQ(sample->X().At(19, 0), 4.0 * 0.05263157894736842 * 19 - 1.0);
    EXPECT_EQ(sample->Y().At(0, 7), 38.0 * 0.05263157894736842 * 7 + 10.0);
    EXPECT_NEAR(sample->X().At(19, 0), 3.0, 1e-14);
    // At j = 0 the cosine is -1, so z recovers the sine of the row's phase.
    for (int i = 0; i < 20; ++i) {
        const double expected = std::sin(-(3.14159265358979 - i * 6.28318530717958 / 19));
        const double z = sample->Z().At(i, 0);
        // Undoes the scaling of z to the range 2 to 6: a sine of 1 gives z = 2, a sine of 0 gives
        // 4 and a sine of -1 gives 6.
        EXPECT_NEAR(1.0 - (z - 2.0) / 4.0 * 2.0, expected, 1e-12) << i;
        EXPECT_GE(z, 2.0);
        EXPECT_LE(z, 6.0);
    }
    EXPECT_FALSE(sample->HasW());
}

} // namespace
} // namespace vorn
