/*
 * Converts automation arrays into row-major grids of doubles, finds and caches their finite range,
 * and saves or loads them. The Read functions first check the dimension count through
 * DimensionsOf, then allocate, then copy; numeric matrices can take a direct route that also
 * delivers the range, while other input goes through a CDataBuffer. GetRange answers from the
 * cache when it is fresh and was computed for the same limits, and otherwise has ComputeRange
 * refill it. Input with the wrong number of dimensions and failed allocations are raised as the
 * component's own errors.
 */
#include "data/PlotDataMatrix.h"

#include "core/ObjectExchangeContext.h"
#include "data/DataBuffer.h"
#include "platform/automation/MessageTable.h"
#include "platform/automation/Variant.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <string>

namespace vorn {

namespace {

// A negative limit means the whole grid, and a limit beyond the grid is cut to its size: for 10
// rows, -1 and 50 both give 10, while 4 stays 4.
int EffectiveLimit(int limit, int count) {
    return limit < 0 || limit > count ? count : limit;
}

// "%s%s": the grid's key prefix, then the fixed part.
std::string GridKey(std::string_view prefix, std::string_view part) {
    std::string key(prefix);
    key += part;
    return key;
}

[[noreturn]] void ThrowDimensionMismatch() {
    platform::ThrowErrorById(platform::kScodeIllegalCall, platform::kMsgArrayDimensionMismatch);
    // The function is marked noreturn, so control must not leave it even if the call above came
    // back.
    throw std::logic_error("ThrowErrorById returned for a failing scode");
}

// The dimensions of the array inside `variant`, which must have exactly `dimensionCount`.
const std::vector<platform::SafeArray::Dimension>& DimensionsOf(const platform::Variant& variant,
                                                                size_t dimensionCount) {
    platform::VarType elementType = platform::VT_EMPTY;
    // A variant without an array gives null here and raises the same error as one with the wrong
    // number of dimensions.
    const platform::SafeArray* array = CDataBuffer::GetArray(variant, elementType);
    if (!array || array->DimensionCount() != dimensionCount)
        ThrowDimensionMismatch();
    return array->Dimensions();
}

int LengthOf(const platform::SafeArray::Dimension& dimension) {
    return static_cast<int>(dimension.count);
}

// The variant's elements as doubles in memory order (first dimension fastest); `count` of them
// are expected.
Ref<CDataBuffer> ConvertToDoubles(const platform::Variant& variant, size_t count) {
    Ref<CDataBuffer> buffer = MakeRef<CDataBuffer>();
    buffer->SetFromVariant(platform::VT_R8, variant);
    // Callers read count elements from the buffer without further checks, so a shorter result must
    // stop here.
    if (static_cast<size_t>(buffer->ElementCount()) < count)
        throw std::logic_error("converted array is shorter than its dimensions");
    return buffer;
}

} // namespace

PlotDataMatrix PlotDataMatrix::Allocate(int rows, int cols) {
    try {
        return PlotDataMatrix(rows, cols);
    } catch (const std::bad_alloc&) {
        // The component's out-of-memory error for plot data.
        platform::ThrowErrorById(platform::kScodeControlOutOfMemory, platform::kMsgOutOfMemoryPlot);
        throw;
    }
}

// As Allocate, but for callers that write every element themselves before anything reads the grid.
PlotDataMatrix PlotDataMatrix::AllocateUnset(int rows, int cols) {
    try {
        return PlotDataMatrix(rows, cols, Unset{});
    } catch (const std::bad_alloc&) {
        platform::ThrowErrorById(platform::kScodeControlOutOfMemory, platform::kMsgOutOfMemoryPlot);
        throw;
    }
}

// The first dimension becomes the rows and the second the columns. If the direct conversion yields
// no range, the route through the buffer starts again from the variant and overwrites whatever the
// grid holds.
PlotDataMatrix PlotDataMatrix::ReadMatrix(const platform::Variant& variant) {
    const auto& dimensions = DimensionsOf(variant, 2);
    const int rows = LengthOf(dimensions[0]);
    const int cols = LengthOf(dimensions[1]);
    // Both ways below write every element.
    PlotDataMatrix grid = AllocateUnset(rows, cols);
    platform::VarType elementType = platform::VT_EMPTY;
    // Numbers go straight from the caller's array into the grid, and their range with them.
    const platform::SafeArray* array = CDataBuffer::GetArray(variant, elementType);
    if (array && array->ElementType() == elementType) {
        if (const std::optional<FiniteRange> range =
                ConvertNumbersToRows(*array, rows, cols, grid.Data())) {
            // The range covers the full grid, so it is stored with the full row and column counts
            // as its limits; GetRange can then answer without another pass over the data.
            grid.cachedMin_ = range->min;
            grid.cachedMax_ = range->max;
            grid.cachedRowLimit_ = rows;
            grid.cachedColLimit_ = cols;
            grid.rangeStale_ = false;
            return grid;
        }
    }
    Ref<CDataBuffer> buffer = ConvertToDoubles(variant, grid.ElementCount());
    const CDataBuffer::ElementAccess access(*buffer);
    const std::span<const double> source = access.Doubles();
    // The array's first index varies fastest; the grid is row-major.
    double* const target = grid.Data();
    // For a 2 x 3 array, element (0, 1) is the third in the source, at index 1 * 2 + 0 = 2, and
    // goes to index 0 * 3 + 1 = 1 in the grid. The index products are widened first so that they
    // do not overflow int.
    for (int j = 0; j < cols; ++j) {
        const double* const column = source.data() + static_cast<size_t>(j) * rows;
        for (int i = 0; i < rows; ++i)
            target[static_cast<size_t>(i) * cols + j] = column[i];
    }
    return grid;
}

// A vector is contiguous in both layouts, n x 1 and 1 x n, so a plain copy serves either and no
// reordering is needed.
PlotDataMatrix PlotDataMatrix::ReadVector(const platform::Variant& variant, bool asColumn) {
    const int length = LengthOf(DimensionsOf(variant, 1)[0]);
    PlotDataMatrix grid = asColumn ? Allocate(length, 1) : Allocate(1, length);
    Ref<CDataBuffer> buffer = ConvertToDoubles(variant, grid.ElementCount());
    const CDataBuffer::ElementAccess access(*buffer);
    const std::span<const double> source = access.Doubles();
    std::copy_n(source.data(), grid.ElementCount(), grid.Data());
    return grid;
}

int PlotDataMatrix::RowCount(const platform::Variant& variant) {
    return LengthOf(DimensionsOf(variant, 2)[0]);
}

// A one-dimensional array counts as a single column; anything else must have exactly two
// dimensions. RowCount makes no such exception.
int PlotDataMatrix::ColCount(const platform::Variant& variant) {
    platform::VarType elementType = platform::VT_EMPTY;
    const platform::SafeArray* array = CDataBuffer::GetArray(variant, elementType);
    if (array && array->DimensionCount() == 1)
        return 1;
    return LengthOf(DimensionsOf(variant, 2)[1]);
}

int PlotDataMatrix::VectorLength(const platform::Variant& variant) {
    return LengthOf(DimensionsOf(variant, 1)[0]);
}

// Asking for one element makes an empty array fail in ConvertToDoubles, so front() is not reached
// without a value. The bare DimensionsOf call is there only for its check.
double PlotDataMatrix::FirstElement(const platform::Variant& variant) {
    DimensionsOf(variant, 1);
    Ref<CDataBuffer> buffer = ConvertToDoubles(variant, 1);
    const CDataBuffer::ElementAccess access(*buffer);
    return access.Doubles().front();
}

void PlotDataMatrix::GetRange(double& min, double& max, int rowLimit, int colLimit) const {
    const int rows = EffectiveLimit(rowLimit, Rows());
    const int cols = EffectiveLimit(colLimit, Cols());
    // One range is cached at a time, together with the limits it was computed for. Callers that
    // alternate between different limits cause a new scan on each change.
    if (rangeStale_ || rows != cachedRowLimit_ || cols != cachedColLimit_) {
        ComputeRange(rows, cols);
    }
    min = cachedMin_;
    max = cachedMax_;
}

// Const although it writes the cache members. Without any finite value, or with a limit of zero,
// the starting values remain and min comes out greater than max, which tells callers that there is
// no range.
void PlotDataMatrix::ComputeRange(int rowLimit, int colLimit) const {
    // Four running minima and maxima, so that the comparisons of neighbouring elements do not
    // wait on each other; infinities and NaN take no part.
    constexpr int kLanes = 4;
    double min[kLanes];
    double max[kLanes];
    std::fill_n(min, kLanes, std::numeric_limits<double>::max());
    std::fill_n(max, kLanes, -std::numeric_limits<double>::max());
    const auto include = [&](int lane, double value) {
        const bool finite = std::isfinite(value);
        min[lane] = finite && value < min[lane] ? value : min[lane];
        max[lane] = finite && value > max[lane] ? value : max[lane];
    };
    const double* const data = Data();
    for (int i = 0; i < rowLimit; ++i) {
        // Rows are stepped by the full column count, not by colLimit, since the skipped columns
        // still lie in between.
        const double* const row = data + static_cast<std::size_t>(i) * Cols();
        int j = 0;
        for (; j + kLanes <= colLimit; j += kLanes)
            for (int lane = 0; lane < kLanes; ++lane)
                include(lane, row[j + lane]);
        // Elements left over after the groups of four go to lane 0: with six columns, 0 to 3 use
        // the four lanes and 4 and 5 follow here.
        for (; j < colLimit; ++j)
            include(0, row[j]);
    }
    cachedMin_ = *std::min_element(min, min + kLanes);
    cachedMax_ = *std::max_element(max, max + kLanes);
    cachedRowLimit_ = rowLimit;
    cachedColLimit_ = colLimit;
    rangeStale_ = false;
}

// Uses three keys made from the prefix, such as "WRows", "WCols" and "WData". The sizes go first
// because loading needs them to allocate the grid before the block can be read into it.
void PlotDataMatrix::DoPropExchange(CObjectExchangeContext& context, std::string_view prefix) {
    // The block holds the doubles exactly as they lie in memory.
    static_assert(std::endian::native == std::endian::little);
    int32_t rows = Rows();
    int32_t cols = Cols();
    context.ExchangeLong(GridKey(prefix, "Rows"), rows);
    context.ExchangeLong(GridKey(prefix, "Cols"), cols);
    if (context.IsLoading()) {
        if (rows < 0 || cols < 0)
            throw ArchiveError(ArchiveError::kGeneric,
                               "negative size of grid \"" + std::string(prefix) + "\"");
        // The count is checked before the allocation it governs. The product is formed in 64 bits,
        // as 65536 x 65536 would already overflow 32.
        context.CheckLoadedCount(GridKey(prefix, "Rows"), int64_t{rows} * cols, sizeof(double));
        *this = PlotDataMatrix(rows, cols);
    }
    // Data() and ElementCount() are taken after the grid may have been replaced, so on loading
    // they describe the new one.
    context.ExchangeBlob(GridKey(prefix, "Data"), Data(), ElementCount() * sizeof(double));
}

} // namespace vorn
