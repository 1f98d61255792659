#pragma once

#include "data/Matrix3D.h"

#include <string_view>

namespace vorn::platform {
class Variant;
}

namespace vorn {

class CObjectExchangeContext;

// A grid of doubles with a cached value range: the storage of every plot data set. Writing
// elements does not invalidate the cache; whoever changes the values calls MarkStale.
class PlotDataMatrix : public Matrix3D<double> {
public:
    using Matrix3D<double>::Matrix3D;

    // Smallest and largest finite value over rows 0 .. rowLimit - 1 and columns
    // 0 .. colLimit - 1 (the whole grid when a limit is negative; a limit beyond the grid
    // covers the grid once, as wrapping reads would). Without any finite value min is
    // +DBL_MAX and max is -DBL_MAX, so min > max. Cached until MarkStale or other limits.
    void GetRange(double& min, double& max, int rowLimit = -1, int colLimit = -1) const;
    void MarkStale() { rangeStale_ = true; }

    // Saves or loads the grid as prefix + "Rows", prefix + "Cols" and prefix + "Data" (a block of
    // rows x cols little-endian doubles in row-major order). Loading allocates the grid from the
    // loaded counts before the block is read and marks the range stale.
    void DoPropExchange(CObjectExchangeContext& context, std::string_view prefix);

    // A zeroed rows x cols grid for plot data; 0x800A0007 "Can't plot/chart data, out of
    // memory." (423) when it cannot be allocated.
    static PlotDataMatrix Allocate(int rows, int cols);

    // The readers through which script arrays become grids. Each raises 0x800A0005 "Array
    // dimension mismatch." (429) when the variant holds no array or one with another number of
    // dimensions, the conversion error of an element that is not a number, and 0x800A0007
    // (423) when the grid cannot be allocated. Lower bounds of any value are accepted.

    // A two-dimensional array as (first-dimension length) rows x (second-dimension length)
    // columns: element (i, j) is the array element (lower bound 1 + i, lower bound 2 + j).
    static PlotDataMatrix ReadMatrix(const platform::Variant& variant);
    // A one-dimensional array of n elements as an n x 1 grid when asColumn, else 1 x n.
    static PlotDataMatrix ReadVector(const platform::Variant& variant, bool asColumn);
    // Length of the first dimension of a two-dimensional array.
    static int RowCount(const platform::Variant& variant);
    // 1 for a one-dimensional array, the second dimension's length for a two-dimensional one.
    static int ColCount(const platform::Variant& variant);
    // Length of a one-dimensional array.
    static int VectorLength(const platform::Variant& variant);
    // The element at the lower bound of a one-dimensional array, as a double.
    static double FirstElement(const platform::Variant& variant);

private:
    // Allocate's grid with its elements unset, for a reader that writes all of them.
    static PlotDataMatrix AllocateUnset(int rows, int cols);
    void ComputeRange(int rowLimit, int colLimit) const;

    mutable bool rangeStale_ = true;
    mutable double cachedMin_ = 0.0;
    mutable double cachedMax_ = 0.0;
    mutable int cachedRowLimit_ = 0;
    mutable int cachedColLimit_ = 0;
};

} // namespace vorn
