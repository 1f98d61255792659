/*
 * Copies plain memory of doubles into new safe arrays and wraps them in variants. Counts and the
 * pointer are checked before anything is allocated, and the caller's memory is not referred to
 * afterwards.
 */
#include "platform/automation/ArrayVariant.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace vorn::platform {

namespace {

// Safe array bounds hold 32-bit counts, so a larger size_t is refused here instead of being cut by
// the cast.
uint32_t CheckedCount(size_t count, const char* what) {
    if (count > std::numeric_limits<uint32_t>::max())
        throw std::invalid_argument("too many " + std::string(what) +
                                    " for an array: " + std::to_string(count));
    return static_cast<uint32_t>(count);
}

// A null pointer is accepted when there are no elements to copy.
void CheckValues(const double* values, size_t count) {
    if (values == nullptr && count > 0)
        throw std::invalid_argument("no values given for an array of " + std::to_string(count) +
                                    " elements");
}

} // namespace

Variant MatrixVariant(const double* values, size_t rows, size_t columns) {
    const uint32_t rowCount = CheckedCount(rows, "rows");
    const uint32_t columnCount = CheckedCount(columns, "columns");
    CheckValues(values, rows * columns);
    auto array = SafeArray::Create(VT_R8, {{rowCount, 0}, {columnCount, 0}});
    // Safe arrays keep their first dimension fastest: row i, column j lies at i + j * rows.
    auto elements = array->Elements<double>();
    // Row-major input is reordered here. For 2 rows and 3 columns, element (0, 1) moves from
    // values[1] to elements[2], and (1, 0) from values[3] to elements[1].
    for (size_t i = 0; i < rows; ++i)
        for (size_t j = 0; j < columns; ++j)
            elements[i + j * rows] = values[i * columns + j];
    return Variant::Array(std::move(array));
}

Variant VectorVariant(const double* values, size_t count) {
    const uint32_t elementCount = CheckedCount(count, "elements");
    CheckValues(values, count);
    auto array = SafeArray::Vector(VT_R8, elementCount);
    auto elements = array->Elements<double>();
    for (size_t i = 0; i < count; ++i)
        elements[i] = values[i];
    return Variant::Array(std::move(array));
}

} // namespace vorn::platform
