#pragma once
// Variants holding arrays of doubles copied from a caller's memory, so that C++ code feeds the
// plot methods (Plot3DSimpleSurface, Plot3DSurfaceXY, Plot3DCurve, ...) without building safe
// arrays by hand.
#include "platform/automation/Variant.h"

#include <cstddef>

namespace vorn::platform {

// A rows x columns matrix from row-major values (element (i, j) at values[i * columns + j]) as a
// two-dimensional VT_R8 array whose element (i, j) is row i, column j. Throws
// std::invalid_argument for null values with elements, or more than 2^32 - 1 rows or columns.
Variant MatrixVariant(const double* values, size_t rows, size_t columns);

// count values as a one-dimensional VT_R8 array. Throws as MatrixVariant does.
Variant VectorVariant(const double* values, size_t count);

} // namespace vorn::platform
