#pragma once

#include "data/Matrix3D.h"

namespace vorn {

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

private:
    void ComputeRange(int rowLimit, int colLimit) const;

    mutable bool rangeStale_ = true;
    mutable double cachedMin_ = 0.0;
    mutable double cachedMax_ = 0.0;
    mutable int cachedRowLimit_ = 0;
    mutable int cachedColLimit_ = 0;
};

} // namespace vorn
