#include "data/PlotDataMatrix.h"

#include <limits>

namespace vorn {

namespace {

int EffectiveLimit(int limit, int count) {
    return limit < 0 || limit > count ? count : limit;
}

} // namespace

void PlotDataMatrix::GetRange(double& min, double& max, int rowLimit, int colLimit) const {
    const int rows = EffectiveLimit(rowLimit, Rows());
    const int cols = EffectiveLimit(colLimit, Cols());
    if (rangeStale_ || rows != cachedRowLimit_ || cols != cachedColLimit_) {
        ComputeRange(rows, cols);
    }
    min = cachedMin_;
    max = cachedMax_;
}

void PlotDataMatrix::ComputeRange(int rowLimit, int colLimit) const {
    double min = std::numeric_limits<double>::max();
    double max = -std::numeric_limits<double>::max();
    const double* const data = Data();
    for (int i = 0; i < rowLimit; ++i) {
        const double* const row = data + static_cast<std::size_t>(i) * Cols();
        for (int j = 0; j < colLimit; ++j) {
            const double value = row[j];
            if (ClassifyDouble(value) != 0) {
                continue;
            }
            min = value < min ? value : min;
            max = value > max ? value : max;
        }
    }
    cachedMin_ = min;
    cachedMax_ = max;
    cachedRowLimit_ = rowLimit;
    cachedColLimit_ = colLimit;
    rangeStale_ = false;
}

} // namespace vorn
